#include "ControlTree.h"

#include "BoxTextFit.h"
#include "Frame.h"
#include "PictureBox.h"
#include "Twips.h"
#include "TypedLengthValidator.h"
#include "UpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <limits>
#include <stdexcept>

namespace korvix {

namespace {

using K = ControlKind;
using S = ControlDecl::Setting;

ControlDecl Ctl(std::string name, ControlKind kind, std::string container, int left, int top,
                int width, int height, std::string caption = {}, std::string toolTip = {}) {
    ControlDecl d{.name = std::move(name),
                  .kind = kind,
                  .container = std::move(container),
                  .left = left,
                  .top = top,
                  .width = width,
                  .height = height,
                  .caption = std::move(caption),
                  .toolTip = std::move(toolTip)};
    return d;
}

std::string Member(const char* array, int index) {
    return std::string(array) + "(" + std::to_string(index) + ")";
}

// Members n of a swatch grid: two rows of eight.
void AddGrid(std::vector<ControlDecl>& out, const char* array, const char* container,
             int columnStep, int rowStep, int width, int height, const char* toolTipPrefix,
             unsigned settings) {
    for (int n = 0; n < 16; ++n) {
        const int c = n % 8;
        const int r = n / 8;
        std::string tip = toolTipPrefix != nullptr ? toolTipPrefix + std::to_string(n) : "";
        ControlDecl d = Ctl(Member(array, n), K::PictureBox, container, 120 + columnStep * c,
                            240 + rowStep * r, width, height, "", std::move(tip))
                            .With(settings);
        d.index = n;
        out.push_back(std::move(d));
    }
}

} // namespace

const std::array<ControlTree::TabDecl, 3>& ControlTree::Tabs() {
    static const std::array<TabDecl, 3> tabs{{
        {"User Interface", "Configure User Interface options"},
        {"Color Table", "Configuration Color Table"},
        {"Start Up Options", "Configure settings for application start up"},
    }};
    return tabs;
}

std::vector<ControlDecl> ControlTree::Declarations() {
    std::vector<ControlDecl> d;
    const auto add = [&d](ControlDecl c) { d.push_back(std::move(c)); };

    // The window.
    add(Ctl("TabStrip1", K::TabStrip, "frmMain", 0, 0, 7455, 6495));
    add(Ctl("frmTabStrip(0)", K::Page, "frmMain", 120, 360, 7215, 6015));
    add(Ctl("frmTabStrip(1)", K::Page, "frmMain", 120, 360, 7215, 5895));
    add(Ctl("frmTabStrip(2)", K::Page, "frmMain", 120, 360, 7215, 5895));

    // Tab 1, "User Interface".
    const char* page = "frmTabStrip(0)";
    add(Ctl("frmFonts", K::Frame, page, 120, 240, 6975, 1335, "Korvix Font Selection",
            "Use this group to configure your Korvix font and font size"));
    add(Ctl("lblMenu", K::Label, "frmFonts", 120, 360, 6735, 375,
            "File  Edit  Create  View  Utility  WorkPlan   Process  Macro  Help",
            "Simulation of Korvix main menu, to see effect of Font changes")
            .With(S::SingleBorder | S::WindowColors));
    add(Ctl("btnFonts", K::CommandButton, "frmFonts", 120, 840, 1695, 375, "F&onts...",
            "Use to select a new text font and font size"));
    add(Ctl("frmMenuSide", K::Frame, page, 120, 1680, 2895, 615, "&Select Menu Side",
            "Use this group to select which side to place the Toolbox and Work bench"));
    add(Ctl("rdLeft", K::OptionButton, "frmMenuSide", 120, 240, 1455, 255, "&Left side",
            "Put Toolbox and Workbench on left side of window")
            .With(S::Selected));
    add(Ctl("rdRight", K::OptionButton, "frmMenuSide", 1680, 240, 1095, 255, "&Right side",
            "Put Toolbox and Workbench on right side of window"));
    add(Ctl("frmUIClr", K::Frame, page, 120, 2400, 2895, 3495, "&UI Colors",
            "Use this group to configure your Korvix User Interface colors"));
    struct ColorRow {
        const char* label;
        const char* caption;
        int left, top, width;
        const char* labelTip;
        const char* box;
        int boxTop;
        const char* boxTip;
        unsigned boxSettings;
    };
    const char* dropTip = "Drag and drop Color Table color to change this color";
    const char* pickTip = "Click on color box to display Color Picker";
    const ColorRow rows[] = {
        {"lblGrView", "&Graphics View / List View:", 120, 300, 2055,
         "Set color for Graphics and List views", "picGRView", 240, dropTip, S::DropTarget},
        {"lblCoordLines", "&Coordinate Lines:", 480, 720, 1695,
         "Set color for Coordinate lines and pointer", "picCoord", 660, dropTip, S::DropTarget},
        {"lblFixedFace", "Fi&xed Face:", 600, 1260, 1575,
         "Set main color for dialog boxes, tool bars, Workbench, etc. Will use current Windows "
         "Theme color if not set. Not used in version v15.0 and above.",
         "picFixedFace", 1200, pickTip, 0},
        {"lblFixedShadow", "Fixed S&hadow:", 480, 1680, 1695,
         "Set shadow color for dialog boxes, tool bars, Workbench, etc. Not used in V15.x and "
         "above.",
         "picFixedShadow", 1620, pickTip, 0},
        {"lblBlack", "&Black:", 480, 2160, 1695, "Set color for button, scrollbar, icon borders",
         "picBlack", 2100, pickTip, 0},
        {"lblGray", "&Gray:", 480, 2580, 1695, "Set color for scrollbar thumbwheel", "picGray",
         2520, pickTip, 0},
        {"lblSelectedPanelItemText", "&Selected Panel Item Text:", 120, 3060, 2055,
         "Set color for scrollbar thumbwheel", "picSelectedPanelItemText", 3000, pickTip, 0},
    };
    for (const ColorRow& r : rows) {
        add(Ctl(r.label, K::Label, "frmUIClr", r.left, r.top, r.width, 255, r.caption, r.labelTip)
                .With(S::RightAligned)
                .Buddy(r.box));
        add(Ctl(r.box, K::PictureBox, "frmUIClr", 2280, r.boxTop, 495, 375, "", r.boxTip)
                .With(r.boxSettings));
    }
    add(Ctl("frmKorvixWindow", K::Frame, page, 3120, 1680, 3975, 2775, "Korvix Main Window",
            "Simulation of Korvix application window, to see effects of changes"));
    add(Ctl("picKorvixWindow", K::PictureBox, "frmKorvixWindow", 120, 240, 3735, 2415));
    add(Ctl("frmClrTable", K::Frame, page, 3120, 4560, 3975, 1335,
            "Color Table - Drag and Drop on GView or Coords",
            "Color Table Index list, drag and drop colors from here to set User Interface "
            "colors"));
    AddGrid(d, "picCTbl", "frmClrTable", 480, 480, 375, 375, nullptr,
            S::WindowColors | S::Flat | S::AutoDrag);

    // Tab 2, "Color Table".
    page = "frmTabStrip(1)";
    add(Ctl("frmColorTable", K::Frame, page, 120, 240, 6975, 1815, "Color Table",
            "Configure the Korvix Color Table"));
    AddGrid(d, "picArray", "frmColorTable", 840, 720, 735, 615, "Color Table index ",
            S::WindowColors | S::Flat);
    add(Ctl("frmColorEdit(0)", K::Frame, page, 120, 2160, 6975, 1815,
            "No Color Table Entries Selected",
            "Use this group to change the currently selected Color Table entry"));
    add(Ctl("picShowColor", K::PictureBox, "frmColorEdit(0)", 5160, 240, 1695, 975, "",
            "Shows changes to the currently selected color"));
    add(Ctl("cmdAdvColor", K::CommandButton, "frmColorEdit(0)", 5160, 1320, 1695, 375,
            "&Advanced Color...", "Use Advanced Color picker to select color"));
    struct SliderRow {
        const char* color;
        const char* caption;
        int top;
    };
    for (const SliderRow& r : {SliderRow{"Red", "&Red:", 360}, SliderRow{"Green", "&Green:", 840},
                               SliderRow{"Blue", "&Blue:", 1320}}) {
        const std::string color = r.color;
        const std::string tip = "Adjust the amount of " + color + " in the color";
        add(Ctl("lbl" + color, K::Label, "frmColorEdit(0)", 120, r.top, 615, 255, r.caption, tip)
                .With(S::RightAligned)
                .Buddy("sld" + color));
        add(Ctl("sld" + color, K::Slider, "frmColorEdit(0)", 840, r.top, 3255, 255, "", tip)
                .Range(0, 255, 1));
        add(Ctl("txt" + color, K::TextBox, "frmColorEdit(0)", 4080, r.top, 615, 375, "", tip)
                .With(S::NumberBox));
    }
    add(Ctl("frmColorTableIndex", K::Frame, page, 120, 4080, 6975, 1695,
            "Color Table Index - Drag and Drop a Color Table entry to set the index color",
            "Korvix Color Table Index, each index points to a Color Table color"));
    AddGrid(d, "picClrIndex", "frmColorTableIndex", 840, 720, 735, 615, "Color Table Index ",
            S::WindowColors | S::Flat | S::DropTarget);

    // Tab 3, "Start Up Options".
    page = "frmTabStrip(2)";
    const char* elementsTip = "Enter the maximum number of elements allowed in a Process Model";
    const char* stepsTip = "Enter the maximum number of Steps allowed in a Process Model";
    add(Ctl("lblMaxElements", K::Label, page, 240, 360, 3495, 255,
            "&Maximum Number of Elements in Process Model:", elementsTip)
            .Buddy("txtMaxElements"));
    add(Ctl("txtMaxElements", K::TextBox, page, 3840, 345, 975, 285, "", elementsTip)
            .MaxLength(10)
            .With(S::NumberBox));
    add(Ctl("updwnMaxElements", K::UpDown, page, 4561, 345, 255, 285, "", elementsTip)
            .Buddy("txtMaxElements")
            .Range(5000, 999000000, 1000)
            .Value(10000));
    add(Ctl("lblMaxSteps", K::Label, page, 720, 735, 3015, 255,
            "Maximum Number of &Steps in a single job:", stepsTip)
            .Buddy("txtMaxSteps"));
    add(Ctl("txtMaxSteps", K::TextBox, page, 3840, 720, 465, 285, "", stepsTip)
            .MaxLength(10)
            .With(S::NumberBox));
    add(Ctl("updwnMaxSteps", K::UpDown, page, 4305, 720, 255, 285, "", stepsTip)
            .Buddy("txtMaxSteps")
            .Range(1, 9999, 100)
            .Value(9999));
    add(Ctl("frmSwapMouse", K::Frame, page, 120, 1080, 6975, 1935,
            "Swap Mouse Buttons (applies to 2 and 3 button mouses)",
            "Configure multi-button mouses"));
    const char* mouseTip = "Select option for how 2nd and 3rd mouse buttons behave";
    add(Ctl("rdMouseButtons0", K::OptionButton, "frmSwapMouse", 240, 240, 6375, 375,
            "Left button is Select, Right button is Accept (Default)", mouseTip)
            .With(S::Selected));
    add(Ctl("rdMouseButtons1", K::OptionButton, "frmSwapMouse", 240, 600, 6495, 375,
            "Left button is Select, Right button is Group pop-up", mouseTip));
    add(Ctl("lblSwapMouse", K::Label, "frmSwapMouse", 120, 1080, 6735, 735,
            "For a 2-button mouse, when the Right-button is configured to be the Group pop-up "
            "button, there is not Accept button. For a 3-button mouse, in the same "
            "configuration, the middle button becomes the Accept button.")
            .With(S::WordWrap));
    add(Ctl("frmCDErr", K::Frame, page, 120, 3120, 6975, 1815, "User Identification Information",
            "Configure user identification information"));
    add(Ctl("lblUName", K::Label, "frmCDErr", 240, 360, 1215, 255,
            "&User Name:", "Name of Korvix User")
            .With(S::RightAligned)
            .Buddy("txtUName"));
    add(Ctl("txtUName", K::TextBox, "frmCDErr", 1560, 345, 5175, 285, "", "Name of Korvix User"));
    add(Ctl("lblCompany", K::Label, "frmCDErr", 240, 855, 1215, 255, "&Company:", "Name of Company")
            .With(S::RightAligned)
            .Buddy("txtCompany"));
    add(Ctl("txtCompany", K::TextBox, "frmCDErr", 1560, 840, 5175, 285, "", "Name of Company"));
    const char* supportTip =
        "Technical Support debugging options. Do not change unless instructed by Halverd";
    add(Ctl("frmTechSupp", K::Frame, page, 120, 5040, 6975, 735,
            "Technical Support Settings - do not modify unless asked by Halverd", supportTip));
    add(Ctl("lblTimeMemory", K::Label, "frmTechSupp", 240, 255, 1215, 255,
            "Time Memory:", supportTip)
            .With(S::RightAligned)
            .Buddy("txtTimeMemory"));
    add(Ctl("txtTimeMemory", K::TextBox, "frmTechSupp", 1560, 240, 1095, 285, "", supportTip)
            .With(S::NumberBox));
    add(Ctl("lblArtificialMemoryLimit", K::Label, "frmTechSupp", 3840, 255, 1575, 255,
            "Artificial Memory Limit:", supportTip)
            .With(S::RightAligned)
            .Buddy("txtArtificialMemoryLimit"));
    add(Ctl("txtArtificialMemoryLimit", K::TextBox, "frmTechSupp", 5520, 240, 1095, 285, "",
            supportTip)
            .With(S::NumberBox));
    return d;
}

ControlTree::ControlTree(QWidget& root, const std::vector<ControlDecl>& declarations) {
    for (const ControlDecl& decl : declarations) {
        QWidget* container =
            decl.container == "frmMain" ? &root : Find(QString::fromStdString(decl.container));
        if (container == nullptr) {
            throw std::logic_error("control " + decl.name + " declared before its container " +
                                   decl.container);
        }
        QWidget* w = Create(decl, *container);
        w->setObjectName(QString::fromStdString(decl.name));
        w->setGeometry(Twips::ToPixels(decl.left), Twips::ToPixels(decl.top),
                       Twips::ToPixels(decl.width), Twips::ToPixels(decl.height));
        if (!decl.toolTip.empty()) {
            w->setToolTip(QString::fromStdString(decl.toolTip));
        }
        m_byName.insert(w->objectName(), w);
        m_all.push_back(w);
    }
    // Buddies may come later in the declaration than the controls that name them.
    for (const ControlDecl& decl : declarations) {
        if (decl.buddy.empty()) {
            continue;
        }
        QWidget* buddy = Find(QString::fromStdString(decl.buddy));
        QWidget* w = Find(QString::fromStdString(decl.name));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setBuddy(buddy);
        } else if (auto* upDown = qobject_cast<UpDown*>(w)) {
            upDown->SetBuddy(qobject_cast<QLineEdit*>(buddy));
        }
    }
}

QWidget* ControlTree::Create(const ControlDecl& decl, QWidget& container) {
    const QString caption = QString::fromStdString(decl.caption);
    const auto is = [&decl](unsigned s) { return (decl.settings & s) != 0; };
    switch (decl.kind) {
    case K::TabStrip: {
        auto* tabs = new QTabWidget(&container);
        for (const TabDecl& tab : Tabs()) {
            // The pages are frmTabStrip(0..2), which lie over the strip; its own are empty.
            const int i = tabs->addTab(new QWidget(tabs), QString::fromUtf8(tab.caption));
            tabs->setTabToolTip(i, QString::fromUtf8(tab.toolTip));
        }
        return tabs;
    }
    case K::Page:
        return new QWidget(&container);
    case K::Frame: {
        auto* frame = new Frame(&container);
        frame->setTitle(caption);
        return frame;
    }
    case K::Label: {
        auto* label = new QLabel(caption, &container);
        label->setTextFormat(Qt::PlainText);
        if (is(S::WordWrap)) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        } else {
            label->setAlignment((is(S::RightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignVCenter);
        }
        if (is(S::SingleBorder)) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        if (is(S::WindowColors)) {
            label->setAutoFillBackground(true);
            label->setBackgroundRole(QPalette::Base);
            label->setForegroundRole(QPalette::Text);
        }
        return label;
    }
    case K::TextBox: {
        auto* box = new QLineEdit(&container);
        // Qt's own limit cuts what a load puts in; the box's limit holds for typing alone.
        box->setMaxLength(std::numeric_limits<int>::max());
        if (decl.maxLength > 0) {
            box->setValidator(new TypedLengthValidator(decl.maxLength, box));
        }
        if (is(S::NumberBox)) {
            new BoxTextFit(box);
        }
        return box;
    }
    case K::OptionButton: {
        auto* option = new QRadioButton(caption, &container);
        option->setChecked(is(S::Selected));
        return option;
    }
    case K::CommandButton: {
        auto* button = new QPushButton(caption, &container);
        button->setAutoDefault(false);
        return button;
    }
    case K::PictureBox: {
        auto* box = new PictureBox(&container);
        box->SetIndex(decl.index);
        if (is(S::WindowColors)) {
            box->SetSystemBackColor(QPalette::Base);
        }
        box->SetFlat(is(S::Flat));
        box->SetDragMode(is(S::AutoDrag) ? PictureBox::DragMode::Automatic
                                         : PictureBox::DragMode::Manual);
        box->SetCopyable(is(S::AutoDrag)); // what a drag carries, the keyboard copies
        box->SetDropTarget(is(S::DropTarget));
        return box;
    }
    case K::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, &container);
        slider->setRange(decl.minimum, decl.maximum);
        slider->setSingleStep(decl.increment);
        slider->setPageStep(16);
        slider->setTickInterval(16);
        return slider;
    }
    case K::UpDown: {
        auto* upDown = new UpDown(&container);
        upDown->SetRange(decl.minimum, decl.maximum);
        upDown->SetIncrement(decl.increment);
        upDown->SetValue(decl.value);
        return upDown;
    }
    }
    throw std::logic_error("unknown kind of control " + decl.name);
}

} // namespace korvix
