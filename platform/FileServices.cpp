#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <windows.h> renames CopyFile to CopyFileA; our member keeps its own name.
#undef CopyFile
#else
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

#include "FileServices.h"

#include <optional>

namespace korvix {

namespace {

// The folder part of a native path, in a form the system accepts.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        return ".";
    }
    const bool keepSeparator = slash == 0 || (slash == 2 && path[1] == ':');
    return path.substr(0, keepSeparator ? slash + 1 : slash);
}

bool Fail(std::string* why, std::string reason) {
    if (why != nullptr) {
        *why = std::move(reason);
    }
    return false;
}

#ifdef _WIN32

std::string LastErrorText() {
    char buffer[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, GetLastError(), 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

#else

std::string ErrnoText() {
    return std::strerror(errno);
}

bool HasDotName(const std::string& nativePath) {
    const std::size_t slash = nativePath.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < nativePath.size() && nativePath[start] == '.';
}

// Wine keeps the DOS attributes a Windows program sets in this attribute, as "0x" and hex digits.
bool HasHiddenDosAttribute([[maybe_unused]] const std::string& nativePath) {
#ifdef __linux__
    char buffer[64] = {};
    const ssize_t n = getxattr(nativePath.c_str(), "user.DOSATTRIB", buffer, sizeof buffer - 1);
    if (n > 2 && buffer[0] == '0' && (buffer[1] == 'x' || buffer[1] == 'X')) {
        constexpr unsigned long kHidden = 0x2;
        constexpr unsigned long kSystem = 0x4;
        return (std::strtoul(buffer + 2, nullptr, 16) & (kHidden | kSystem)) != 0;
    }
#endif
    return false;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the open source into a new temporary file beside target; its name, or nothing (errno
// set, no temporary left) on failure.
std::optional<std::string> CopyToTemporary(int in, mode_t mode, const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = FolderOf(target) + "/." + base + ".XXXXXX";
    const int out = mkstemp(temp.data());
    if (out < 0) {
        return std::nullopt;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ok = ok && fchmod(out, mode & 07777) == 0 && fsync(out) == 0;
    const int saved = errno;
    ok = close(out) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        errno = saved;
        return std::nullopt;
    }
    return temp;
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
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(source->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Fail(why, "Cannot read " + from + ": " + LastErrorText());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Fail(why, "Cannot read " + from + ": it is a folder");
    }
    char temp[MAX_PATH] = {};
    if (GetTempFileNameA(FolderOf(*target).c_str(), "kvx", 0, temp) == 0) {
        return Fail(why, "Cannot write in the folder of " + to + ": " + LastErrorText());
    }
    if (!::CopyFileA(source->c_str(), temp, FALSE)) {
        const std::string reason = LastErrorText();
        DeleteFileA(temp);
        return Fail(why, "Cannot copy " + from + " to " + to + ": " + reason);
    }
    if (!MoveFileExA(temp, target->c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::string reason = LastErrorText();
        DeleteFileA(temp);
        return Fail(why, "Cannot write " + to + ": " + reason);
    }
    return true;
#else
    const int in = open(source->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return Fail(why, "Cannot read " + from + ": " + ErrnoText());
    }
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return Fail(why, "Cannot read " + from + ": not a file");
    }
    const std::optional<std::string> temp = CopyToTemporary(in, st.st_mode, *target);
    const std::string reason = temp ? std::string() : ErrnoText();
    close(in);
    if (!temp) {
        return Fail(why, "Cannot write " + to + ": " + reason);
    }
    if (rename(temp->c_str(), target->c_str()) != 0) {
        const std::string renameReason = ErrnoText();
        unlink(temp->c_str());
        return Fail(why, "Cannot write " + to + ": " + renameReason);
    }
    return true;
#endif
}

} // namespace korvix
