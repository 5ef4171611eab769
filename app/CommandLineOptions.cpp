/*
 * Wraps a QCommandLineParser for --help/-h, --version/-v, --prefix DIR and at most one positional
 * settings file. The constructor registers the options once. Parse clears earlier results, runs
 * the parser, then checks the values and leaves a translated reason in the error text.
 * AsksForTextOnly scans the raw arguments without a parser, so a caller can answer help or version
 * before building a GUI application. Mapper turns the stored prefix, if any, into a PathMapper.
 */
#include "CommandLineOptions.h"

#include "AnsiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvix {

namespace {

// Both spellings of each option. The option objects and AsksForTextOnly's own scan use the same
// lists, so the two agree.
const QStringList kHelpNames{QStringLiteral("h"), QStringLiteral("help")};
const QStringList kVersionNames{QStringLiteral("v"), QStringLiteral("version")};

} // namespace

CommandLineOptions::CommandLineOptions()
    : m_prefixOption(QStringLiteral("prefix"),
                     QCoreApplication::translate("korvix", "Read the host's registry entries "
                                                           "from the Wine prefix DIR instead of "
                                                           "$WINEPREFIX (or ~/.wine)."),
                     QStringLiteral("DIR")),
      m_helpOption(kHelpNames, QCoreApplication::translate("korvix", "Show this help and end.")),
      m_versionOption(kVersionNames,
                      QCoreApplication::translate("korvix", "Show the version and end.")) {
    m_parser.setApplicationDescription(QCoreApplication::translate(
        "korvix", "Edits the settings file of the Korvix CAM applications (Halverd.ini)."));
    m_parser.addOption(m_helpOption);
    m_parser.addOption(m_versionOption);
    m_parser.addOption(m_prefixOption);
    m_parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("korvix", "The settings file to edit, instead of the one "
                                              "the host's registry entries name."),
        QStringLiteral("[FILE]"));
}

bool CommandLineOptions::AsksForTextOnly(const QStringList& arguments) {
    // Starts at 1 to skip the program name. A "--" ends the scan, so in "-- -h" the "-h" is a file
    // name and not a request for help.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) {
            break;
        }
        for (const QStringList* names : {&kHelpNames, &kVersionNames}) {
            for (const QString& name : *names) {
                // One-letter names take one dash and longer names two: "h" matches "-h", "help"
                // matches "--help". Only these exact spellings count.
                if (a == (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool CommandLineOptions::Parse(const QStringList& arguments) {
    // Clears the results of any earlier call, so a failed parse leaves no stale file or prefix
    // behind.
    m_error.clear();
    m_file.reset();
    m_prefix.reset();
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    // Help and version skip the remaining checks. With "a.ini b.ini -v", Parse still succeeds and
    // the caller answers with the version.
    if (HelpRequested() || VersionRequested()) {
        return true;
    }
    const QStringList files = m_parser.positionalArguments();
    if (files.size() > 1) {
        m_error = QCoreApplication::translate("korvix", "Only one settings file can be given.");
        return false;
    }
    if (m_parser.isSet(m_prefixOption)) {
        const QString prefix = m_parser.value(m_prefixOption);
        // isDir is false for a missing path and for a regular file alike, so both get the same
        // message.
        if (!QFileInfo(prefix).isDir()) {
            m_error = QCoreApplication::translate("korvix", "No such folder: %1").arg(prefix);
            return false;
        }
        // Stored as an absolute path, so later lookups do not depend on the working directory.
        m_prefix = QDir(prefix).absolutePath();
    }
    // A file that cannot be loaded is reported by the window, as File > Open reports it.
    if (!files.isEmpty()) {
        // The file is not checked here. Only the count of files was checked above.
        m_file = QFileInfo(files.front()).absoluteFilePath();
    }
    return true;
}

bool CommandLineOptions::HelpRequested() const {
    return m_parser.isSet(m_helpOption);
}

bool CommandLineOptions::VersionRequested() const {
    return m_parser.isSet(m_versionOption);
}

PathMapper CommandLineOptions::Mapper() const {
    // Without --prefix, the mapping comes from the environment instead.
    return m_prefix ? PathMapper(AnsiText::ToPathBytes(*m_prefix)) : PathMapper::FromEnvironment();
}

QString CommandLineOptions::HelpText() const {
    return m_parser.helpText();
}

QString CommandLineOptions::VersionText() {
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion();
}

} // namespace korvix
