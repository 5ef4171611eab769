#pragma once

#include "CommonDialog.h"
#include "ControlTree.h"
#include "SettingsDisplay.h"
#include "SettingsDocument.h"
#include "TabDefinition.h"
#include "TabView.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;

namespace korvix {

struct AppServices;
struct Globals;
struct LoadResult;
class NoticeBar;
class PictureBox;
class StatusBar;

// The tool's one window: the frame, the tab strip, the status bar, the menus and the file
// commands. The constructor builds the tabs it is given (their controls and their views);
// RunLoadStep puts them into their first state and loads the host's file. The editors of the tabs
// reach their controls through their tab and connect their own handlers.
class frmMain : public QMainWindow, public SettingsDisplay {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Korvix Configuration Tool";
    static constexpr int kClientWidthTwips = 7470;
    static constexpr int kClientHeightTwips = 7155;

    frmMain(Globals& g, AppServices& services, std::span<const TabDefinition> tabs,
            QWidget* parent = nullptr);
    ~frmMain() override;

    static constexpr const char* kNoFileText = "No settings file found. Use File > Open.";

    // Hides the pages, disables colour editing, shows tab 1, finds and loads the host's file and
    // sets the Fixed Face and Fixed Shadow controls by NewerHost. A file given here (the command
    // line's) is loaded instead of the host's, as File > Open loads one.
    void RunLoadStep(const std::string& file = {});

    void UpdateFixedColorControls();
    void EnableColorEdit();
    void DisableColorEdit();

    // True while a load shows its values, so that editors can tell a load from the user.
    bool Loading() const { return m_loading; }

    // The record, for reading and for the view's own state (the visible tab, the selected entry,
    // the preview's layout); values change through Document().
    Globals& G() const { return m_g; }
    SettingsDocument& Document() { return m_doc; }
    AppServices& Services() const { return m_services; }
    CommonDialog& Dialog() { return m_dialog; }

    // The bar that tells of the file changing on disk.
    NoticeBar* Notice() const { return m_notice; }
    // Looks whether the file changed on disk since it was loaded or saved, and acts on it:
    // reloads a window without unsaved changes, offers the choice in the notice bar otherwise,
    // says so when the file is gone. The window runs it when the file's watch fires and when it
    // is activated.
    void CheckDisk();
    static constexpr int kReloadNoticeMs = 5000;

    // A control by its name ("txtUName", "picArray(3)"); null when there is none of that kind.
    // For the tests only: the tool's own code reaches a control through its tab's typed members.
    template <class T = QWidget> T* Control(const QString& name) const {
        return qobject_cast<T*>(m_tree->Find(name));
    }
    // The name of member index of a control or menu array: "picArray(3)".
    static QString MemberName(const char* array, int index);
    PictureBox* Pic(const QString& name) const;
    PictureBox* picArray(int index) const;
    PictureBox* picCTbl(int index) const;
    PictureBox* picClrIndex(int index) const;
    QTabWidget* TabStrip1() const { return m_tree->TabStrip(); }
    QWidget* frmTabStrip(int index) const { return m_tree->Page(index); }
    const ControlTree& Tree() const { return *m_tree; }
    // False while the constructor builds the controls.
    bool HasTree() const { return m_tree != nullptr; }

    int TabCount() const { return int(m_views.size()); }
    // The built tab at index, which shows its part of a load.
    TabView& View(int index) const { return *m_views[std::size_t(index)]; }
    // The first tab that offers interface I (another tab's swatches, say), or null.
    template <class I> I* TabOffering() const {
        for (const auto& view : m_views) {
            if (auto* offered = dynamic_cast<I*>(view.get())) {
                return offered;
            }
        }
        return nullptr;
    }

    StatusBar* Status() const { return m_status; }
    // The first status-bar panel.
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // Menu arrays are numbered from 1, as their items are.
    QMenu* MainMenu(int index) const;
    QAction* FileMenu(int index) const;
    QAction* HelpMenu(int index) const;

    // What a box does when the focus leaves it: true when its value was taken, false when it was
    // refused or its question was answered No. The window runs it when the focus moves on to
    // another control, and before every command (see CommitFocusedBox).
    using LostFocusHandler = std::function<bool()>;
    void OnLostFocus(QWidget* box, LostFocusHandler handler);
    // Reads the box that holds the focus as if the focus left it, so that a command (a menu item,
    // a shortcut, the close box, a tab) sees what was typed there. A box whose text the user has
    // not changed since it was last read or shown is left alone. False when the box refused its
    // value (after saying why): the command must not go on, and the focus stays in the box.
    bool CommitFocusedBox();
    // The focused box whose typed text a command must read first, if any.
    QWidget* BoxToCommit() const;
    // True while a command reads the focused box: a refusal stops the command and must say why.
    bool CommittingForCommand() const { return m_committingForCommand; }

    // The File menu's click handler: 1 Open, 2 Save, 3 Save As, 5 Exit.
    void FileMenuClick(int index);
    void OpenIni();
    // False when it was cancelled or failed.
    bool SaveIniAs();

    // SettingsDisplay: the window shows the status text; the tabs show the values.
    void ShowStatusText(const std::string& text) override;
    void LoadCompleted() override;

signals:
    void aboutRequested();
    // A load has completed and every control shows the new values.
    void loadCompleted();
    // Exit was chosen and answered: the program should end now.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // No menu of tool bars: the notice bar's area is no tool bar to the user.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void BuildMenus();
    void TabStripClick(int index);
    void SetColorEditEnabled(bool enabled);

    // The unsaved-changes prompt: true when the command goes on.
    bool AskToSaveChanges();
    bool SaveCurrent();
    // True, after saying so, when no file is loaded.
    bool RefuseSaveWithoutFile();
    bool SaveTo(const std::string& path);
    void Exit();
    LoadResult Load(const std::string& path);
    // The file again, after a save into it: the window shows what it now holds (the host's
    // changes merged in), panel 1 keeps its text.
    void ShowSavedFile();
    void NoticeChosen(const QString& choice);
    // A box holds text the user typed that it has not read yet: a change a reload would lose.
    bool HoldsTypedText() const;
    // Panel 1 says text for a few seconds, then goes back to the file being edited.
    void SayForAWhile(const QString& text);
    void PrepareFileDialog(std::uint32_t flags);
    void ShowError(const QString& text);
    // The title names the loaded file and marks unsaved changes, as the document says they
    // change.
    void ShowFileInTitle();
    void ShowModified();

    Globals& m_g;
    AppServices& m_services;
    CommonDialog m_dialog;
    SettingsDocument m_doc;
    std::unique_ptr<ControlTree> m_tree;
    // The menu arrays, numbered from 1 (element 0 unused).
    std::array<QMenu*, 3> m_mainMenu{};
    std::array<QAction*, 6> m_fileMenu{};
    std::array<QAction*, 2> m_helpMenu{};
    std::vector<std::unique_ptr<TabView>> m_views;
    StatusBar* m_status = nullptr;
    QToolBar* m_noticeArea = nullptr;
    NoticeBar* m_notice = nullptr;
    // What the notice bar tells of, so that a check that finds the same does not tell it again.
    enum class Told { Nothing, Changed, Gone };
    Told m_told = Told::Nothing;
    // Panel 1 keeps its text through the load after a save.
    bool m_keepStatus = false;
    bool m_committingForCommand = false;
    bool m_loading = false;
    bool m_exiting = false;
    std::unordered_map<const QObject*, LostFocusHandler> m_lostFocus;
    // While a command runs after its commit, the focus it moves is no user leaving a box.
    bool m_commandMovesFocus = false;
    // A tab switch puts the strip back on the old tab while the focused box is read.
    bool m_readingBeforeSwitch = false;
};

} // namespace korvix
