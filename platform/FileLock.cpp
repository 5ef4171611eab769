/*
 * Holds the shared part of the save lock. The constructor acquires at once and the destructor
 * releases, with each platform's file supplying Acquire and Release.
 */
#include "FileLock.h"

#include <thread>

namespace korvix {

std::string FileLock::LockPathFor(const std::string& nativePath) {
    return nativePath + ".lock";
}

FileLock::FileLock(const std::string& nativePath, std::chrono::milliseconds wait)
    : m_lockPath(LockPathFor(nativePath)) {
    Acquire(wait);
}

FileLock::~FileLock() {
    Release();
}

void FileLock::PauseBeforeRetry() {
    if (!m_jitter) {
        m_jitter.emplace(std::random_device{}());
    }
    // Each pause lasts between 0.5 and 3 milliseconds.
    std::uniform_int_distribution<int> pauseUs(500, 3000);
    std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(*m_jitter)));
}

} // namespace korvix
