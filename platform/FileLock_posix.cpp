// The lock of a save on POSIX systems: byte-range locks on the sibling file. Byte 0 is the lock;
// a read lock on byte 1 is a place in the queue.
#include "FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvix {

namespace {

// Open-file-description locks belong to the open file, not to the process, so a second FileLock
// of the same process (two windows' saves on one thread, a test) conflicts as another process
// would. Elsewhere the classic locks serve: a FileLock holds its one descriptor.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

constexpr off_t kLockByte = 0;
constexpr off_t kQueueByte = 1;

// The one-byte range at byte, for a lock of type.
struct flock ByteRange(short type, off_t byte) {
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

bool SetLock(int fd, short type, off_t byte) {
    struct flock range = ByteRange(type, byte);
    int result = -1;
    while ((result = ::fcntl(fd, kSetLock, &range)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// Whether another open file holds a place in the queue.
bool OthersQueued(int fd) {
    struct flock range = ByteRange(F_WRLCK, kQueueByte);
    return ::fcntl(fd, kGetLock, &range) == 0 && range.l_type != F_UNLCK;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the path still names the open file: its last holder may have removed it meanwhile.
bool StillAtPath(int fd, const std::string& path) {
    struct stat held;
    struct stat now;
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && SameFile(held, now);
}

std::string Describe(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISREG(st.st_mode)) {
        return "it is not a regular file";
    }
    if (st.st_uid != ::geteuid()) {
        return "it belongs to another user";
    }
    return {};
}

} // namespace

void FileLock::Acquire(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const auto unsafe = [&](const std::string& why) {
        m_state = State::Unsafe;
        m_why = m_lockPath + " cannot serve as the lock of this save: " + why +
                ". Nothing was written; remove it if no save of this tool is running.";
    };
    int fd = -1;
    bool queued = false;
    bool behind = false;
    for (;;) {
        if (fd < 0) {
            // O_NONBLOCK: a FIFO planted at the name must not hold the save up.
            fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                        0600);
            if (fd < 0) {
                const int error = errno;
                struct stat st;
                if (::lstat(m_lockPath.c_str(), &st) == 0) {
                    const std::string why = Describe(st);
                    unsafe(why.empty() ? std::strerror(error) : why);
                } else {
                    m_state = State::Unavailable; // a folder that takes no new file
                }
                return;
            }
            struct stat st;
            const std::string why =
                ::fstat(fd, &st) == 0 ? Describe(st) : std::string(std::strerror(errno));
            if (!why.empty()) {
                unsafe(why);
                ::close(fd);
                return;
            }
            // A newcomer stands behind those already waiting.
            queued = false;
            if (OthersQueued(fd)) {
                if (!SetLock(fd, F_RDLCK, kQueueByte)) {
                    ::close(fd);
                    m_state = State::Unavailable; // a file system without byte-range locks
                    return;
                }
                queued = true;
                behind = true;
            }
        }
        // One that joined a queue lets those ahead of it try first.
        const bool mayTry = !behind;
        behind = false;
        if (mayTry && SetLock(fd, F_WRLCK, kLockByte)) {
            if (!StillAtPath(fd, m_lockPath)) {
                ::close(fd);
                fd = -1;
                continue;
            }
            SetLock(fd, F_UNLCK, kQueueByte);
            m_fd = fd;
            m_state = State::Held;
            return;
        }
        if (mayTry && errno != EAGAIN && errno != EACCES) {
            ::close(fd);
            m_state = State::Unavailable; // a file system without byte-range locks
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            m_state = State::Busy;
            return;
        }
        if (!queued) {
            queued = SetLock(fd, F_RDLCK, kQueueByte);
        }
        PauseBeforeRetry();
        if (!StillAtPath(fd, m_lockPath)) {
            ::close(fd); // removed by its last holder: the next lock is at a new file
            fd = -1;
        }
    }
}

void FileLock::Release() {
    if (m_fd >= 0) {
        // Removed while still held, so that a newcomer that opened it sees it is gone; kept
        // while others wait on it, so that they get it in turn.
        if (!OthersQueued(m_fd)) {
            ::unlink(m_lockPath.c_str());
        }
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace korvix
