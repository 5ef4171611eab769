#include "frmMain.h"

#include "AccessKeys.h"
#include "AccessibleFactory.h"
#include "AccessibleNames.h"
#include "AnsiText.h"
#include "AppIcon.h"
#include "AppServices.h"
#include "CaptionFit.h"
#include "DialogService.h"
#include "FileServices.h"
#include "FindHostIni.h"
#include "FocusMove.h"
#include "Globals.h"
#include "KorvixConfigFunctions.h"
#include "NoticeBar.h"
#include "PictureBox.h"
#include "StatusBar.h"
#include "TabKeys.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace korvix {

namespace {

constexpr const char* kIniFilter = "INI Files (*.INI)|*.INI|All Files (*.*)|*.*";
using namespace DialogFlags;
constexpr std::uint32_t kOpenFlags =
    LongNames | NoReadOnlyReturn | FileMustExist | PathMustExist | HideReadOnly;
constexpr std::uint32_t kSaveFlags =
    LongNames | NoReadOnlyReturn | PathMustExist | HideReadOnly | OverwritePrompt;

struct MenuItem {
    const char* caption;
    const char* shortcut;
};

} // namespace

frmMain::frmMain(Globals& g, AppServices& services, std::span<const TabDefinition> tabs,
                 QWidget* parent)
    : QMainWindow(parent), m_g(g), m_services(services), m_dialog(services.dialogs, this),
      m_doc(g, services.ini) {
    setObjectName(QStringLiteral("frmMain"));
    AccessibleFactory::Install(); // before any control is asked for its interface
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(AppIcon());
    // Fixed single border: a close box, no minimise or maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    m_status = new StatusBar(this);
    m_status->setObjectName(QStringLiteral("statusBar"));
    client->setFixedSize(Twips::ToPixels(kClientWidthTwips),
                         Twips::ToPixels(kClientHeightTwips - StatusBar::kHeightTwips));
    setCentralWidget(client);
    setStatusBar(m_status);
    // Above the client area, taking room of its own only while it tells something: the client
    // area keeps its fixed size and places.
    m_noticeArea = new QToolBar(this);
    m_noticeArea->setObjectName(QStringLiteral("noticeArea"));
    m_noticeArea->setMovable(false);
    m_noticeArea->setFloatable(false);
    m_noticeArea->toggleViewAction()->setVisible(false);
    m_notice = new NoticeBar(m_noticeArea);
    m_notice->show();
    m_noticeArea->addWidget(m_notice);
    addToolBar(Qt::TopToolBarArea, m_noticeArea);
    m_noticeArea->hide();
    connect(m_notice, &NoticeBar::chosen, this, &frmMain::NoticeChosen);

    m_tree = std::make_unique<ControlTree>(*client, tabs);
    for (const TabDefinition& tab : tabs) {
        m_views.push_back(tab.view(*this));
    }
    connect(TabStrip1(), &QTabWidget::currentChanged, this, &frmMain::TabStripClick);

    const QFont font = CaptionFit::ApplyFittingFont(*client, QApplication::font(), m_tree->All());
    m_status->setFont(font);

    BuildMenus();
    new TabKeys(*this, *TabStrip1());
    new AccessKeys(*menuBar(), m_tree->All());
    new AccessibleNames(*this);
    connect(&m_doc, &SettingsDocument::pathChanged, this, &frmMain::ShowFileInTitle);
    connect(&m_doc, &SettingsDocument::dirtyChanged, this, &frmMain::ShowModified);
    connect(&m_doc, &SettingsDocument::diskChanged, this, &frmMain::CheckDisk);
    // The window takes exactly the size of the menu bar, the client area and the status bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmMain::~frmMain() = default;

void frmMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(MemberName("MainMenu", 1));
    m_mainMenu[1] = file;
    const MenuItem fileItems[] = {
        {"&Open Korvix INI...", "Ctrl+O"},
        {"&Save", "Ctrl+S"},
        {"Save &As...", nullptr},
        {"-", nullptr},
        {"E&xit", nullptr},
    };
    int index = 1;
    for (const MenuItem& item : fileItems) {
        QAction* action = nullptr;
        if (QLatin1String(item.caption) == QLatin1String("-")) {
            action = file->addSeparator();
        } else {
            action = file->addAction(QString::fromLatin1(item.caption));
        }
        if (item.shortcut != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        }
        action->setObjectName(MemberName("FileMenu", index));
        m_fileMenu[std::size_t(index)] = action;
        connect(action, &QAction::triggered, this, [this, index] { FileMenuClick(index); });
        ++index;
    }
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(MemberName("MainMenu", 2));
    m_mainMenu[2] = help;
    QAction* about = help->addAction(tr("&About Configuration Tool"));
    about->setObjectName(MemberName("HelpMenu", 1));
    m_helpMenu[1] = about;
    connect(about, &QAction::triggered, this, &frmMain::aboutRequested);
}

namespace {

template <typename T, std::size_t N> T* MenuMember(const std::array<T*, N>& menu, int index) {
    return index >= 1 && std::size_t(index) < N ? menu[std::size_t(index)] : nullptr;
}

} // namespace

QMenu* frmMain::MainMenu(int index) const {
    return MenuMember(m_mainMenu, index);
}

QAction* frmMain::FileMenu(int index) const {
    return MenuMember(m_fileMenu, index);
}

QAction* frmMain::HelpMenu(int index) const {
    return MenuMember(m_helpMenu, index);
}

QString frmMain::MemberName(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

PictureBox* frmMain::Pic(const QString& name) const {
    return Control<PictureBox>(name);
}

PictureBox* frmMain::picArray(int index) const {
    return Pic(MemberName("picArray", index));
}

PictureBox* frmMain::picCTbl(int index) const {
    return Pic(MemberName("picCTbl", index));
}

PictureBox* frmMain::picClrIndex(int index) const {
    return Pic(MemberName("picClrIndex", index));
}

void frmMain::SetStatusText(const QString& text) {
    m_status->SetText(text);
}

QString frmMain::StatusText() const {
    return m_status->Text();
}

// ---- Load step and page switching

void frmMain::RunLoadStep(const std::string& file) {
    for (int i = 0; i < TabCount(); ++i) {
        frmTabStrip(i)->hide();
    }
    DisableColorEdit();
    m_g.CurrentTab = 1;
    TabStrip1()->setCurrentIndex(m_g.CurrentTab - 1); // its click handler sees no change
    frmTabStrip(m_g.CurrentTab - 1)->show();
    m_g.SelectedEntry = 0;
    const HostLookupServices lookup{m_services.registry, m_services.files,
                                    m_services.windowsDirectory};
    if (file.empty()) {
        if (!FindHostIni(m_g, lookup, [this](const std::string& path) { return Load(path); })) {
            SetStatusText(tr(kNoFileText));
        }
    } else {
        m_g.IsDirty = false;
        m_g.LayoutDirty = true;
        m_g.NewerHost = false;
        Load(file);
    }
    m_doc.Announce(); // the lookup resets the flags itself
    UpdateFixedColorControls();
}

void frmMain::TabStripClick(int index) {
    const int n = index + 1;
    if (n == m_g.CurrentTab || m_readingBeforeSwitch) {
        return;
    }
    if (m_g.CurrentTab >= 1 && m_g.CurrentTab <= TabCount() && BoxToCommit() != nullptr) {
        // The old page, and its tab, stay whole on screen while its box asks its question; a
        // refusal keeps them. (Only then: each change of tab is a focus event a reader speaks.)
        const QScopedValueRollback<bool> reading(m_readingBeforeSwitch, true);
        TabStrip1()->setCurrentIndex(m_g.CurrentTab - 1);
        if (!CommitFocusedBox()) {
            return;
        }
        TabStrip1()->setCurrentIndex(index);
    }
    const QScopedValueRollback<bool> switching(m_commandMovesFocus, true);
    frmTabStrip(n - 1)->show();
    if (m_g.CurrentTab >= 1 && m_g.CurrentTab <= TabCount()) {
        QWidget* old = frmTabStrip(m_g.CurrentTab - 1);
        // Hiding a page that holds the focus would pass it to the next page's first control and
        // run that control's focus handler (a colour entry would be selected).
        if (old->isAncestorOf(QApplication::focusWidget())) {
            TabStrip1()->tabBar()->setFocus(Qt::OtherFocusReason);
        }
        old->hide();
    }
    m_g.CurrentTab = std::int16_t(n);
}

void frmMain::UpdateFixedColorControls() {
    for (const auto& view : m_views) {
        view->ShowNewerHost(m_g.NewerHost);
    }
}

void frmMain::EnableColorEdit() {
    SetColorEditEnabled(true);
}

void frmMain::DisableColorEdit() {
    SetColorEditEnabled(false);
}

void frmMain::SetColorEditEnabled(bool enabled) {
    for (const auto& view : m_views) {
        view->EnableEntryEdit(enabled);
    }
}

// ---- What a load shows

void frmMain::ShowStatusText(const std::string& text) {
    if (!m_keepStatus) {
        SetStatusText(AnsiText::FromPathBytes(text));
    }
}

void frmMain::LoadCompleted() {
    emit loadCompleted();
}

// ---- Leaving a box

void frmMain::OnLostFocus(QWidget* box, LostFocusHandler handler) {
    m_lostFocus[box] = std::move(handler);
    box->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !m_commandMovesFocus) {
        const auto handler = m_lostFocus.find(watched);
        // A window that is closing or gone has no user leaving its boxes.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A box the user only passed through holds what was shown: nothing to take.
        if (handler != m_lostFocus.end() && isVisible() &&
            MovesBetweenControls(*static_cast<QFocusEvent*>(event)) &&
            (edit == nullptr || edit->isModified())) {
            // The focus moves on whatever the box made of its value.
            if (handler->second() && edit != nullptr) {
                edit->setModified(false);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* frmMain::BoxToCommit() const {
    QWidget* box = focusWidget();
    const auto handler = m_lostFocus.find(box);
    if (handler == m_lostFocus.end() || !box->isVisible()) {
        return nullptr;
    }
    const auto* edit = qobject_cast<QLineEdit*>(box);
    return edit != nullptr && !edit->isModified() ? nullptr : box;
}

bool frmMain::CommitFocusedBox() {
    QWidget* box = BoxToCommit();
    if (box == nullptr) {
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(box);
    const LostFocusHandler run = m_lostFocus.at(box); // the handler may show a message box
    const QScopedValueRollback<bool> committing(m_committingForCommand, true);
    if (run()) {
        if (edit != nullptr) {
            edit->setModified(false);
        }
        return true;
    }
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- File commands

void frmMain::FileMenuClick(int index) {
    // Ctrl+S and the menu leave the focus where it is: what was typed must reach the command.
    if (!CommitFocusedBox()) {
        return;
    }
    switch (index) {
    case 1:
        OpenIni();
        break;
    case 2:
        SaveCurrent();
        break;
    case 3:
        SaveIniAs();
        break;
    case 5:
        Exit();
        break;
    default:
        break;
    }
}

bool frmMain::AskToSaveChanges() {
    if (!m_g.IsDirty) {
        return true;
    }
    switch (m_services.dialogs.MessageBox(
        this, tr("You have unsaved changes.\r\rDo you want to save the changes?"),
        tr("Unsaved INI Changes"), DialogService::Buttons::YesNoCancel, DialogService::Answer::Yes,
        DialogService::Icon::None)) {
    case DialogService::Answer::Yes:
        return SaveCurrent(); // a save that fails or is cancelled keeps the changes
    case DialogService::Answer::No:
        return true;
    default:
        return false;
    }
}

void frmMain::PrepareFileDialog(std::uint32_t flags) {
    m_dialog.CancelError = true;
    QString start;
    if (!m_g.IniPath.empty()) {
        // IniPath may be a DOS path from the registry; the dialog wants the native one.
        const auto native = m_services.files.Mapper().ToNative(m_g.IniPath);
        start = AnsiText::FromPathBytes(native.value_or(m_g.IniPath));
        // The prefix's drive links (dosdevices/c:) resolved, as the user knows the folder.
        const QFileInfo file(start);
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (!folder.isEmpty()) {
            start = QDir(folder).filePath(file.fileName());
        }
    }
    m_dialog.FileName = start;
    m_dialog.Flags = flags;
    m_dialog.Filter = QString::fromLatin1(kIniFilter);
    m_dialog.FilterIndex = 1;
    m_dialog.DefaultExt = QStringLiteral("INI");
}

void frmMain::OpenIni() {
    if (!AskToSaveChanges()) {
        return;
    }
    PrepareFileDialog(kOpenFlags);
    if (!m_dialog.ShowOpen()) {
        return;
    }
    m_g.NewerHost = false;
    UpdateFixedColorControls();
    Load(AnsiText::ToPathBytes(m_dialog.FileName));
}

// With nothing loaded the record holds no file's values, only the window's empty state: saving it
// would write a file of black colours and empty numbers. Save and Save As refuse until a load.
bool frmMain::RefuseSaveWithoutFile() {
    if (!m_g.IniPath.empty()) {
        return false;
    }
    ShowError(tr("No settings file is loaded, so there is nothing to save. Use File > Open."));
    return true;
}

bool frmMain::SaveCurrent() {
    if (RefuseSaveWithoutFile()) {
        return false;
    }
    return SaveTo(m_g.IniPath);
}

bool frmMain::SaveIniAs() {
    if (RefuseSaveWithoutFile()) {
        return false;
    }
    PrepareFileDialog(kSaveFlags);
    if (!m_dialog.ShowSave()) {
        return false;
    }
    const std::string target = AnsiText::ToPathBytes(m_dialog.FileName);
    // A new file starts as a copy of the current one, with every key the tool does not own.
    if (!m_services.files.FileExists(target)) {
        std::string why;
        if (!m_services.files.CopyFile(m_g.IniPath, target, &why)) {
            ShowError(tr("The settings file %1 could not be copied to %2.\r\r%3")
                          .arg(AnsiText::FromPathBytes(m_g.IniPath), m_dialog.FileName,
                               AnsiText::FromPathBytes(why)));
            return false;
        }
    }
    return SaveTo(target);
}

bool frmMain::SaveTo(const std::string& path) {
    const SaveResult result = m_doc.Save(path);
    if (!result.ok) {
        ShowError(AnsiText::FromPathBytes(result.Message()));
        return false;
    }
    if (m_doc.IsOwnFile(path)) {
        ShowSavedFile();
    }
    return true;
}

void frmMain::ShowSavedFile() {
    const QScopedValueRollback<bool> keep(m_keepStatus, true);
    Load(m_g.IniPath);
}

LoadResult frmMain::Load(const std::string& path) {
    LoadResult result;
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        // Each tab shows its values; the window, last, the status text and the news of the end.
        std::vector<SettingsDisplay*> displays;
        for (const auto& view : m_views) {
            displays.push_back(view.get());
        }
        displays.push_back(this);
        result = m_doc.Load(path, displays);
    }
    if (!result.ok) {
        ShowError(AnsiText::FromPathBytes(result.Message()));
    } else {
        // The window is in step with the file again.
        m_told = Told::Nothing;
        m_noticeArea->hide();
    }
    return result;
}

void frmMain::ShowError(const QString& text) {
    m_services.dialogs.MessageBox(this, text, QString::fromLatin1(kCaption),
                                  DialogService::Buttons::Ok, DialogService::Answer::Ok,
                                  DialogService::Icon::Critical);
}

void frmMain::ShowFileInTitle() {
    QString path;
    if (!m_g.IniPath.empty()) {
        path = AnsiText::FromPathBytes(
            m_services.files.Mapper().ToNative(m_g.IniPath).value_or(m_g.IniPath));
    }
    setWindowFilePath(path);
    // A DOS path that has no native form keeps its backslashes.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    setWindowTitle(path.isEmpty()
                       ? QString::fromLatin1(kCaption)
                       : QStringLiteral("%1[*] - %2").arg(name, QLatin1String(kCaption)));
    ShowModified();
}

void frmMain::ShowModified() {
    // Nothing loaded is nothing to save: no marker. On X11 each change rewrites the title's
    // properties: only a real change is made.
    const bool modified = m_doc.HasFile() && m_doc.IsDirty();
    if (isWindowModified() != modified) {
        setWindowModified(modified);
    }
}

// ---- In step with the file on disk

void frmMain::CheckDisk() {
    // Not in the middle of a load or a command that waits in a dialog: the activation that
    // follows its end looks again.
    if (m_loading || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    const QString name = QFileInfo(m_doc.NativePath()).fileName();
    switch (m_doc.CheckDisk()) {
    case SettingsDocument::DiskState::Unchanged:
        return;
    case SettingsDocument::DiskState::Gone:
        if (m_told != Told::Gone) {
            m_told = Told::Gone;
            m_notice->Show(NoticeBar::Kind::Warning,
                           tr("%1 was deleted or renamed by another program. The window keeps "
                              "its values; File > Save writes them to it again.")
                               .arg(name),
                           {tr("Close")});
            m_noticeArea->show();
        }
        return;
    case SettingsDocument::DiskState::Changed:
        break;
    }
    if (!m_doc.IsDirty() && !HoldsTypedText()) {
        if (Load(m_g.IniPath).ok) {
            SayForAWhile(tr("%1 was changed by another program and has been reloaded.").arg(name));
        } else {
            m_doc.AcceptDiskVersion(); // said once; a later change is tried again
        }
        return;
    }
    if (m_told != Told::Changed) {
        m_told = Told::Changed;
        m_notice->Show(NoticeBar::Kind::Warning,
                       tr("%1 was changed by another program. Reload it and drop your "
                          "changes, or keep them: the next save merges them into the file.")
                           .arg(name),
                       {tr("Reload"), tr("Keep my changes")});
        m_noticeArea->show();
    }
}

bool frmMain::HoldsTypedText() const {
    return std::any_of(m_lostFocus.begin(), m_lostFocus.end(), [](const auto& entry) {
        const auto* edit = qobject_cast<const QLineEdit*>(entry.first);
        return edit != nullptr && edit->isModified();
    });
}

void frmMain::NoticeChosen(const QString& choice) {
    m_noticeArea->hide();
    if (choice == tr("Reload")) {
        Load(m_g.IniPath);
        return;
    }
    if (choice == tr("Keep my changes")) {
        // The next save merges into the file as it is then; only a later change tells again.
        m_doc.AcceptDiskVersion();
        m_told = Told::Nothing;
    }
}

void frmMain::SayForAWhile(const QString& text) {
    SetStatusText(text);
    QTimer::singleShot(kReloadNoticeMs, this, [this, text] {
        if (StatusText() == text && m_doc.HasFile()) {
            ShowStatusText("Editing " + m_g.IniPath);
        }
    });
}

void frmMain::Exit() {
    if (!AskToSaveChanges()) {
        return;
    }
    m_exiting = true;
    emit exitRequested();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // As editors do: coming back to the window is when a change by another program matters.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        CheckDisk();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing by the close box, the system menu or Alt+F4 guards unsaved changes as Exit does.
    if (m_exiting || (CommitFocusedBox() && AskToSaveChanges())) {
        m_exiting = true;
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace korvix
