#include "FileLock.h"

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvix {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{10};

} // namespace

std::string FileLock::LockPathFor(const std::string& nativePath) {
    return nativePath + ".lock";
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

} // namespace

FileLock::FileLock(const std::string& nativePath, std::chrono::milliseconds wait)
    : m_lockPath(LockPathFor(nativePath)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::wstring path = Wide(m_lockPath);
    for (;;) {
        // Share mode 0: a second opener is refused until we close, and closing (also by the
        // system when the process dies) deletes the file.
        const HANDLE h =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = h;
            m_state = State::Held;
            return;
        }
        const DWORD error = ::GetLastError();
        // A held lock answers "sharing violation"; one being deleted by its last holder answers
        // "access denied" for a moment.
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                          (error == ERROR_ACCESS_DENIED &&
                           ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!busy) {
            m_state = State::Unavailable;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

void FileLock::Release() {
    if (m_handle) {
        ::CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
}

#else

FileLock::FileLock(const std::string& nativePath, std::chrono::milliseconds wait)
    : m_lockPath(LockPathFor(nativePath)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(m_lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // someone else's
        }
        if (fd < 0) {
            m_state = State::Unavailable;
            return;
        }
        int locked = -1;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked == 0) {
            // Its last holder may have removed the file between our open and our flock: then we
            // hold a lock nobody else can see, and must take the one now at the path.
            struct stat held;
            struct stat now;
            if (::fstat(fd, &held) == 0 && ::stat(m_lockPath.c_str(), &now) == 0 &&
                held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
                m_fd = fd;
                m_state = State::Held;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            m_state = State::Unavailable; // a file system without flock
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

void FileLock::Release() {
    if (m_fd >= 0) {
        // Removed while still held, so that a waiter that opened it sees it is gone and retries.
        ::unlink(m_lockPath.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
}

#endif

FileLock::~FileLock() {
    Release();
}

} // namespace korvix
