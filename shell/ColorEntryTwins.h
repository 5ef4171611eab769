#pragma once

#include <cstdint>

namespace korvix {

// The swatches on another tab that repeat a colour-table entry: the Color Table tab tells them of
// an entry's new colour without knowing where they are.
class ColorEntryTwins {
public:
    virtual ~ColorEntryTwins() = default;
    virtual void ShowEntryColor(int entry, std::uint32_t color) = 0;
};

} // namespace korvix
