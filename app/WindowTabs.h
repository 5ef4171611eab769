#pragma once

#include "TabDefinition.h"

#include <span>

namespace korvix {

// The window's tabs, in the strip's order. A new tab is a folder of its own and a line here.
std::span<const TabDefinition> WindowTabs();

} // namespace korvix
