/*
 * Declares the User Interface tab's controls as rows of a control table and shows loaded settings
 * on them. Rows lists each frame, label, option button and picture box with its parent, position,
 * size, caption, tip and settings. ControlsOf replays that table against the built control tree to
 * fill the Controls pointers that both this view and UiTabEditor use. The Show methods write a
 * loaded value onto the matching control without editing the document. ShowEntryColor also
 * recolours either view swatch whose stored index resolves to the changed colour-table entry.
 */
#include "UiTab.h"

#include "AnsiText.h"
#include "Frame.h"
#include "PictureBox.h"
#include "UiTabEditor.h"
#include "frmMain.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace korvix {

namespace {

using K = ControlKind;
using S = ControlDecl::Setting;
using W = ControlDecl::Swatch;
using C = UiTab::Controls;
using R = TabRows<C>;

// CTL yields a Bound for member m of Controls, the same type Unbound below builds with a null
// member; both macros are undefined at the end of the file.
#define CTL(m) KORVIX_CTL(C, m)
#define NAME(m) KORVIX_NAME(C, m)

} // namespace

// Built once, on the first call, as a function-local static, so every caller gets the same
// definition, which pairs this view with UiTabEditor.
const TabDefinition& UiTab::Definition() {
    static const TabDefinition definition = TabDefinitionOf<UiTab, UiTabEditor>(
        "User Interface", "Configure User Interface options", 6015);
    return definition;
}

TabRows<UiTab::Controls> UiTab::Rows(const std::string& page) {
    // Parents come before their children: each frame names page as its parent, and every other
    // control names its frame by the string given when that frame was added. Frames added through
    // R::Ctl get no Controls member.
    R d(page);
    d.Add(R::Ctl("frmFonts", K::Frame, page, 120, 240, 6975, 1335, "Korvix Font Selection",
                 "Use this group to configure your Korvix font and font size"));
    d.Add(CTL(lblMenu), K::Label, "frmFonts", 120, 360, 6735, 375,
          "File  Edit  Create  View  Utility  WorkPlan   Process  Macro  Help",
          "Simulation of Korvix main menu, to see effect of Font changes")
        .With(S::SingleBorder | S::WindowColors);
    d.Add(CTL(btnFonts), K::CommandButton, "frmFonts", 120, 840, 1695, 375, "F&onts...",
          "Use to select a new text font and font size");
    d.Add(R::Ctl("frmMenuSide", K::Frame, page, 120, 1680, 2895, 615, "&Select Menu Side",
                 "Use this group to select which side to place the Toolbox and Work bench"));
    // The left side is selected in the table itself, before any load chooses a side.
    d.Add(CTL(rdLeft), K::OptionButton, "frmMenuSide", 120, 240, 1455, 255, "&Left side",
          "Put Toolbox and Workbench on left side of window")
        .With(S::Selected);
    d.Add(CTL(rdRight), K::OptionButton, "frmMenuSide", 1680, 240, 1095, 255, "&Right side",
          "Put Toolbox and Workbench on right side of window");
    d.Add(R::Ctl("frmUIClr", K::Frame, page, 120, 2400, 2895, 3495, "&UI Colors",
                 "Use this group to configure your Korvix User Interface colors"));
    struct ColorRow {
        Bound<C, QLabel*> label; // a null member: a label that no code binds
        const char* caption;
        int left, top, width;
        const char* labelTip;
        Bound<C, PictureBox*> box;
        int boxTop;
        const char* boxTip;
        unsigned boxSettings;
        ControlDecl::Swatch swatch;
    };
    // Unbound keeps a label's name in the table but gives it no Controls field; only the fixed
    // face and fixed shadow labels are bound, because ShowNewerHost enables and disables them.
    const auto Unbound = [](const char* label) { return Bound<C, QLabel*>{nullptr, label}; };
    const char* dropTip = "Drag and drop Color Table color to change this color";
    const char* pickTip = "Click on color box to display Color Picker";
    // The first two rows are drop targets for colour-table swatches and carry the drop tip; the
    // other five carry the picker tip and open a colour dialog when clicked, as wired in
    // UiTabEditor.
    const ColorRow rows[] = {
        {Unbound("lblGrView"), "&Graphics View / List View:", 120, 300, 2055,
         "Set color for Graphics and List views", CTL(picGRView), 240, dropTip, S::DropTarget,
         W::GraphicsView},
        {Unbound("lblCoordLines"), "&Coordinate Lines:", 480, 720, 1695,
         "Set color for Coordinate lines and pointer", CTL(picCoord), 660, dropTip, S::DropTarget,
         W::CoordinateLines},
        {CTL(lblFixedFace), "Fi&xed Face:", 600, 1260, 1575,
         "Set main color for dialog boxes, tool bars, Workbench, etc. Will use current Windows "
         "Theme color if not set. Not used in version v15.0 and above.",
         CTL(picFixedFace), 1200, pickTip, 0, W::FixedFace},
        {CTL(lblFixedShadow), "Fixed S&hadow:", 480, 1680, 1695,
         "Set shadow color for dialog boxes, tool bars, Workbench, etc. Not used in V15.x and "
         "above.",
         CTL(picFixedShadow), 1620, pickTip, 0, W::FixedShadow},
        {Unbound("lblBlack"), "&Black:", 480, 2160, 1695,
         "Set color for button, scrollbar, icon borders", CTL(picBlack), 2100, pickTip, 0,
         W::Black},
        {Unbound("lblGray"), "&Gray:", 480, 2580, 1695, "Set color for scrollbar thumbwheel",
         CTL(picGray), 2520, pickTip, 0, W::Gray},
        {Unbound("lblSelectedPanelItemText"), "&Selected Panel Item Text:", 120, 3060, 2055,
         "Set color for scrollbar thumbwheel", CTL(picSelectedPanelItemText), 3000, pickTip, 0,
         W::SelectedPanelItemText},
    };
    for (const ColorRow& r : rows) {
        // Buddy links each caption to its swatch through the name held in the swatch's Bound.
        d.Add(r.label, K::Label, "frmUIClr", r.left, r.top, r.width, 255, r.caption, r.labelTip)
            .With(S::RightAligned)
            .Buddy(r.box.name);
        d.Add(r.box, K::PictureBox, "frmUIClr", 2280, r.boxTop, 495, 375, "", r.boxTip)
            .With(r.boxSettings)
            .As(r.swatch);
    }
    d.Add(CTL(frmKorvixWindow), K::Frame, page, 3120, 1680, 3975, 2775, "Korvix Main Window",
          "Simulation of Korvix application window, to see effects of changes");
    d.Add(CTL(picKorvixWindow), K::PictureBox, "frmKorvixWindow", 120, 240, 3735, 2415);
    d.Add(R::Ctl("frmClrTable", K::Frame, page, 3120, 4560, 3975, 1335,
                 "Color Table - Drag and Drop on GView or Coords",
                 "Color Table Index list, drag and drop colors from here to set User "
                 "Interface colors"));
    // AddGrid lays out the picCTbl array as flat, draggable swatches starting at 480, 480 in cells
    // of 375 by 375; the editor accepts drops only from these swatches.
    d.AddGrid(CTL(picCTbl), "frmClrTable", 480, 480, 375, 375, nullptr,
              S::WindowColors | S::Flat | S::AutoDrag, W::ColorTableCopy);
    return d;
}

// Binds its own copy of the control pointers from the window's tree; the editor binds a second
// copy in the same way.
UiTab::UiTab(frmMain& window) : m_g(window.G()), m_c(ControlsOf(window.Tree())) {
    m_c.picKorvixWindow->setAccessibleName(QObject::tr("Korvix Main Window preview"));
}

// Starts from the label's current font, so every attribute not set here is kept, and converts the
// family name from the settings' ANSI bytes. A size of zero or less leaves the label's size
// unchanged. UiTabEditor also calls this after a font pick, so the label matches what a load would
// show.
void UiTab::ShowFont(QLabel& label, const std::string& name, double size, bool bold) {
    QFont font = label.font();
    font.setFamily(AnsiText::FromAnsi(name));
    if (size > 0) {
        font.setPointSizeF(size); // Qt has no font of zero or negative size
    }
    font.setBold(bold);
    font.setStretch(QFont::Unstretched); // not the condensed width the window may use
    label.setFont(font);
}

void UiTab::ShowColorTableEntry(int entry, std::uint32_t color) {
    // entry indexes picCTbl without a check, so it must lie from 0 to kColorTableSize - 1.
    m_c.picCTbl[std::size_t(entry)]->SetBackColor(color);
}

// setChecked emits toggled only when the state changes. UiTabEditor listens to toggled, so a load
// that switches the side also marks the preview layout dirty and repaints it.
void UiTab::ShowMenuSide(bool onRight) {
    (onRight ? m_c.rdRight : m_c.rdLeft)->setChecked(true);
}

// The foreground colour appears on the coordinate-lines swatch, and the background colour on the
// graphics-view swatch below.
void UiTab::ShowForegroundColor(std::uint32_t color) {
    m_c.picCoord->SetBackColor(color);
}

void UiTab::ShowBackgroundColor(std::uint32_t color) {
    m_c.picGRView->SetBackColor(color);
}

void UiTab::ShowGuiColor(GuiColor which, std::uint32_t color) {
    PictureBox* swatch = nullptr;
    switch (which) {
    case GuiColor::FixedFace:
        swatch = m_c.picFixedFace;
        break;
    case GuiColor::FixedShadow:
        swatch = m_c.picFixedShadow;
        break;
    case GuiColor::Black:
        swatch = m_c.picBlack;
        break;
    case GuiColor::Gray:
        swatch = m_c.picGray;
        break;
    case GuiColor::SelectedPanelItemText:
        swatch = m_c.picSelectedPanelItemText;
        break;
    }
    swatch->SetBackColor(color);
}

void UiTab::ShowMenuFont(const std::string& name, double size, bool bold) {
    ShowFont(*m_c.lblMenu, name, size, bold);
}

// When newer is true, the fixed face and fixed shadow labels and swatches are disabled, as their
// tips describe; false enables them again.
void UiTab::ShowNewerHost(bool newer) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_c.lblFixedFace, m_c.picFixedFace,
                                                      m_c.lblFixedShadow, m_c.picFixedShadow}) {
        w->setEnabled(!newer);
    }
}

// Apart from the table swatch, any view swatch whose stored float index resolves through
// ColorEntryOf to this entry takes the colour too. For example, with BackgroundColorIndex 2, a
// change to entry 2 also recolours picGRView. The two checks are independent, so a single entry
// can update both view swatches.
void UiTab::ShowEntryColor(int entry, std::uint32_t color) {
    m_c.picCTbl[std::size_t(entry)]->SetBackColor(color);
    if (ColorEntryOf(m_g.BackgroundColorIndex) == entry) {
        m_c.picGRView->SetBackColor(color);
    }
    if (ColorEntryOf(m_g.ForegroundColorIndex) == entry) {
        m_c.picCoord->SetBackColor(color);
    }
}

} // namespace korvix

#undef CTL
#undef NAME
