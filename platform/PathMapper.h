#pragma once

#include <optional>
#include <string>

namespace korvix {

// Registry values hold DOS paths ("C:\users\..."). On Windows they are native. Elsewhere a drive
// maps through the Wine prefix's dosdevices/<letter>: link, and each component is matched without
// regard to case, as Wine does. Native paths pass through unchanged.
class PathMapper {
public:
    // $WINEPREFIX, else ~/.wine (when it exists); no prefix on Windows.
    static PathMapper FromEnvironment();
    explicit PathMapper(std::string winePrefix = {});

    const std::string& WinePrefix() const { return m_prefix; }

    // The native path for a DOS or native path; nothing when a DOS path cannot be mapped
    // (no prefix, an unknown drive, a UNC path).
    std::optional<std::string> ToNative(const std::string& path) const;

    // The Windows folder of the prefix as a DOS path (GetWindowsDirectoryA); empty without one.
    std::string WindowsDirectory() const;

private:
    std::string m_prefix;
};

} // namespace korvix
