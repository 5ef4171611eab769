/*
 * Builds the window's tab definitions once, in a function-local static array, and returns a span
 * over that array.
 */
#include "WindowTabs.h"

#include "ColorTab.h"
#include "StartupTab.h"
#include "UiTab.h"

#include <array>

namespace korvix {

std::span<const TabDefinition> WindowTabs() {
    static const std::array tabs{
        UiTab::Definition(),
        ColorTab::Definition(),
        StartupTab::Definition(),
    };
    return tabs;
}

} // namespace korvix
