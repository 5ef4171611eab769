#include "frmAbout.h"

#include "AppIcon.h"
#include "CaptionFit.h"
#include "CommandLine.h"
#include "DialogService.h"
#include "FileServices.h"
#include "KorvixVersion.h"
#include "ProgramLauncher.h"
#include "RegFunctions.h"
#include "RegistryReader.h"
#include "Twips.h"
#include "Windows1252.h"
#include "frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <optional>

namespace korvix {

namespace {

constexpr const char* kDescription =
    "Utility designed to aid in customization of the Korvix family of applications. Offers a "
    "convenient User Interface for modifying some of Korvix's configuration options.";
constexpr const char* kRights =
    "\u00A9 The Korvix Configuration Tool authors. All rights reserved.";

QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(width),
            Twips::ToPixels(height)};
}

template <class T> T* Place(T* widget, const char* name, QRect rect) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

QLabel* Label(QWidget* parent, const char* name, QRect rect, const QString& text = {}) {
    auto* label = Place(new QLabel(text, parent), name, rect);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

} // namespace

frmAbout::Version frmAbout::ProgramVersion() {
    return {KORVIX_VERSION_MAJOR, KORVIX_VERSION_MINOR, KORVIX_VERSION_PATCH};
}

frmAbout::frmAbout(const RegistryReader& registry, const FileServices& files,
                   const ProgramLauncher& launcher, DialogService& dialogs, Version version,
                   QWidget* parent)
    : QDialog(parent), m_registry(registry), m_files(files), m_launcher(launcher),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmAbout"));
    // Fixed dialog border: a close box, no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    setFixedSize(Twips::ToPixels(5895), Twips::ToPixels(2910));

    auto* icon = Place(new QLabel(this), "picIcon", TwipsRect(240, 240, 540, 540));
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);

    QLabel* title = Label(this, "lblTitle", TwipsRect(1050, 240, 3885, 360));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QLabel* versionLabel = Label(this, "lblVersion", TwipsRect(1050, 600, 3885, 225));
    QLabel* description = Label(this, "lblDescription", TwipsRect(210, 1005, 5325, 810),
                                QString::fromLatin1(kDescription));
    description->setWordWrap(true);
    QLabel* rights =
        Label(this, "lblDisclaimer", TwipsRect(120, 1920, 4335, 345), QString::fromUtf8(kRights));
    rights->setWordWrap(true);

    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), "cmdOK",
                     TwipsRect(4560, 1920, 1260, 345));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = Place(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo",
                          TwipsRect(4560, 2400, 1245, 345));
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // Load.
    const QString appTitle = QString::fromLatin1(frmMain::kCaption);
    setWindowTitle(QStringLiteral("About ") + appTitle);
    versionLabel->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(version.major)
                              .arg(version.minor)
                              .arg(version.revision));
    title->setText(appTitle);

    CaptionFit::ApplyFittingFont(*this, QApplication::font(),
                                 {title, versionLabel, description, rights, ok, sysInfo});
}

frmAbout::KeyRead frmAbout::GetKeyValue(const std::string& keyName, const std::string& valueName,
                                        std::string& result) const {
    // The host lookup reads the same way; a value without data is the one case it does not share.
    const std::optional<RegistryValue> value =
        RegFunctions::FindRegValue(m_registry, keyName, valueName);
    if (!value || value->data.empty()) {
        result.clear();
        return value ? KeyRead::NoData : KeyRead::Missing;
    }
    RegFunctions::ReadRegValue(*value, result);
    return KeyRead::Read;
}

void frmAbout::StartSysInfo() {
    std::string result;
    switch (GetKeyValue("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", result)) {
    case KeyRead::Read: {
        const auto exists = [this](const std::string& path) { return m_files.FileExists(path); };
        if (!Start(CommandLine::Split(result, exists))) {
            Unavailable();
        }
        return;
    }
    case KeyRead::NoData:
        Unavailable();
        return;
    case KeyRead::Missing:
        break;
    }
    if (GetKeyValue("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", result) ==
        KeyRead::Read) {
        const std::string program = result + "\\MSINFO32.EXE";
        if (m_files.FileExists(program) && Start({program})) {
            return;
        }
    }
    Unavailable();
}

bool frmAbout::Start(std::vector<std::string> argv) const {
    if (argv.empty() || argv.front().empty()) {
        return false;
    }
#ifndef _WIN32
    // A Windows program from a Wine prefix runs under wine, which takes its DOS paths as they
    // are; without a prefix there is no system information tool to run.
    if (!m_registry.IsWine()) {
        return false;
    }
    // Its command line is ANSI text; wine reads ours in the system's UTF-8.
    for (std::string& arg : argv) {
        arg = Windows1252::ToUtf8(arg);
    }
    argv.insert(argv.begin(), "wine");
#endif
    return m_launcher.Start(argv);
}

void frmAbout::Unavailable() {
    m_dialogs.MessageBox(this, QStringLiteral("System Information Is Unavailable At This Time"),
                         QString::fromLatin1(frmMain::kCaption), DialogService::Buttons::Ok,
                         DialogService::Answer::Ok, DialogService::Icon::None);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels wide under a grey one.
    QPainter painter(this);
    const int y = Twips::ToPixels(1800);
    const int left = Twips::ToPixels(120);
    painter.fillRect(QRect(QPoint(left, y), QPoint(Twips::ToPixels(5760), y + 1)), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(left, y, Twips::ToPixels(5684) - 1, y);
}

} // namespace korvix
