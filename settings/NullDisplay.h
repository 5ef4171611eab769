#pragma once

#include "SettingsDisplay.h"

namespace korvix {

// For loads without a window (tools, benchmarks).
class NullDisplay : public SettingsDisplay {};

} // namespace korvix
