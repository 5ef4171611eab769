#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "WinFunctions.h"

namespace korvix::WinFunctions {

std::string GetWindowsDir([[maybe_unused]] const PathMapper& mapper) {
#ifdef _WIN32
    constexpr UINT kBufferSize = 255;
    char buffer[kBufferSize] = {};
    const UINT n = GetWindowsDirectoryA(buffer, kBufferSize);
    // Zero is a failure; a larger number is the size the buffer would have needed.
    if (n == 0 || n >= kBufferSize) {
        return {};
    }
    return std::string(buffer, n);
#else
    return mapper.WindowsDirectory();
#endif
}

} // namespace korvix::WinFunctions
