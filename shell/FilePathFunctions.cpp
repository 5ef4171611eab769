/*
 * Appends a backslash to a path unless one already ends it.
 */
#include "FilePathFunctions.h"

namespace korvix::FilePathFunctions {

std::string AddBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') {
        return path;
    }
    return path + '\\';
}

} // namespace korvix::FilePathFunctions
