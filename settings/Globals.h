#pragma once

#include "LayoutRect.h"
#include "RGBColor.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvix {

// Flags hold true as -1 and false as 0, as the host's tool always has; we keep them as bool.
using Flag = bool;

// Entries of the colour table and of the colour-table index; each table keeps one spare after
// them.
inline constexpr int kColorTableSize = 16;

// The one record of shared state. main() makes exactly one and passes it by reference.
// Texts are bytes in the host's ANSI code page.
struct Globals {
    std::array<RGBColor, kColorTableSize + 1> ColorTable{}; // the spare stays black
    LayoutRect IconBarRect{};
    LayoutRect InsertBarRect{};
    LayoutRect WorkBenchRect{};
    LayoutRect ListViewRect{};
    LayoutRect ScrollBarRect{};
    LayoutRect GraphicsViewRect{};
    Flag LayoutDirty = false;
    RGBColor FixedFaceColor{};
    RGBColor FixedShadowColor{};
    RGBColor BlackColor{};
    RGBColor GrayColor{};
    RGBColor SelectedPanelItemTextColor{};
    float BackgroundColorIndex = 0;
    float ForegroundColorIndex = 0;
    std::array<std::uint8_t, kColorTableSize + 1> ColorTableIndex{}; // the spare stays 0
    std::int32_t MaxElements = 0;
    std::int32_t MaxSteps = 0;
    std::int32_t SwapMouse = 0;
    std::int32_t TimeMemoryValue = 0;
    std::int32_t MemoryLimitValue = 0;
    Flag MenuOnRight = false;
    double FontSizeValue = 0;
    float FontWeightValue = 0;
    std::string FontName;
    Flag FontSizeSet = false;
    Flag FontWeightSet = false;
    Flag FontNameSet = false;
    Flag IsDirty = false;
    std::string StartupIniPath;
    std::int16_t SelectedEntry = 0;
    std::int16_t CurrentTab = 0;
    std::string UserName;
    std::string CompanyName;
    std::string IniPath;
    Flag NewerHost = false;
};

// Rounds to the nearest integer, halves to the even one (the rule for every float-to-integer
// conversion of the tool).
double RoundHalfEven(double v);

// The colour-table entry an index field names: rounded, and entry 16 (black) when it names none.
int ColorEntryOf(float index);

} // namespace korvix
