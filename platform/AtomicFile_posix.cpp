// The steps of a save on POSIX systems.
#include "AtomicFile.h"

#include "AtomicFileSteps.h"
#include "SaveMethod.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace korvix {

using namespace atomic_detail;

namespace {

FileStamp StampFromStat(const struct stat& st) {
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.fileId = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

} // namespace

std::string atomic_detail::FinalTarget(const std::string& path) {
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

namespace {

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

// What the file's own metadata says about writing it.
void FillFacts(const std::string& target, const struct stat& st, TargetFacts& facts) {
    if (!S_ISREG(st.st_mode)) {
        facts.notRegular = KindOf(st.st_mode);
        return;
    }
    facts.readOnly = (st.st_mode & 0222) == 0;
    facts.linkCount = static_cast<unsigned long>(st.st_nlink);
    // The owner, group and others bits are not the whole answer (ACLs, a read-only mount), and
    // root passes any of them: ask the system as well.
    if (!facts.readOnly && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        facts.mayNotWrite = errno == EROFS
                                ? "it lies on a read-only file system."
                                : "this user may not write it (" + ErrnoText(errno) + ").";
    }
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

} // namespace

void atomic_detail::RemoveIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Only a file of this user's: in a folder others write into, theirs are not ours to judge.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

std::vector<std::string> atomic_detail::NamesIn(const std::string& folder) {
    int fd = -1;
#ifdef O_NOATIME
    // Allowed only on folders of our own (or with the right to act as their owner).
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME);
#endif
    if (fd < 0) {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir); // closes fd too
    return names;
}

namespace {

// A folder that is this user's alone: a real folder (no link), owned by us, closed to others.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

// The user's cache folder keeps a copy through a reboot, which may empty the temporary folder;
// the temporary folder serves a user without a usable home.
std::optional<std::string> atomic_detail::PrivateFolder(bool create) {
    std::vector<std::string> candidates;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        candidates.push_back(std::string(cache) + "/korvix");
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        candidates.push_back(std::string(home) + "/.cache/korvix");
    }
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) {
        candidates.push_back(temp.string() + "/korvix-" + std::to_string(::geteuid()));
    }
    for (const std::string& folder : candidates) {
        if (create) {
            // The parent of ~/.cache/korvix may be missing on a new account.
            const std::string parent = FolderOf(folder);
            if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
                continue;
            }
            ::mkdir(folder.c_str(), 0700);
        }
        if (IsPrivateFolder(folder)) {
            return folder;
        }
    }
    return std::nullopt;
}

namespace {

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
    for (std::size_t place = 0;; ++place) {
        if (place == 1) {
            PrivateFolder(true); // made only when the file's own folder took no copy
        }
        const std::vector<std::string> places = BackupPathsOf(target);
        if (place >= places.size()) {
            break;
        }
        const std::string& backup = places[place];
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
        // Only a regular file of this user's is a copy of ours; anything else at the name, put
        // there by another user, must not hold every save up.
        struct stat st;
        if (::lstat(backup.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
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

AtomicWriteResult atomic_detail::ReplaceAtomically(const std::string& nativePath,
                                                   const std::vector<std::string_view>& pieces,
                                                   const AtomicFaultHook& fault,
                                                   const CommitGuard& guard,
                                                   const std::string& likePath) {
    const std::string target = FinalTarget(nativePath);
    const std::string folder = FolderOf(target);
    struct stat current;
    TargetFacts facts;
    facts.exists = ::stat(target.c_str(), &current) == 0;
    if (!facts.exists && errno != ENOENT) {
        return Refused(target, ErrnoText(errno) + ".");
    }
    if (facts.exists) {
        FillFacts(target, current, facts);
    }
    facts.leftoverBackup = FindLeftoverBackup(target);
    const SaveChoice first = ChooseSaveMethod(facts);
    if (first.method == SaveMethod::Refuse) {
        return facts.leftoverBackup
                   ? AtomicWriteResult{false, LeftoverBackupText(target, *facts.leftoverBackup)}
                   : Refused(target, first.why);
    }
    struct stat like;
    const bool copying = !likePath.empty();
    const bool hasLike = copying ? ::stat(likePath.c_str(), &like) == 0 : facts.exists;
    if (!copying) {
        like = current;
    }

    RemoveStaleTempFiles(target);
    if (first.method == SaveMethod::InPlace) {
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
        facts.folderTakesNewFile = !(error == EACCES || error == EPERM || error == EROFS);
        if (ChooseSaveMethod(facts).method == SaveMethod::InPlace) {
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
    if (facts.exists && !copying) {
        const int old = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        facts.identityCarried = old >= 0 && CarryIdentity(old, current, fd);
        if (old >= 0) {
            ::close(old);
        }
        if (ChooseSaveMethod(facts).method == SaveMethod::InPlace) {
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

} // namespace korvix
