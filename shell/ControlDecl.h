#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvix {

enum class ControlKind {
    TabStrip,
    Page, // a frame without caption or border
    Frame,
    Label,
    TextBox,
    OptionButton,
    CommandButton,
    PictureBox,
    Slider,
    UpDown,
};

// One control as the window's tables give it: places and sizes in twips, measured from the
// outer corner of its container.
struct ControlDecl {
    enum Setting : unsigned {
        RightAligned = 1u << 0,
        WordWrap = 1u << 1,
        SingleBorder = 1u << 2,
        WindowColors = 1u << 3, // window background and window text instead of button face
        Flat = 1u << 4,
        AutoDrag = 1u << 5,
        DropTarget = 1u << 6,
        Selected = 1u << 7,
        NumberBox = 1u << 8, // a text box whose font narrows to keep a long number whole
    };

    // What a colour swatch stands for, so that it can say so.
    enum class Swatch {
        None,
        ColorTableEntry, // the Color Table tab's grid
        ColorTableCopy,  // the User Interface tab's copy of the table
        ColorIndex,      // an entry of the colour table index
        SelectedColor,   // the colour being edited
        GraphicsView,    // the view colours name an entry of the table
        CoordinateLines,
        FixedFace,
        FixedShadow,
        Black,
        Gray,
        SelectedPanelItemText,
    };

    std::string name{};
    ControlKind kind = ControlKind::Label;
    std::string container{}; // "frmMain" for the window itself
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption{};
    std::string toolTip{};
    unsigned settings = 0;
    std::string buddy{}; // a label's access key target; an up-down's text box
    int maxLength = 0;   // 0: no limit
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t increment = 0;
    std::int32_t value = 0; // an up-down's value when the window opens
    int index = -1;         // member of a control array
    Swatch swatch = Swatch::None;
    std::string spokenAs{}; // a box without a label of its own speaks this control's name

    // Each setter also on a row already added (TabRows::Add gives it back).
    ControlDecl& With(unsigned s) & {
        settings |= s;
        return *this;
    }
    ControlDecl&& With(unsigned s) && { return std::move(With(s)); }
    ControlDecl& Buddy(std::string b) & {
        buddy = std::move(b);
        return *this;
    }
    ControlDecl&& Buddy(std::string b) && { return std::move(Buddy(std::move(b))); }
    ControlDecl& As(Swatch s) & {
        swatch = s;
        return *this;
    }
    ControlDecl&& As(Swatch s) && { return std::move(As(s)); }
    ControlDecl& SpokenAs(std::string other) & {
        spokenAs = std::move(other);
        return *this;
    }
    ControlDecl&& SpokenAs(std::string other) && { return std::move(SpokenAs(std::move(other))); }
    ControlDecl& MaxLength(int n) & {
        maxLength = n;
        return *this;
    }
    ControlDecl&& MaxLength(int n) && { return std::move(MaxLength(n)); }
    ControlDecl& Range(std::int32_t lo, std::int32_t hi, std::int32_t step) & {
        minimum = lo;
        maximum = hi;
        increment = step;
        return *this;
    }
    ControlDecl&& Range(std::int32_t lo, std::int32_t hi, std::int32_t step) && {
        return std::move(Range(lo, hi, step));
    }
    ControlDecl& Value(std::int32_t v) & {
        value = v;
        return *this;
    }
    ControlDecl&& Value(std::int32_t v) && { return std::move(Value(v)); }
};

} // namespace korvix
