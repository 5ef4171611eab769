/*
 * Describes the Start Up Options tab: the rows of its control table, their binding to the typed
 * Controls struct, the table of its four whole-number boxes and what a load shows in them.
 * ControlsOf binds the rows to the window's control tree. StartupTab and StartupOptionsEditor both
 * walk the NumberBoxes table by member pointer, the one to show loaded values and the other to
 * check and store edits. ShowNumber sends SwapMouse to the radio buttons and every other field to
 * its box through that table.
 */
#include "StartupTab.h"

#include "AnsiText.h"
#include "Globals.h"
#include "StartupOptionsEditor.h"
#include "UpDown.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QRadioButton>

namespace korvix {

namespace {

using K = ControlKind;
using S = ControlDecl::Setting;
using C = StartupTab::Controls;
using R = TabRows<C>;

// As macros these ignore the anonymous namespace; they are undefined at the end of the file.
#define CTL(m) KORVIX_CTL(C, m)
#define NAME(m) KORVIX_NAME(C, m)

} // namespace

const TabDefinition& StartupTab::Definition() {
    // Built once, on the first call, and shared by every later call.
    static const TabDefinition definition = TabDefinitionOf<StartupTab, StartupOptionsEditor>(
        "Start Up Options", "Configure settings for application start up", 5895);
    return definition;
}

TabRows<StartupTab::Controls> StartupTab::Rows(const std::string& page) {
    // Top-level rows take the page as parent; the rows inside a frame name that frame instead.
    R d(page);
    const char* elementsTip = "Enter the maximum number of elements allowed in a Process Model";
    const char* stepsTip = "Enter the maximum number of Steps allowed in a Process Model";
    // The label is tied to its box by the box's name.
    d.Add(R::Ctl("lblMaxElements", K::Label, page, 240, 360, 3495, 255,
                 "&Maximum Number of Elements in Process Model:", elementsTip)
              .Buddy(NAME(txtMaxElements)));
    // Ten characters hold 2147483647, the largest int32, but also 9999999999, which BoxNumber
    // reads as TooLarge.
    d.Add(CTL(txtMaxElements), K::TextBox, page, 3840, 345, 975, 285, "", elementsTip)
        .MaxLength(10)
        .With(S::NumberBox);
    // The up-down has the same buddy as the label, and its starting value 10000 lies inside its
    // range.
    d.Add(CTL(updwnMaxElements), K::UpDown, page, 4561, 345, 255, 285, "", elementsTip)
        .Buddy(NAME(txtMaxElements))
        .Range(5000, 999000000, 1000)
        .Value(10000);
    d.Add(R::Ctl("lblMaxSteps", K::Label, page, 720, 735, 3015, 255,
                 "Maximum Number of &Steps in a single job:", stepsTip)
              .Buddy(NAME(txtMaxSteps)));
    d.Add(CTL(txtMaxSteps), K::TextBox, page, 3840, 720, 465, 285, "", stepsTip)
        .MaxLength(10)
        .With(S::NumberBox);
    // Starts at 9999, the top of its range.
    d.Add(CTL(updwnMaxSteps), K::UpDown, page, 4305, 720, 255, 285, "", stepsTip)
        .Buddy(NAME(txtMaxSteps))
        .Range(1, 9999, 100)
        .Value(9999);
    d.Add(R::Ctl("frmSwapMouse", K::Frame, page, 120, 1080, 6975, 1935,
                 "Swap Mouse Buttons (applies to 2 and 3 button mouses)",
                 "Configure multi-button mouses"));
    const char* mouseTip = "Select option for how 2nd and 3rd mouse buttons behave";
    // Selected only sets the starting choice; ShowNumber checks one of the two buttons after a
    // load.
    d.Add(CTL(rdMouseButtons0), K::OptionButton, "frmSwapMouse", 240, 240, 6375, 375,
          "Left button is Select, Right button is Accept (Default)", mouseTip)
        .With(S::Selected);
    d.Add(CTL(rdMouseButtons1), K::OptionButton, "frmSwapMouse", 240, 600, 6495, 375,
          "Left button is Select, Right button is Group pop-up", mouseTip);
    // Placed inside the frame, below the two buttons, and wrapped to fit its long text.
    d.Add(R::Ctl("lblSwapMouse", K::Label, "frmSwapMouse", 120, 1080, 6735, 735,
                 "For a 2-button mouse, when the Right-button is configured to be the Group "
                 "pop-up button, there is not Accept button. For a 3-button mouse, in the same "
                 "configuration, the middle button becomes the Accept button.")
              .With(S::WordWrap));
    d.Add(R::Ctl("frmCDErr", K::Frame, page, 120, 3120, 6975, 1815,
                 "User Identification Information", "Configure user identification information"));
    d.Add(R::Ctl("lblUName", K::Label, "frmCDErr", 240, 360, 1215, 255,
                 "&User Name:", "Name of Korvix User")
              .With(S::RightAligned)
              .Buddy(NAME(txtUName)));
    // Free text with no length limit; the editor drops characters that have no Windows-1252 byte.
    d.Add(CTL(txtUName), K::TextBox, "frmCDErr", 1560, 345, 5175, 285, "", "Name of Korvix User");
    d.Add(R::Ctl("lblCompany", K::Label, "frmCDErr", 240, 855, 1215, 255,
                 "&Company:", "Name of Company")
              .With(S::RightAligned)
              .Buddy(NAME(txtCompany)));
    d.Add(CTL(txtCompany), K::TextBox, "frmCDErr", 1560, 840, 5175, 285, "", "Name of Company");
    const char* supportTip =
        "Technical Support debugging options. Do not change unless instructed by Halverd";
    d.Add(R::Ctl("frmTechSupp", K::Frame, page, 120, 5040, 6975, 735,
                 "Technical Support Settings - do not modify unless asked by Halverd", supportTip));
    d.Add(R::Ctl("lblTimeMemory", K::Label, "frmTechSupp", 240, 255, 1215, 255,
                 "Time Memory:", supportTip)
              .With(S::RightAligned)
              .Buddy(NAME(txtTimeMemory)));
    // No up-down, which is why its NumberBoxes row holds null for one.
    d.Add(CTL(txtTimeMemory), K::TextBox, "frmTechSupp", 1560, 240, 1095, 285, "", supportTip)
        .With(S::NumberBox);
    d.Add(R::Ctl("lblArtificialMemoryLimit", K::Label, "frmTechSupp", 3840, 255, 1575, 255,
                 "Artificial Memory Limit:", supportTip)
              .With(S::RightAligned)
              .Buddy(NAME(txtArtificialMemoryLimit)));
    d.Add(CTL(txtArtificialMemoryLimit), K::TextBox, "frmTechSupp", 5520, 240, 1095, 285, "",
          supportTip)
        .With(S::NumberBox);
    return d;
}

// Binds with an empty page name; the controls are found in the window's tree.
StartupTab::StartupTab(frmMain& window) : m_c(ControlsOf(window.Tree())) {}

void StartupTab::ShowUserName(const std::string& text) {
    // setText raises textChanged, which the editor does not store while the window is loading.
    m_c.txtUName->setText(AnsiText::FromAnsi(text));
}

void StartupTab::ShowCompanyName(const std::string& text) {
    m_c.txtCompany->setText(AnsiText::FromAnsi(text));
}

std::span<const StartupTab::NumberBox> StartupTab::NumberBoxes() {
    // Only the two technical-support boxes are confirmed, and only they have no up-down.
    static constexpr NumberBox boxes[] = {
        {&C::txtMaxElements, &C::updwnMaxElements, "Maximum number of Elements",
         &Globals::MaxElements, false},
        {&C::txtMaxSteps, &C::updwnMaxSteps, "Maximum number of Steps", &Globals::MaxSteps, false},
        {&C::txtTimeMemory, nullptr, "Time Memory", &Globals::TimeMemoryValue, true},
        {&C::txtArtificialMemoryLimit, nullptr, "Artificial Memory Limit",
         &Globals::MemoryLimitValue, true},
    };
    return boxes;
}

// The up-downs keep no value of their own: the number goes into the buddy box as it is, also
// outside the up-down's range.
void StartupTab::ShowNumber(std::int32_t Globals::*field, std::int32_t value) {
    // Any nonzero value checks the second button, so a loaded 2 selects it while the field stays 2
    // until a click.
    if (field == &Globals::SwapMouse) {
        (value != 0 ? m_c.rdMouseButtons1 : m_c.rdMouseButtons0)->setChecked(true);
        return;
    }
    // No break: every row with this field is filled, and a field with no row is ignored.
    for (const NumberBox& number : NumberBoxes()) {
        if (number.field == field) {
            (m_c.*number.box)->setText(QString::number(value));
        }
    }
}

} // namespace korvix

#undef CTL
#undef NAME
