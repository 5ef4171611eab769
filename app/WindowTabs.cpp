#include "WindowTabs.h"

#include "ColorTab.h"
#include "StartupTab.h"
#include "UiTab.h"

#include <array>

namespace korvix {

std::span<const TabSpec> WindowTabs() {
    static const std::array tabs{
        UiTab::Spec(),
        ColorTab::Spec(),
        StartupTab::Spec(),
    };
    return tabs;
}

} // namespace korvix
