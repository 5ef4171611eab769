/*
 * Builds the About dialog and lets it start the system information tool. The constructor places
 * each control at a fixed twip position converted to pixels, and fills the title and version from
 * the main window caption and the given version. It then hands the controls that carry text to
 * CaptionFit. The System Info button goes through SysInfo, which owns the registry lookup and the
 * launch; when SysInfo::Start returns false, the dialog service shows a message. paintEvent draws
 * the etched line that sits above the disclaimer and the buttons.
 */
#include "frmAbout.h"

#include "AppIcon.h"
#include "CaptionFit.h"
#include "DialogService.h"
#include "KorvixVersion.h"
#include "SysInfo.h"
#include "Twips.h"
#include "frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace korvix {

namespace {

constexpr const char* kDescription =
    "Utility designed to aid in customization of the Korvix family of applications. Offers a "
    "convenient User Interface for modifying some of Korvix's configuration options.";
constexpr const char* kRights =
    "\u00A9 The Korvix Configuration Tool authors. All rights reserved.";

// Geometry is written in twips, and each of the four values is converted on its own by
// Twips::ToPixels.
QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips::ToPixels(left), Twips::ToPixels(top), Twips::ToPixels(width),
            Twips::ToPixels(height)};
}

// The object name lets tests find the widget with findChild, for example cmdSysInfo. The same
// pointer is returned so the call can be chained.
template <class T> T* Place(T* widget, const char* name, QRect rect) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

// Text is plain, sits at the top left and is drawn in black whatever the palette. PlainText keeps
// any markup-like characters in the caption literal.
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

// The build's major, minor and patch numbers become major, minor and revision.
frmAbout::Version frmAbout::ProgramVersion() {
    return {KORVIX_VERSION_MAJOR, KORVIX_VERSION_MINOR, KORVIX_VERSION_PATCH};
}

frmAbout::frmAbout(const RegistryReader& registry, const FileServices& files,
                   const ProgramLauncher& launcher, DialogService& dialogs, Version version,
                   QWidget* parent)
    : QDialog(parent), m_sysInfo(registry, files, launcher), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmAbout"));
    // Fixed dialog border: a close box, no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    setFixedSize(Twips::ToPixels(5895), Twips::ToPixels(2910));

    auto* icon = Place(new QLabel(this), "picIcon", TwipsRect(240, 240, 540, 540));
    // The application icon is drawn at 32 by 32 pixels, centred in its 540-twip square.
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
    // As the default button, OK is clicked by Enter unless another push button has the focus; the
    // tests show Enter on System Info runs that button and leaves the box open.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = Place(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo",
                          TwipsRect(4560, 2400, 1245, 345));
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // Load.
    const QString appTitle = QString::fromLatin1(frmMain::kCaption);
    // With the main window caption this gives About Korvix Configuration Tool, as the tests
    // expect.
    setWindowTitle(QStringLiteral("About ") + appTitle);
    versionLabel->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(version.major)
                              .arg(version.minor)
                              .arg(version.revision));
    title->setText(appTitle);

    // Called after every text is set, with the six controls that carry text.
    CaptionFit::ApplyFittingFont(*this, QApplication::font(),
                                 {title, versionLabel, description, rights, ok, sysInfo});
}

void frmAbout::StartSysInfo() {
    // Start returns false when neither registry value leads to a program, when the location names
    // a missing file, when there is no Wine prefix, or when the launcher fails. Each of these
    // cases ends in the same message.
    if (!m_sysInfo.Start()) {
        Unavailable();
    }
}

void frmAbout::Unavailable() {
    // The message has only an OK button and no icon, and is titled with the main window caption.
    m_dialogs.MessageBox(this, QStringLiteral("System Information Is Unavailable At This Time"),
                         QString::fromLatin1(frmMain::kCaption), DialogService::Buttons::Ok,
                         DialogService::Answer::Ok, DialogService::Icon::None);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the line is drawn over the dialog background.
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels wide under a grey one.
    QPainter painter(this);
    const int y = Twips::ToPixels(1800);
    const int left = Twips::ToPixels(120);
    // The white band is two pixels tall (y and y + 1) and runs from 120 to 5760 twips. The grey
    // line then covers its top row but stops short at 5684 twips, so white shows below it and past
    // its right end.
    painter.fillRect(QRect(QPoint(left, y), QPoint(Twips::ToPixels(5760), y + 1)), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(left, y, Twips::ToPixels(5684) - 1, y);
}

} // namespace korvix
