// The lock of a save on Windows: the sibling opened for sole use and deleted when closed.
#include "FileLock.h"

#include <windows.h>

namespace korvix {

void FileLock::Acquire(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A link or a folder planted at the name is not ours to lock.
        const DWORD attributes = ::GetFileAttributesA(m_lockPath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            m_state = State::Unsafe;
            m_why = m_lockPath + " cannot serve as the lock of this save: it is not a regular " +
                    "file. Nothing was written; remove it if no save of this tool is running.";
            return;
        }
        // Share mode 0: a second opener is refused until we close, and closing (also by the
        // system when the process dies) deletes the file. Paths are in the ANSI code page, as
        // everywhere in this layer and in the host's own profile functions.
        const HANDLE h = ::CreateFileA(
            m_lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
            nullptr);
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
                           ::GetFileAttributesA(m_lockPath.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!busy) {
            m_state = State::Unavailable;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::Busy;
            return;
        }
        PauseBeforeRetry();
    }
}

void FileLock::Release() {
    if (m_handle) {
        ::CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
}

} // namespace korvix
