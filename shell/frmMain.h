#pragma once

#include "CommonDialog.h"
#include "ControlTree.h"
#include "SettingsDisplay.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

class QAction;
class QMenu;
class QTabWidget;

namespace korvix {

struct AppServices;
struct Globals;
struct LoadResult;
class PictureBox;
class StatusBar;

// The tool's one window. The constructor builds the controls; RunLoadStep puts them into their
// first state and loads the host's file. The editors of the tabs attach to the controls by name
// and connect their own handlers.
class frmMain : public QMainWindow, public SettingsDisplay {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Korvix Configuration Tool";
    static constexpr int kClientWidthTwips = 7470;
    static constexpr int kClientHeightTwips = 7155;

    frmMain(Globals& g, AppServices& services, QWidget* parent = nullptr);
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

    Globals& G() const { return m_g; }
    AppServices& Services() const { return m_services; }
    CommonDialog& Dialog() { return m_dialog; }

    // A control by its name ("txtUName", "picArray(3)"); null when there is none of that kind.
    template <class T = QWidget> T* Control(const QString& name) const {
        return qobject_cast<T*>(m_tree->Find(name));
    }
    // A control that the caller cannot work without: its absence is a fault of the program.
    template <class T = QWidget> T& Require(const QString& name) const {
        T* control = Control<T>(name);
        if (control == nullptr) {
            throw std::logic_error("the window has no control " + name.toStdString() +
                                   " of the expected kind");
        }
        return *control;
    }
    // The name of member index of a control or menu array: "picArray(3)".
    static QString MemberName(const char* array, int index);
    PictureBox* Pic(const QString& name) const;
    PictureBox* picArray(int index) const;
    PictureBox* picCTbl(int index) const;
    PictureBox* picClrIndex(int index) const;
    QTabWidget* TabStrip1() const;
    QWidget* frmTabStrip(int index) const;
    const ControlTree& Tree() const { return *m_tree; }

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
    // a shortcut, the close box, a tab) sees what was typed there. False when the box refused its
    // value: the command must not go on, and the focus stays in the box.
    bool CommitFocusedBox();

    // The File menu's click handler: 1 Open, 2 Save, 3 Save As, 5 Exit.
    void FileMenuClick(int index);
    void OpenIni();
    // False when it was cancelled or failed.
    bool SaveIniAs();

    // SettingsDisplay
    void ShowColorTableEntry(int entry, std::uint32_t color) override;
    void ShowColorIndexEntry(int entry, std::uint32_t color) override;
    void ShowUserName(const std::string& text) override;
    void ShowCompanyName(const std::string& text) override;
    void ShowMaxElements(std::int32_t value) override;
    void ShowMaxSteps(std::int32_t value) override;
    void ShowMenuSide(bool onRight) override;
    void ShowSwapMouse(std::int32_t value) override;
    void ShowTimeMemory(std::int32_t value) override;
    void ShowMemoryLimit(std::int32_t value) override;
    void ShowForegroundColor(std::uint32_t color) override;
    void ShowBackgroundColor(std::uint32_t color) override;
    void ShowGuiColor(GuiColor which, std::uint32_t color) override;
    void ShowMenuFont(const std::string& name, double size, bool bold) override;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void TabStripClick(int index);
    void SetEnabled(std::initializer_list<const char*> names, bool enabled);
    void SetColorEditEnabled(bool enabled);

    // The unsaved-changes prompt: true when the command goes on.
    bool AskToSaveChanges();
    bool SaveCurrent();
    // True, after saying so, when no file is loaded.
    bool RefuseSaveWithoutFile();
    bool SaveTo(const std::string& path);
    void Exit();
    LoadResult Load(const std::string& path);
    void PrepareFileDialog(std::uint32_t flags);
    void ShowError(const QString& text);
    // The title names the loaded file and marks unsaved changes; run whenever the event loop
    // goes idle, so it follows IniPath and IsDirty whichever handler changed them.
    void ShowFileInTitle();

    Globals& m_g;
    AppServices& m_services;
    CommonDialog m_dialog;
    std::unique_ptr<ControlTree> m_tree;
    StatusBar* m_status = nullptr;
    bool m_loading = false;
    bool m_exiting = false;
    std::unordered_map<const QObject*, LostFocusHandler> m_lostFocus;
    // While a command runs after its commit, the focus it moves is no user leaving a box.
    bool m_commandMovesFocus = false;
    // A tab switch puts the strip back on the old tab while the focused box is read.
    bool m_readingBeforeSwitch = false;
};

} // namespace korvix
