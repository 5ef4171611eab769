#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <string>

namespace korvix {

// Serialises the saves of one file between our own processes (two windows, a window and
// korvix-ini). The host never takes it: against the host a save re-reads and merges instead.
//
// The lock is an OS lock on a sibling file "<file>.lock", not a file whose mere existence is the
// lock (as Git's index.lock): the system drops an OS lock when its holder dies, so a save killed
// midway never leaves a lock that blocks the next one. The holder removes the sibling when it
// is done, unless another save is waiting on it.
//
// Waiters queue: one that does not get the lock at once says so on the sibling, and a newcomer
// that sees a queue joins it instead of taking the lock ahead of it, so a process saving in a
// loop cannot starve another. Waiters try again at short jittered intervals.
//
// The sibling is trusted only when it is a regular file of this user's, reached without a
// symbolic link; anything else there (a FIFO, a link, another user's file) is Unsafe: the save
// must fail and say so, never go on without the lock.
class FileLock {
public:
    enum class State {
        Held,        // we hold it
        Busy,        // another process held it for the whole wait
        Unavailable, // no sibling file can be made (a folder we may not write into): go unlocked
        Unsafe,      // something that is not ours stands at the sibling's name
    };

    // Tries for at most `wait`, then gives up.
    FileLock(const std::string& nativePath, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State Status() const { return m_state; }
    const std::string& LockPath() const { return m_lockPath; }
    // Why the lock is Unsafe, for the user.
    const std::string& Why() const { return m_why; }

    static std::string LockPathFor(const std::string& nativePath);

private:
    void Acquire(std::chrono::milliseconds wait);
    void Release();
    // A short pause of random length before the next try, so that waiters do not move in step.
    void PauseBeforeRetry();

    std::optional<std::minstd_rand> m_jitter; // seeded at the first pause: most saves never wait

    std::string m_lockPath;
    std::string m_why;
    State m_state = State::Unavailable;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace korvix
