/*
 * Declares the User Interface tab view: the Controls it binds from the control tree, the static
 * row table and font helper that UiTabEditor also uses, and the display overrides a load calls to
 * show each setting.
 */
#pragma once

#include "ColorEntryTwins.h"
#include "Globals.h"
#include "TabDefinition.h"
#include "TabRows.h"
#include "TabView.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace korvix {

class Frame;
class PictureBox;
class frmMain;

// The User Interface tab: its rows of the control table, and what a load shows on it.
class UiTab : public TabView, public ColorEntryTwins {
public:
    // Pointers to the tab's bound widgets as ControlsOf finds them in the tree; table rows added
    // without CTL have no member here.
    struct Controls {
        QLabel* lblMenu;
        QPushButton* btnFonts;
        QRadioButton* rdLeft;
        QRadioButton* rdRight;
        QLabel* lblFixedFace;
        QLabel* lblFixedShadow;
        PictureBox* picGRView;
        PictureBox* picCoord;
        PictureBox* picFixedFace;
        PictureBox* picFixedShadow;
        PictureBox* picBlack;
        PictureBox* picGray;
        PictureBox* picSelectedPanelItemText;
        Frame* frmKorvixWindow;
        PictureBox* picKorvixWindow;
        // One swatch per colour-table entry, indexed by entry number; the editor identifies a drag
        // source by comparing it against these.
        std::array<PictureBox*, kColorTableSize> picCTbl;
    };

    static const TabDefinition& Definition();
    static TabRows<Controls> Rows(const std::string& page);
    // Builds the row table only to bind it against tree, so the view and the editor each get the
    // same pointers.
    static Controls ControlsOf(const ControlTree& tree) { return Rows({}).Bind(tree); }

    explicit UiTab(frmMain& window);

    // The menu label in the stored font.
    static void ShowFont(QLabel& label, const std::string& name, double size, bool bold);

    void ShowColorTableEntry(int entry, std::uint32_t color) override;
    void ShowMenuSide(bool onRight) override;
    void ShowForegroundColor(std::uint32_t color) override;
    void ShowBackgroundColor(std::uint32_t color) override;
    void ShowGuiColor(GuiColor which, std::uint32_t color) override;
    void ShowMenuFont(const std::string& name, double size, bool bold) override;
    void ShowNewerHost(bool newer) override;
    void ShowEntryColor(int entry, std::uint32_t color) override;

private:
    // Read only here; the editor holds the same Globals without const.
    const Globals& m_g;
    Controls m_c;
};

} // namespace korvix
