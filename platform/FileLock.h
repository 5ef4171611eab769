#pragma once

#include <chrono>
#include <string>

namespace korvix {

// Serialises the saves of one file between our own processes (two windows, a window and
// korvix-ini). The host never takes it: against the host a save re-reads and merges instead.
//
// The lock is an OS lock on a sibling file "<file>.lock", not a file whose mere existence is the
// lock (as Git's index.lock): the system drops an OS lock when its holder dies, so a save killed
// midway never leaves a lock that blocks the next one. On POSIX that is flock() on the sibling,
// which its holder removes while still holding it; on Windows the sibling is opened for sole use
// and deleted when closed.
class FileLock {
public:
    enum class State {
        Held,        // we hold it
        Busy,        // another process held it for the whole wait
        Unavailable, // no sibling file can be made (a folder we may not write into): go unlocked
    };

    // Tries for at most `wait`, then gives up.
    FileLock(const std::string& nativePath, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State Status() const { return m_state; }
    const std::string& LockPath() const { return m_lockPath; }

    static std::string LockPathFor(const std::string& nativePath);

private:
    void Release();

    std::string m_lockPath;
    State m_state = State::Unavailable;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace korvix
