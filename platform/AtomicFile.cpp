#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace korvix {

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name next to the target that no other writer picks: process id and a random part.
std::string TempName(const std::string& folder, const std::string& name, unsigned long pid) {
    std::random_device random;
    const std::string sep =
#ifdef _WIN32
        "\\";
#else
        "/";
#endif
    return folder + sep + "." + name + "." + std::to_string(pid) + "." + std::to_string(random()) +
           ".tmp";
}

// Our temporary files for a target named NAME are .NAME.PID.RANDOM.tmp.
bool IsTempNameOf(std::string_view candidate, const std::string& name) {
    const std::string prefix = "." + name + ".";
    constexpr std::string_view suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() || !candidate.starts_with(prefix) ||
        !candidate.ends_with(suffix)) {
        return false;
    }
    const std::string_view middle =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dot != std::string_view::npos && digits(middle.substr(0, dot)) &&
           digits(middle.substr(dot + 1));
}

AtomicWriteResult Failure(const std::string& what, const std::string& why) {
    return AtomicWriteResult{false, what + ": " + why};
}

// The commit guard said no: nothing was written.
AtomicWriteResult Stale(const std::string& target) {
    AtomicWriteResult result{false, target + " changed on disk while it was being saved"};
    result.stale = true;
    return result;
}

int Injected(const AtomicFaultHook& fault, AtomicStep step) {
    return fault ? fault(step) : 0;
}

constexpr int kTempAttempts = 16;
constexpr int kMaxLinkHops = 40;

} // namespace

#ifndef _WIN32

namespace {

FileStamp StampFromStat(const struct stat& st) {
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.fileId = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

// The file a chain of symbolic links ends at (which need not exist yet), so that the rename
// replaces the file and not the link.
std::string FinalTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            return current;
        }
        link.resize(static_cast<std::size_t>(n));
        current = (!link.empty() && link.front() == '/') ? link : FolderOf(current) + "/" + link;
    }
    return current; // a loop: the steps below fail on it with ELOOP
}

// One writev for all the pieces, as far as the system takes them at once.
int WriteAll(int fd, const std::vector<std::string_view>& pieces) {
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) {
            parts.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
        }
    }
    std::size_t first = 0;
    while (first < parts.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
        const ssize_t n = ::writev(fd, parts.data() + first, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        std::size_t written = static_cast<std::size_t>(n);
        while (first < parts.size() && written >= parts[first].iov_len) {
            written -= parts[first].iov_len;
            ++first;
        }
        if (written > 0) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + written;
            parts[first].iov_len -= written;
        }
    }
    return 0;
}

// The file's user attributes go to its new version too: Wine keeps a file's DOS attributes
// (hidden, system, read-only) in user.DOSATTRIB, as Windows keeps them through a replace.
// Where a file system has none, there is nothing to keep.
void CopyUserAttributes([[maybe_unused]] const std::string& from, [[maybe_unused]] int to) {
#ifdef __linux__
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) {
        return;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = ::listxattr(from.c_str(), names.data(), names.size());
    if (listed <= 0) {
        return;
    }
    names.resize(static_cast<std::size_t>(listed));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (!name.starts_with("user.")) {
            continue; // the others belong to the system and its security modules
        }
        const ssize_t length = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (length < 0) {
            continue;
        }
        std::string value(static_cast<std::size_t>(length), '\0');
        const ssize_t got = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
        }
    }
#endif
}

// A writer holds a lock on its temporary file for as long as it lives, so a file that can be
// locked belongs to a save that was killed.
void RemoveIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

} // namespace

std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath,
                                              std::error_code& error) {
    error.clear();
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    FileContents contents;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = std::error_code(errno, std::generic_category());
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        ::close(fd);
        return std::nullopt;
    }
    contents.stamp = StampFromStat(st);
    contents.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    char more[4096]; // a file that grew since fstat: read on into this, not into a bigger copy
    for (;;) {
        const bool full = done == contents.bytes.size();
        const ssize_t n =
            full ? ::read(fd, more, sizeof more)
                 : ::read(fd, contents.bytes.data() + done, contents.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::error_code(errno, std::generic_category());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        if (full) {
            contents.bytes.append(more, static_cast<std::size_t>(n));
        }
        done += static_cast<std::size_t>(n);
    }
    contents.bytes.resize(done);
    ::close(fd);
    return contents;
}

std::optional<FileStamp> StampOf(const std::string& nativePath) {
    struct stat st;
    if (::stat(nativePath.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return StampFromStat(st);
}

std::optional<FileStamp> StampOfOpenFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return StampFromStat(st);
}

static AtomicWriteResult ReplaceAtomically(const std::string& nativePath,
                                           const std::vector<std::string_view>& pieces,
                                           const AtomicFaultHook& fault, const CommitGuard& guard,
                                           const std::string& likePath) {
    const std::string target = FinalTarget(nativePath);
    const std::string folder = FolderOf(target);
    const std::string& like = likePath.empty() ? target : likePath;
    struct stat original;
    const bool exists = ::stat(like.c_str(), &original) == 0;

    RemoveStaleTempFiles(target);

    std::string temp;
    int fd = -1;
    int error = Injected(fault, AtomicStep::CreateTemp);
    for (int attempt = 0; error == 0 && fd < 0 && attempt < kTempAttempts; ++attempt) {
        temp = TempName(folder, NameOf(target), static_cast<unsigned long>(::getpid()));
        // 0666 lets the umask decide for a new file, as any other program's save would.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = errno;
        }
    }
    if (fd < 0) {
        return Failure("Cannot create a temporary file in " + folder,
                       ErrnoText(error ? error : EEXIST));
    }
    // Marks the file as in use for RemoveStaleTempFiles; where locks are not supported, nothing
    // can lock it there either, and it is left alone.
    ::flock(fd, LOCK_EX | LOCK_NB);

    const auto abandon = [&](const std::string& what, int why) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return Failure(what, ErrnoText(why));
    };

    error = Injected(fault, AtomicStep::Write);
    if (error == 0) {
        error = WriteAll(fd, pieces);
    }
    if (error == 0 && exists) {
        // Owner first: a change of owner may clear the set-id bits that the mode then restores.
        if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, original.st_uid, original.st_gid);
        }
        if (::fchmod(fd, original.st_mode & 07777) != 0) {
            error = errno;
        }
        CopyUserAttributes(like, fd);
    }
    if (error != 0) {
        return abandon("Cannot write the new contents of " + target, error);
    }

    error = Injected(fault, AtomicStep::Flush);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        return abandon("Cannot flush the new contents of " + target + " to disk", error);
    }

    if (guard && !guard()) {
        abandon(std::string(), 0);
        return Stale(target);
    }

    // Renamed while still open, so that the lock guards the temporary name until it is gone.
    error = Injected(fault, AtomicStep::Rename);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        return abandon("Cannot replace " + target, error);
    }
    ::close(fd); // fsync has reported any write error already

    // Make the rename itself durable. The file is already replaced, so a failure here is no
    // reason to report the save as failed.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

#else // _WIN32

namespace {

std::string LastErrorText(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

FileStamp StampFromInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStamp stamp;
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // FILETIME counts 100-nanosecond steps.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    stamp.modifiedNs = static_cast<std::int64_t>(ticks) * 100;
    stamp.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return stamp;
}

bool WriteBlock(HANDLE h, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!::WriteFile(h, data + done, want, &n, nullptr)) {
            return false;
        }
        done += n;
    }
    return true;
}

// Small pieces are gathered into blocks, so that a few edits do not cost a call each.
bool WriteAll(HANDLE h, const std::vector<std::string_view>& pieces) {
    constexpr std::size_t kBlock = 64 * 1024;
    std::string block;
    for (const std::string_view piece : pieces) {
        if (block.size() + piece.size() > kBlock) {
            if (!WriteBlock(h, block.data(), block.size())) {
                return false;
            }
            block.clear();
        }
        if (piece.size() >= kBlock) {
            if (!WriteBlock(h, piece.data(), piece.size())) {
                return false;
            }
        } else {
            block.append(piece);
        }
    }
    return WriteBlock(h, block.data(), block.size());
}

// A writer keeps its temporary file open without sharing, so only a file whose writer is gone
// can be deleted.
void RemoveIfAbandoned(const std::string& path) {
    ::DeleteFileA(path.c_str());
}

HANDLE OpenForReading(const std::string& path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A missing file or folder is reported as the portable code, so that callers can tell it apart.
std::error_code LastError() {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return std::error_code(static_cast<int>(error), std::system_category());
}

// The file a symbolic link leads to, so that the replace lands there and not on the link.
std::string FinalTarget(const std::string& path) {
    const HANDLE h = OpenForReading(path);
    if (h == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::string result = path;
    char buffer[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer,
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n > 0 && n < sizeof buffer) {
        result.assign(buffer, n);
        if (result.rfind("\\\\?\\UNC\\", 0) == 0) {
            result = "\\\\" + result.substr(8);
        } else if (result.rfind("\\\\?\\", 0) == 0) {
            result = result.substr(4);
        }
    }
    ::CloseHandle(h);
    return result;
}

} // namespace

std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath,
                                              std::error_code& error) {
    error.clear();
    const HANDLE h = OpenForReading(nativePath);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastError();
        return std::nullopt;
    }
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) {
        error = LastError();
        ::CloseHandle(h);
        return std::nullopt;
    }
    contents.stamp = StampFromInfo(info);
    contents.bytes.resize(static_cast<std::size_t>(contents.stamp.size));
    std::size_t done = 0;
    char more[4096]; // a file that grew since the size was taken
    for (;;) {
        const bool full = done == contents.bytes.size();
        DWORD n = 0;
        const DWORD want =
            full
                ? DWORD(sizeof more)
                : static_cast<DWORD>(std::min<std::size_t>(contents.bytes.size() - done, 1u << 30));
        if (!::ReadFile(h, full ? more : contents.bytes.data() + done, want, &n, nullptr)) {
            error = LastError();
            ::CloseHandle(h);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        if (full) {
            contents.bytes.append(more, n);
        }
        done += n;
    }
    contents.bytes.resize(done);
    ::CloseHandle(h);
    return contents;
}

std::optional<FileStamp> StampOf(const std::string& nativePath) {
    const HANDLE h = OpenForReading(nativePath);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok) {
        return std::nullopt;
    }
    return StampFromInfo(info);
}

// The replace keeps the target's own attributes; a new file takes the folder's defaults.
static AtomicWriteResult ReplaceAtomically(const std::string& nativePath,
                                           const std::vector<std::string_view>& pieces,
                                           const AtomicFaultHook& fault, const CommitGuard& guard,
                                           const std::string&) {
    const std::string target = FinalTarget(nativePath);
    const std::string folder = FolderOf(target);
    const DWORD attributes = ::GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;

    RemoveStaleTempFiles(target);

    std::string temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    int injected = Injected(fault, AtomicStep::CreateTemp);
    DWORD error = 0;
    for (int attempt = 0;
         injected == 0 && error == 0 && h == INVALID_HANDLE_VALUE && attempt < kTempAttempts;
         ++attempt) {
        temp = TempName(folder, NameOf(target), ::GetCurrentProcessId());
        h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            error = ::GetLastError();
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        return Failure("Cannot create a temporary file in " + folder,
                       injected ? ErrnoText(injected)
                                : LastErrorText(error ? error : ERROR_FILE_EXISTS));
    }

    const auto abandon = [&](const std::string& what, const std::string& why) {
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
        ::DeleteFileA(temp.c_str());
        return Failure(what, why);
    };

    injected = Injected(fault, AtomicStep::Write);
    if (injected != 0) {
        return abandon("Cannot write the new contents of " + target, ErrnoText(injected));
    }
    if (!WriteAll(h, pieces)) {
        return abandon("Cannot write the new contents of " + target,
                       LastErrorText(::GetLastError()));
    }

    injected = Injected(fault, AtomicStep::Flush);
    if (injected != 0) {
        return abandon("Cannot flush the new contents of " + target + " to disk",
                       ErrnoText(injected));
    }
    if (!::FlushFileBuffers(h)) {
        return abandon("Cannot flush the new contents of " + target + " to disk",
                       LastErrorText(::GetLastError()));
    }
    ::CloseHandle(h);
    h = INVALID_HANDLE_VALUE;

    if (guard && !guard()) {
        abandon(std::string(), std::string());
        return Stale(target);
    }

    injected = Injected(fault, AtomicStep::Rename);
    if (injected != 0) {
        return abandon("Cannot replace " + target, ErrnoText(injected));
    }
    // ReplaceFile keeps the original's attributes and security descriptor.
    const bool replaced =
        exists ? ::ReplaceFileA(target.c_str(), temp.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
               : ::MoveFileExA(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        const DWORD why = ::GetLastError();
        if (exists && FinishInterruptedReplace(why, temp, target)) {
            return {};
        }
        if (why == ERROR_UNABLE_TO_MOVE_REPLACEMENT || why == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The temporary file holds the only whole copy now: keep it, and say where it is.
            return Failure("Cannot replace " + target,
                           LastErrorText(why) + " The new contents are in " + temp + ".");
        }
        return abandon("Cannot replace " + target, LastErrorText(why));
    }
    return {};
}

bool FinishInterruptedReplace(unsigned long replaceError, const std::string& temp,
                              const std::string& target) {
    // Both leave the target name free: the original is gone or under another name.
    if (replaceError != ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
        replaceError != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        return false;
    }
    return ::MoveFileExA(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#endif // _WIN32

void RemoveStaleTempFiles(const std::string& nativePath) {
    const std::string target = FinalTarget(nativePath);
    const std::string name = NameOf(target);
    std::error_code error;
    for (std::filesystem::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTempNameOf(it->path().filename().string(), name)) {
            RemoveIfAbandoned(it->path().string());
        }
    }
}

AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                      const std::vector<std::string_view>& pieces,
                                      const AtomicFaultHook& fault, const CommitGuard& guard) {
    return ReplaceAtomically(nativePath, pieces, fault, guard, std::string());
}

AtomicWriteResult WriteFileAtomically(const std::string& nativePath, const std::string& bytes,
                                      const AtomicFaultHook& fault, const CommitGuard& guard) {
    return ReplaceAtomically(nativePath, {bytes}, fault, guard, std::string());
}

AtomicWriteResult WriteFileAtomicallyLike(const std::string& nativePath, const std::string& bytes,
                                          const std::string& likeNativePath) {
    return ReplaceAtomically(nativePath, {bytes}, {}, {}, likeNativePath);
}

} // namespace korvix
