#pragma once

#include "PathMapper.h"

#include <string>

namespace korvix::WinFunctions {

// The Windows directory as the system reports it (on Linux, the Wine prefix's); empty on failure.
std::string GetWindowsDir(const PathMapper& mapper);

} // namespace korvix::WinFunctions
