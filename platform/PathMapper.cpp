#include "PathMapper.h"

#include "Windows1252.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace korvix {

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EntryExists(const std::string& path) {
    std::error_code ec;
    // A dangling link is still a name that is taken.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string FoldedName(std::string_view utf8) {
    std::string folded;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        Windows1252::AppendUtf8(folded, Windows1252::FoldCase(Windows1252::NextMixed(utf8, pos)));
    }
    return folded;
}

// The name of an entry of dir for one component of a DOS path. DOS paths are ANSI text; the
// names on disk are UTF-8, and Wine matches them without regard to case.
std::string MatchComponent(const std::string& dir, const std::string& component) {
    if (EntryExists(dir + "/" + component)) {
        return component;
    }
    const std::string utf8 = Windows1252::ToUtf8(component);
    if (utf8 != component && EntryExists(dir + "/" + utf8)) {
        return utf8;
    }
    const std::string wanted = FoldedName(utf8);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (FoldedName(name) == wanted) {
            return name;
        }
    }
    // Nothing of that name: the name a new file would get.
    return utf8;
}

#endif

} // namespace

PathMapper::PathMapper(std::string winePrefix) : m_prefix(std::move(winePrefix)) {}

PathMapper PathMapper::FromEnvironment() {
#ifdef _WIN32
    return PathMapper{};
#else
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return PathMapper{prefix};
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        std::string prefix = std::string(home) + "/.wine";
        std::error_code ec;
        if (fs::is_directory(prefix, ec)) {
            return PathMapper{std::move(prefix)};
        }
    }
    return PathMapper{};
#endif
}

std::optional<std::string> PathMapper::ToNative(const std::string& rawPath) const {
    // The system functions end a path at its first zero character; so do we.
    const std::string path = rawPath.substr(0, rawPath.find('\0'));
#ifdef _WIN32
    return path;
#else
    char drive = 'c';
    std::string rest;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        drive = Windows1252::FoldByte(path[0]);
        rest = path.substr(2);
    } else if (path.starts_with("\\\\")) {
        return std::nullopt; // UNC and device paths have no place in the prefix
    } else if (path.starts_with("\\")) {
        rest = path;
    } else {
        return path;
    }
    if (m_prefix.empty()) {
        return std::nullopt;
    }
    std::string native = m_prefix + "/dosdevices/" + drive + ":";
    std::error_code ec;
    if (!fs::exists(native, ec)) {
        return std::nullopt;
    }

    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        const std::string component = rest.substr(start, end - start);
        if (component == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    for (const std::string& component : components) {
        // Appended in two steps: GCC 12 at -O3 takes "/" + a string for an overlapping copy
        // (-Wrestrict).
        const std::string matched = MatchComponent(native, component);
        native += '/';
        native += matched;
    }
    return native;
#endif
}

std::string PathMapper::WindowsDirectory() const {
#ifdef _WIN32
    return {};
#else
    if (m_prefix.empty()) {
        return {};
    }
    const std::string dosPath = "C:\\windows";
    const std::optional<std::string> native = ToNative(dosPath);
    std::error_code ec;
    if (native && fs::is_directory(*native, ec)) {
        return dosPath;
    }
    return {};
#endif
}

} // namespace korvix
