#pragma once

#include "PathMapper.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvix {

// The program's command line: --help, --version, --prefix DIR and an optional settings FILE.
class CommandLineOptions {
public:
    CommandLineOptions();

    // Whether the arguments ask for --help or --version, which need no display: the caller can
    // answer them before it opens a window system connection.
    static bool AsksForTextOnly(const QStringList& arguments);

    // False when the command line is wrong; ErrorText() says why.
    bool Parse(const QStringList& arguments);
    QString ErrorText() const { return m_error; }

    bool HelpRequested() const;
    bool VersionRequested() const;
    QString HelpText() const;
    // "korvix-config 18.0.0": the application's name and version.
    static QString VersionText();

    // The settings file to load instead of the host's, made absolute.
    std::optional<QString> File() const { return m_file; }
    // The Wine prefix to use instead of $WINEPREFIX.
    std::optional<QString> Prefix() const { return m_prefix; }
    // The path mapping over --prefix, else over $WINEPREFIX or ~/.wine.
    PathMapper Mapper() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_prefixOption;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QString m_error;
    std::optional<QString> m_file;
    std::optional<QString> m_prefix;
};

} // namespace korvix
