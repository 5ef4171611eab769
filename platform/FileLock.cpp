#include "FileLock.h"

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

} // namespace korvix
