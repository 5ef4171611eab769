#pragma once

#include <string>

namespace korvix::FilePathFunctions {

// The path ending in exactly one trailing backslash ("" gives "\").
std::string AddBackslash(const std::string& path);

} // namespace korvix::FilePathFunctions
