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

    ControlDecl&& With(unsigned s) && {
        settings |= s;
        return std::move(*this);
    }
    ControlDecl&& Buddy(std::string b) && {
        buddy = std::move(b);
        return std::move(*this);
    }
    ControlDecl&& MaxLength(int n) && {
        maxLength = n;
        return std::move(*this);
    }
    ControlDecl&& Range(std::int32_t lo, std::int32_t hi, std::int32_t step) && {
        minimum = lo;
        maximum = hi;
        increment = step;
        return std::move(*this);
    }
    ControlDecl&& Value(std::int32_t v) && {
        value = v;
        return std::move(*this);
    }
};

} // namespace korvix
