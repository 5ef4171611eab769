#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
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

AtomicWriteResult Refused(const std::string& target, const std::string& why) {
    return AtomicWriteResult{false, target + " cannot be saved: " + why};
}

std::string Separator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

// Where a save in place keeps the old contents: beside the file, or, where its folder takes no
// new file, in the temporary folder under a name made from the whole path.
std::vector<std::string> BackupPathsOf(const std::string& target) {
    std::vector<std::string> paths{target + kBackupSuffix};
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : target) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        paths.push_back(temp.string() + Separator() + "korvix-" + hex + "-" + NameOf(target) +
                        kBackupSuffix);
    }
    return paths;
}

std::string FlushFailure(const std::string& what, const std::string& why) {
    return what + " (" + why + "): the new contents may not be on disk.";
}

std::string DescribeCommonReadError(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) {
        return "It does not exist.";
    }
    if (error == std::errc::is_a_directory) {
        return "It is a folder, not a file.";
    }
    if (error == std::errc::not_supported) {
        return "It is not a regular file.";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "Permission denied: this user may not read it.";
    }
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "Its symbolic links form a loop.";
    }
    if (error == std::errc::file_too_large) {
        return "It is too large to be a settings file (the limit is " +
               std::to_string(kMaxReadBytes >> 20) + " MiB).";
    }
    if (error == std::errc::not_enough_memory) {
        return "There is not enough memory to hold it.";
    }
    return error.message() + ".";
}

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

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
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

// Reads an open regular file to its end, refusing more than maxBytes. 0 or an errno value.
int ReadAll(int fd, std::uint64_t size, std::uint64_t maxBytes, std::string& bytes) {
    if (size > maxBytes) {
        return EFBIG;
    }
    try {
        // Room for a save's edits, so that the file's new bytes can take the place of the old
        // within this memory; untouched, the room costs no memory of its own.
        bytes.reserve(static_cast<std::size_t>(size + size / 64 + 4096));
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::size_t done = 0;
    char more[4096]; // a file that grew since fstat: read on into this, not into a bigger copy
    for (;;) {
        const bool full = done == bytes.size();
        const ssize_t n = full ? ::read(fd, more, sizeof more)
                               : ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            break;
        }
        if (full) {
            if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                return EFBIG;
            }
            try {
                bytes.append(more, static_cast<std::size_t>(n));
            } catch (const std::bad_alloc&) {
                return ENOMEM;
            }
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

#ifdef __linux__
// The names of a file's extended attributes; false when they cannot be listed. A file system
// without them has none.
bool AttributeNames(const std::function<ssize_t(char*, std::size_t)>& list,
                    std::vector<std::string>& names) {
    names.clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t listed = list(buffer.data(), buffer.size());
        if (listed < 0 && errno == ERANGE) {
            continue; // grew meanwhile
        }
        if (listed < 0) {
            return false;
        }
        buffer.resize(static_cast<std::size_t>(listed));
        for (std::size_t at = 0; at < buffer.size();) {
            names.emplace_back(buffer.c_str() + at);
            at += names.back().size() + 1;
        }
        return true;
    }
    return false;
}
#endif

// Gives the new file every extended attribute of the old one (ACLs, Wine's DOS attributes,
// security labels) and no other. False when that cannot be done.
bool CopyAttributes([[maybe_unused]] int from, [[maybe_unused]] int to) {
#ifdef __linux__
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames([from](char* b, std::size_t n) { return ::flistxattr(from, b, n); },
                        wanted) ||
        !AttributeNames([to](char* b, std::size_t n) { return ::flistxattr(to, b, n); }, present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false; // an ACL inherited from the folder, say, that the old file did not have
        }
    }
    for (const std::string& name : wanted) {
        const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (length < 0) {
            return false;
        }
        std::string value(static_cast<std::size_t>(length), '\0');
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return false;
        }
    }
#endif
    return true;
}

// A copy takes the mode and the user attributes of its source, and belongs to its writer.
// Wine keeps a file's DOS attributes (hidden, system, read-only) in user.DOSATTRIB.
void CopyUserAttributes([[maybe_unused]] const std::string& from, [[maybe_unused]] int to) {
#ifdef __linux__
    std::vector<std::string> names;
    AttributeNames([&from](char* b, std::size_t n) { return ::listxattr(from.c_str(), b, n); },
                   names);
    for (const std::string& name : names) {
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

// Whether the new file now carries the old one's owner, group, mode and attributes. Owner first:
// a change of owner may clear the set-id bits that the mode then restores; the attributes before
// the mode, since an ACL sets the group bits.
bool CarryIdentity(int from, const struct stat& old, int to) {
    struct stat mine;
    if (::fstat(to, &mine) != 0) {
        return false;
    }
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(to, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (!CopyAttributes(from, to) || ::fchmod(to, old.st_mode & 07777) != 0) {
        return false;
    }
    // fchmod drops a set-group-id bit silently where the group is not ours.
    return ::fstat(to, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid &&
           (mine.st_mode & 07777) == (old.st_mode & 07777);
}

// What a save must not write: nothing when it may.
std::optional<std::string> Refusal(const std::string& target, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) {
        return "it is " + KindOf(st.st_mode) + ", not a regular file.";
    }
    if ((st.st_mode & 0222) == 0) {
        return "it is read-only.";
    }
    // The owner, group and others bits are not the whole answer (ACLs, a read-only mount), and
    // root passes any of them: ask the system as well.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EROFS ? "it lies on a read-only file system."
                              : "this user may not write it (" + ErrnoText(errno) + ").";
    }
    return std::nullopt;
}

int SyncFolder(const std::string& folder, const AtomicFaultHook& fault) {
    if (const int injected = Injected(fault, AtomicStep::FlushFolder)) {
        return injected;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        // A folder we may not read cannot be flushed by us; the system flushes it in its time.
        return errno == EACCES ? 0 : errno;
    }
    int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    // Some file systems cannot flush a folder at all and say so: nothing more can be done there.
    if (error == EINVAL || error == ENOTSUP) {
        error = 0;
    }
    return error;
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

// A complete copy of the old contents under the backup name, on disk before the file is touched:
// first a locked temporary file, then linked to its name, so that the name never shows half a
// copy. The path of the copy, or the reason there is none. The copy stays open and locked in
// held while the save lasts, which tells it from one that a killed save left.
std::string MakeBackup(const std::string& target, const std::string& old,
                       const AtomicFaultHook& fault, std::string& why, int& held) {
    if (const int injected = Injected(fault, AtomicStep::Backup)) {
        why = ErrnoText(injected);
        return {};
    }
    int last = 0;
    for (const std::string& backup : BackupPathsOf(target)) {
        const std::string folder = FolderOf(backup);
        std::string temp;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < kTempAttempts; ++attempt) {
            temp = TempName(folder, NameOf(backup), static_cast<unsigned long>(::getpid()));
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (fd < 0) {
            last = errno;
            continue; // a folder that takes no new file: try the next place
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        int error = WriteAll(fd, {old});
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
        if (error == 0 && ::link(temp.c_str(), backup.c_str()) != 0) {
            error = errno;
        }
        ::unlink(temp.c_str());
        if (error == 0) {
            error = SyncFolder(folder, {});
            if (error != 0) {
                ::unlink(backup.c_str());
            }
        }
        if (error == 0) {
            held = fd;
            return backup;
        }
        ::close(fd);
        last = error;
        if (error == EEXIST) {
            break; // another save's copy: never ours to replace
        }
    }
    why = ErrnoText(last);
    return {};
}

// Writes the bytes over the file from its start and cuts it there; 0 or an errno value.
int Overwrite(int fd, const std::vector<std::string_view>& pieces) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        return errno;
    }
    off_t size = 0;
    for (const std::string_view piece : pieces) {
        size += static_cast<off_t>(piece.size());
    }
    if (const int error = WriteAll(fd, pieces)) {
        return error;
    }
    return ::ftruncate(fd, size) == 0 ? 0 : errno;
}

// The old file keeps its inode, owner, mode, attributes and links; only its bytes change. The
// backup covers the time in which the file holds part of the new contents.
AtomicWriteResult WriteInPlace(const std::string& target, const struct stat& expected,
                               const std::vector<std::string_view>& pieces,
                               const AtomicFaultHook& fault, const CommitGuard& guard) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Failure("Cannot open " + target + " for writing", ErrnoText(errno));
    }
    struct stat st;
    std::string old;
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && (st.st_dev != expected.st_dev || st.st_ino != expected.st_ino)) {
        ::close(fd);
        return Stale(target);
    }
    if (error == 0) {
        error = ReadAll(fd, static_cast<std::uint64_t>(st.st_size), kMaxReadBytes, old);
    }
    if (error != 0) {
        ::close(fd);
        return Failure("Cannot read " + target + " before writing over it", ErrnoText(error));
    }
    std::string why;
    int held = -1;
    const std::string backup = MakeBackup(target, old, fault, why, held);
    if (backup.empty()) {
        ::close(fd);
        return Failure("Cannot keep a copy of " + target + " before writing over it", why);
    }
    const auto dropBackup = [&] {
        ::unlink(backup.c_str());
        ::close(held);
    };
    if (guard && !guard()) {
        ::close(fd);
        dropBackup();
        return Stale(target);
    }

    error = Injected(fault, AtomicStep::Overwrite);
    if (error == 0) {
        error = Overwrite(fd, pieces);
    }
    bool flushing = false;
    if (error == 0) {
        flushing = true;
        error = Injected(fault, AtomicStep::Flush);
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        // Put the old contents back; the copy goes only when they are surely on disk again.
        const bool restored = Overwrite(fd, {old}) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        std::string message =
            flushing ? FlushFailure("Cannot flush the new contents of " + target + " to disk",
                                    ErrnoText(error))
                     : "Cannot write the new contents of " + target + ": " + ErrnoText(error) + ".";
        if (restored) {
            dropBackup();
            message += " The file holds its previous contents again.";
        } else {
            ::close(held);
            message += " Its previous contents are kept in " + backup + ".";
        }
        return AtomicWriteResult{false, message};
    }
    ::close(fd);
    dropBackup();
    // The removal of the copy need not be on disk: found after a crash, it is only reported.
    return {};
}

} // namespace

std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath, std::error_code& error,
                                              std::uint64_t maxBytes) {
    error.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    FileContents contents;
    struct stat st;
    int why = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (why == 0 && S_ISDIR(st.st_mode)) {
        why = EISDIR;
    } else if (why == 0 && !S_ISREG(st.st_mode)) {
        why = ENOTSUP;
    }
    if (why == 0) {
        contents.stamp = StampFromStat(st);
        why = ReadAll(fd, static_cast<std::uint64_t>(st.st_size), maxBytes, contents.bytes);
    }
    ::close(fd);
    if (why != 0) {
        error = std::error_code(why, std::generic_category());
        return std::nullopt;
    }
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

std::string DescribeReadError(const std::string& nativePath, const std::error_code& error) {
    if (error == std::errc::not_supported) {
        struct stat st;
        if (::stat(nativePath.c_str(), &st) == 0) {
            return "It is " + KindOf(st.st_mode) + ", not a regular file.";
        }
        return "It is not a regular file.";
    }
    return DescribeCommonReadError(error);
}

std::optional<std::string> FindLeftoverBackup(const std::string& nativePath) {
    const std::string target = FinalTarget(nativePath);
    for (const std::string& backup : BackupPathsOf(target)) {
        struct stat st;
        if (::lstat(backup.c_str(), &st) != 0) {
            continue;
        }
        // A save under way holds a lock on its copy; one we cannot open counts as left over.
        const int fd = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const bool live = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!live) {
            return backup;
        }
    }
    return std::nullopt;
}

static AtomicWriteResult ReplaceAtomically(const std::string& nativePath,
                                           const std::vector<std::string_view>& pieces,
                                           const AtomicFaultHook& fault, const CommitGuard& guard,
                                           const std::string& likePath) {
    const std::string target = FinalTarget(nativePath);
    const std::string folder = FolderOf(target);
    struct stat current;
    const bool exists = ::stat(target.c_str(), &current) == 0;
    if (!exists && errno != ENOENT) {
        return Refused(target, ErrnoText(errno) + ".");
    }
    if (exists) {
        if (const auto why = Refusal(target, current)) {
            return Refused(target, *why);
        }
    }
    if (const auto backup = FindLeftoverBackup(target)) {
        return AtomicWriteResult{false, LeftoverBackupText(target, *backup)};
    }
    struct stat like;
    const bool copying = !likePath.empty();
    const bool hasLike = copying ? ::stat(likePath.c_str(), &like) == 0 : exists;
    if (!copying) {
        like = current;
    }

    RemoveStaleTempFiles(target);

    // A rename would split a hard link off from the file.
    if (exists && current.st_nlink != 1) {
        return WriteInPlace(target, current, pieces, fault, guard);
    }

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
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            // A folder that takes no new file, around a file that may be written.
            return WriteInPlace(target, current, pieces, fault, guard);
        }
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
    if (error == 0 && hasLike && copying) {
        if (::fchmod(fd, like.st_mode & 07777) != 0) {
            error = errno;
        }
        CopyUserAttributes(likePath, fd);
    }
    if (error != 0) {
        return abandon("Cannot write the new contents of " + target, error);
    }
    if (exists && !copying) {
        const int old = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const bool carried = old >= 0 && CarryIdentity(old, current, fd);
        if (old >= 0) {
            ::close(old);
        }
        if (!carried) {
            abandon(std::string(), 0);
            return WriteInPlace(target, current, pieces, fault, guard);
        }
    }

    error = Injected(fault, AtomicStep::Flush);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        abandon(std::string(), 0);
        return AtomicWriteResult{
            false, FlushFailure("Cannot flush the new contents of " + target + " to disk",
                                ErrnoText(error)) +
                       " The file is unchanged."};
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

    // Until the folder is on disk, a crash can bring back the old file.
    error = SyncFolder(folder, fault);
    if (error != 0) {
        return AtomicWriteResult{
            false,
            FlushFailure("Cannot flush the folder " + folder + " to disk", ErrnoText(error))};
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

// Missing, a folder and denied are reported as the portable codes, so that callers can tell them
// apart.
std::error_code LastError() {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error == ERROR_ACCESS_DENIED) {
        return std::make_error_code(std::errc::permission_denied);
    }
    if (error == ERROR_CANT_RESOLVE_FILENAME) {
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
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

// Reads an open file from its start to its end, refusing more than maxBytes.
std::error_code ReadAll(HANDLE h, std::uint64_t size, std::uint64_t maxBytes, std::string& bytes) {
    if (size > maxBytes) {
        return std::make_error_code(std::errc::file_too_large);
    }
    try {
        // Room for a save's edits (see the other ReadAll).
        bytes.reserve(static_cast<std::size_t>(size + size / 64 + 4096));
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        char more[4096]; // a file that grew since the size was taken
        for (;;) {
            const bool full = done == bytes.size();
            DWORD n = 0;
            const DWORD want =
                full ? DWORD(sizeof more)
                     : static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            if (!::ReadFile(h, full ? more : bytes.data() + done, want, &n, nullptr)) {
                return LastError();
            }
            if (n == 0) {
                break;
            }
            if (full) {
                if (bytes.size() + n > maxBytes) {
                    return std::make_error_code(std::errc::file_too_large);
                }
                bytes.append(more, n);
            }
            done += n;
        }
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    return {};
}

// What a save must not write: nothing when it may.
std::optional<std::string> Refusal(const std::string& target, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::string("it is a folder, not a regular file.");
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return std::string("it is read-only.");
    }
    const HANDLE h = ::CreateFileA(target.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return "this user may not write it (" + LastErrorText(::GetLastError()) + ").";
    }
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    if (type != FILE_TYPE_DISK) {
        return std::string("it is a device, not a regular file.");
    }
    return std::nullopt;
}

bool Overwrite(HANDLE h, const std::vector<std::string_view>& pieces) {
    LARGE_INTEGER zero{};
    return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && WriteAll(h, pieces) &&
           ::SetEndOfFile(h);
}

// A complete copy of the old contents under the backup name, flushed before the file is
// touched: written under a temporary name and then moved to its own, so that the name never
// shows half a copy. The path of the copy, or the reason there is none.
// The copy stays open in held while the save lasts, shared for reading only, which tells it from
// one that a killed save left.
std::string MakeBackup(const std::string& target, const std::string& old,
                       const AtomicFaultHook& fault, std::string& why, HANDLE& held) {
    if (const int injected = Injected(fault, AtomicStep::Backup)) {
        why = ErrnoText(injected);
        return {};
    }
    DWORD last = 0;
    for (const std::string& backup : BackupPathsOf(target)) {
        const std::string temp =
            TempName(FolderOf(backup), NameOf(backup), ::GetCurrentProcessId());
        const HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            last = ::GetLastError();
            continue; // a folder that takes no new file: try the next place
        }
        const bool written = WriteAll(h, {old}) && ::FlushFileBuffers(h);
        DWORD error = written ? 0 : ::GetLastError();
        ::CloseHandle(h);
        if (error == 0 && !::MoveFileExA(temp.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH)) {
            error = ::GetLastError(); // without MOVEFILE_REPLACE_EXISTING: never over another copy
        }
        if (error == 0) {
            held = ::CreateFileA(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return backup;
        }
        ::DeleteFileA(temp.c_str());
        last = error;
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            break;
        }
    }
    why = LastErrorText(last);
    return {};
}

// The old file keeps its identity (security descriptor, attributes, links); only its bytes change,
// behind a backup copy of the old ones.
AtomicWriteResult WriteInPlace(const std::string& target,
                               const std::vector<std::string_view>& pieces,
                               const AtomicFaultHook& fault, const CommitGuard& guard) {
    const HANDLE h = ::CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return Failure("Cannot open " + target + " for writing", LastErrorText(::GetLastError()));
    }
    LARGE_INTEGER size{};
    std::string old;
    const std::error_code read =
        ::GetFileSizeEx(h, &size)
            ? ReadAll(h, static_cast<std::uint64_t>(size.QuadPart), kMaxReadBytes, old)
            : LastError();
    if (read) {
        ::CloseHandle(h);
        return Failure("Cannot read " + target + " before writing over it", read.message());
    }
    std::string why;
    HANDLE held = INVALID_HANDLE_VALUE;
    const std::string backup = MakeBackup(target, old, fault, why, held);
    if (backup.empty()) {
        ::CloseHandle(h);
        return Failure("Cannot keep a copy of " + target + " before writing over it", why);
    }
    const auto release = [&] {
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
    };
    const auto dropBackup = [&] {
        release();
        ::DeleteFileA(backup.c_str());
    };
    if (guard && !guard()) {
        ::CloseHandle(h);
        dropBackup();
        return Stale(target);
    }
    std::string error;
    bool flushing = false;
    if (const int injected = Injected(fault, AtomicStep::Overwrite)) {
        error = ErrnoText(injected);
    } else if (!Overwrite(h, pieces)) {
        error = LastErrorText(::GetLastError());
    } else if (const int injectedFlush = Injected(fault, AtomicStep::Flush)) {
        flushing = true;
        error = ErrnoText(injectedFlush);
    } else if (!::FlushFileBuffers(h)) {
        flushing = true;
        error = LastErrorText(::GetLastError());
    }
    if (!error.empty()) {
        const bool restored = Overwrite(h, {old}) && ::FlushFileBuffers(h);
        ::CloseHandle(h);
        std::string message =
            flushing
                ? FlushFailure("Cannot flush the new contents of " + target + " to disk", error)
                : "Cannot write the new contents of " + target + ": " + error + ".";
        if (restored) {
            dropBackup();
            message += " The file holds its previous contents again.";
        } else {
            release();
            message += " Its previous contents are kept in " + backup + ".";
        }
        return AtomicWriteResult{false, message};
    }
    ::CloseHandle(h);
    dropBackup();
    return {};
}

DWORD LinkCount(const std::string& path) {
    const HANDLE h = OpenForReading(path);
    if (h == INVALID_HANDLE_VALUE) {
        return 1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const DWORD links = ::GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
    ::CloseHandle(h);
    return links;
}

} // namespace

std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath, std::error_code& error,
                                              std::uint64_t maxBytes) {
    error.clear();
    const DWORD attributes = ::GetFileAttributesA(nativePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    const HANDLE h = OpenForReading(nativePath);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastError();
        return std::nullopt;
    }
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        error = std::make_error_code(std::errc::not_supported);
    } else if (!::GetFileInformationByHandle(h, &info)) {
        error = LastError();
    } else {
        contents.stamp = StampFromInfo(info);
        error = ReadAll(h, contents.stamp.size, maxBytes, contents.bytes);
    }
    ::CloseHandle(h);
    if (error) {
        return std::nullopt;
    }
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

std::string DescribeReadError(const std::string&, const std::error_code& error) {
    if (error == std::errc::not_supported) {
        return "It is a device, not a regular file.";
    }
    return DescribeCommonReadError(error);
}

std::optional<std::string> FindLeftoverBackup(const std::string& nativePath) {
    const std::string target = FinalTarget(nativePath);
    for (const std::string& backup : BackupPathsOf(target)) {
        if (::GetFileAttributesA(backup.c_str()) == INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        // A save under way keeps its copy open, shared for reading only: no one else may delete it.
        const HANDLE h = ::CreateFileA(backup.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool live = h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
        if (!live) {
            return backup;
        }
    }
    return std::nullopt;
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
    if (exists) {
        if (const auto why = Refusal(target, attributes)) {
            return Refused(target, *why);
        }
    }
    if (const auto backup = FindLeftoverBackup(target)) {
        return AtomicWriteResult{false, LeftoverBackupText(target, *backup)};
    }

    RemoveStaleTempFiles(target);

    // A replace would split a hard link off from the file.
    if (exists && LinkCount(target) != 1) {
        return WriteInPlace(target, pieces, fault, guard);
    }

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
        if (exists && (error == ERROR_ACCESS_DENIED || injected == EACCES)) {
            // A folder that takes no new file, around a file that may be written.
            return WriteInPlace(target, pieces, fault, guard);
        }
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
    const std::string flushError = injected != 0 ? ErrnoText(injected)
                                   : !::FlushFileBuffers(h) ? LastErrorText(::GetLastError())
                                                            : std::string();
    if (!flushError.empty()) {
        abandon(std::string(), std::string());
        return AtomicWriteResult{
            false,
            FlushFailure("Cannot flush the new contents of " + target + " to disk", flushError) +
                " The file is unchanged."};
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
    // ReplaceFile keeps the original's attributes and security descriptor; write-through makes
    // the new name durable without a flush of the folder, which Windows does not offer.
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
        const std::string entry = it->path().filename().string();
        // Also the temporary files of backup copies that a killed save left half written.
        if (IsTempNameOf(entry, name) || IsTempNameOf(entry, name + kBackupSuffix)) {
            RemoveIfAbandoned(it->path().string());
        }
    }
}

std::string LeftoverBackupText(const std::string& nativePath, const std::string& backup) {
    return "A save of " + nativePath + " did not finish: its previous contents are kept in " +
           backup + ", and the file itself may be incomplete. Compare the two, keep the right " +
           "contents in " + nativePath + ", then delete " + backup + " and try again.";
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
