/*
 * Tests whether files exist and copies them, taking DOS or native paths alike. Each public method
 * first maps its path through the PathMapper, and a path that does not map counts as absent or
 * fails the copy. Whether a file counts as visible depends on the platform: on Windows its
 * attributes decide, elsewhere a dot name or Wine's stored DOS attributes. The copy reads the
 * whole source before it writes the target atomically.
 */
#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <windows.h> renames CopyFile to CopyFileA; our member keeps its own name.
#undef CopyFile
#else
#include <cstdlib>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

#include "FileServices.h"

#include "AtomicFile.h"

#include <optional>
#include <system_error>
#include <utility>

namespace korvix {

namespace {

// Stores the reason only when the caller asked for one and always returns false, so callers can
// write `return Fail(...)` or `ok || Fail(...)`.
bool Fail(std::string* why, std::string reason) {
    if (why != nullptr) {
        *why = std::move(reason);
    }
    return false;
}

#ifndef _WIN32

bool HasDotName(const std::string& nativePath) {
    const std::size_t slash = nativePath.find_last_of('/');
    // The name starts after the last slash. For "/a/.b" start is 3, which holds '.'; a path ending
    // in a slash has an empty name and counts as not dotted.
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < nativePath.size() && nativePath[start] == '.';
}

// Wine keeps the DOS attributes a Windows program sets in this attribute, as "0x" and hex digits.
bool HasHiddenDosAttribute([[maybe_unused]] const std::string& nativePath) {
#ifdef __linux__
    char buffer[64] = {};
    // At most 63 bytes are read, so the zeroed buffer stays terminated for strtoul. A failed read
    // returns -1, and the test below then rejects it.
    const ssize_t n = getxattr(nativePath.c_str(), "user.DOSATTRIB", buffer, sizeof buffer - 1);
    if (n > 2 && buffer[0] == '0' && (buffer[1] == 'x' || buffer[1] == 'X')) {
        constexpr unsigned long kHidden = 0x2;
        constexpr unsigned long kSystem = 0x4;
        // For "0x22" the digits parse to 0x22; its 0x2 bit is set, so the file is hidden.
        return (std::strtoul(buffer + 2, nullptr, 16) & (kHidden | kSystem)) != 0;
    }
#endif
    return false;
}

#endif

} // namespace

bool FileServices::FileExistsVisible(const std::string& path) const {
    const std::optional<std::string> native = m_mapper.ToNative(path);
    if (!native) {
        return false;
    }
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(native->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
#else
    // stat follows symbolic links, so a link counts by its target, while the dot test looks at the
    // link's own name.
    struct stat st {};
    return stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode) && !HasDotName(*native) &&
           !HasHiddenDosAttribute(*native);
#endif
}

bool FileServices::FileExists(const std::string& path) const {
    const std::optional<std::string> native = m_mapper.ToNative(path);
    if (!native) {
        return false;
    }
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(native->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat st {};
    // Anything but a directory counts, a FIFO or a device included.
    return stat(native->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
#endif
}

bool FileServices::CopyFile(const std::string& from, const std::string& to,
                            std::string* why) const {
    const std::optional<std::string> source = m_mapper.ToNative(from);
    if (!source) {
        return Fail(why, "Cannot find " + from);
    }
    const std::optional<std::string> target = m_mapper.ToNative(to);
    if (!target) {
        return Fail(why, "Cannot find the folder of " + to);
    }
    std::error_code error;
    const auto contents = ReadFileWithStamp(*source, error);
    if (!contents) {
        return Fail(why, "Cannot read " + from + ": " + DescribeReadError(*source, error));
    }
    // Written as a save writes: no partial target, even when killed.
    const AtomicWriteResult written = WriteFileAtomicallyLike(*target, contents->bytes, *source);
    // On failure the writer's own error becomes the reason.
    return written.ok || Fail(why, written.error);
}

} // namespace korvix
