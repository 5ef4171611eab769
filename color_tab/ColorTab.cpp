/*
 * Describes the Color Table tab as rows of a control table and shows what a load puts on it. Rows
 * builds the description for a page: three frames, a grid of entry swatches, a sample with an
 * Advanced Color button, three label, slider and box rows, and a grid of index swatches. The
 * constructor binds that description to the window's control tree through ControlsOf. The Show and
 * Enable methods then act only on the bound pointers.
 */
#include "ColorTab.h"

#include "ColorTableEditor.h"
#include "PictureBox.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace korvix {

namespace {

using K = ControlKind;
using S = ControlDecl::Setting;
using W = ControlDecl::Swatch;
using C = ColorTab::Controls;
using R = TabRows<C>;

// Shorthands over KORVIX_CTL and KORVIX_NAME for members of Controls; both are undefined at the
// end of the file.
#define CTL(m) KORVIX_CTL(C, m)
#define NAME(m) KORVIX_NAME(C, m)

} // namespace

const TabDefinition& ColorTab::Definition() {
    // Built once, on the first call, and returned by reference after that.
    static const TabDefinition definition = TabDefinitionOf<ColorTab, ColorTableEditor>(
        "Color Table", "Configuration Color Table", 5895);
    return definition;
}

TabRows<ColorTab::Controls> ColorTab::Rows(const std::string& page) {
    // The three frames sit on the page itself; every other row names one of the frames as its
    // container.
    R d(page);
    d.Add(R::Ctl("frmColorTable", K::Frame, page, 120, 240, 6975, 1815, "Color Table",
                 "Configure the Korvix Color Table"));
    // Binds to picArray; the swatches are flat, in window colours, and marked as color table
    // entries.
    d.AddGrid(CTL(picArray), "frmColorTable", 840, 720, 735, 615, "Color Table index ",
              S::WindowColors | S::Flat, W::ColorTableEntry);
    d.Add(R::Ctl("frmColorEdit(0)", K::Frame, page, 120, 2160, 6975, 1815,
                 "No Color Table Entries Selected",
                 "Use this group to change the currently selected Color Table entry"));
    d.Add(CTL(picShowColor), K::PictureBox, "frmColorEdit(0)", 5160, 240, 1695, 975, "",
          "Shows changes to the currently selected color")
        .As(W::SelectedColor);
    d.Add(CTL(cmdAdvColor), K::CommandButton, "frmColorEdit(0)", 5160, 1320, 1695, 375,
          "&Advanced Color...", "Use Advanced Color picker to select color");
    struct SliderRow {
        const char* color;
        const char* caption;
        int top;
        Bound<C, QLabel*> label;
        Bound<C, QSlider*> slider;
        Bound<C, QLineEdit*> box;
    };
    // The rows differ only in colour name, caption, top and bound controls, so the loop gives each
    // one the same layout at its own top.
    const SliderRow rows[] = {
        {"Red", "&Red:", 360, CTL(lblRed), CTL(sldRed), CTL(txtRed)},
        {"Green", "&Green:", 840, CTL(lblGreen), CTL(sldGreen), CTL(txtGreen)},
        {"Blue", "&Blue:", 1320, CTL(lblBlue), CTL(sldBlue), CTL(txtBlue)},
    };
    for (const SliderRow& r : rows) {
        const std::string color = r.color;
        const std::string tip = "Adjust the amount of " + color + " in the color";
        // The label is right-aligned and names its slider as buddy.
        d.Add(r.label, K::Label, "frmColorEdit(0)", 120, r.top, 615, 255, r.caption, tip)
            .With(S::RightAligned)
            .Buddy(r.slider.name);
        // The slider runs from 0 to 255 in steps of 1, the range of one colour component.
        d.Add(r.slider, K::Slider, "frmColorEdit(0)", 840, r.top, 3255, 255, "", tip)
            .Range(0, 255, 1);
        // The number box is spoken as its slider's name and shares the slider's tooltip.
        d.Add(r.box, K::TextBox, "frmColorEdit(0)", 4080, r.top, 615, 375, "", tip)
            .With(S::NumberBox)
            .SpokenAs(r.slider.name);
    }
    d.Add(R::Ctl("frmColorTableIndex", K::Frame, page, 120, 4080, 6975, 1695,
                 "Color Table Index - Drag and Drop a Color Table entry to set the index color",
                 "Korvix Color Table Index, each index points to a Color Table color"));
    // Unlike the entry grid, these swatches are also drop targets.
    d.AddGrid(CTL(picClrIndex), "frmColorTableIndex", 840, 720, 735, 615, "Color Table Index ",
              S::WindowColors | S::Flat | S::DropTarget, W::ColorIndex);
    return d;
}

// The controls are bound once, here, so later calls only follow the stored pointers.
ColorTab::ColorTab(frmMain& window) : m_c(ControlsOf(window.Tree())) {}

void ColorTab::ShowColorTableEntry(int entry, std::uint32_t color) {
    // entry must lie in 0 to kColorTableSize - 1, since std::array's operator[] does no bounds
    // check.
    m_c.picArray[std::size_t(entry)]->SetBackColor(color);
}

void ColorTab::ShowColorIndexEntry(int entry, std::uint32_t color) {
    m_c.picClrIndex[std::size_t(entry)]->SetBackColor(color);
}

void ColorTab::EnableEntryEdit(bool enabled) {
    // Only the three rows and the Advanced Color button change; the swatches and the sample stay
    // as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_c.lblRed, m_c.sldRed, m_c.txtRed, m_c.lblGreen, m_c.sldGreen, m_c.txtGreen,
             m_c.lblBlue, m_c.sldBlue, m_c.txtBlue, m_c.cmdAdvColor}) {
        w->setEnabled(enabled);
    }
}

} // namespace korvix

#undef CTL
#undef NAME
