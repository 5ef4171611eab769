#pragma once

#include "AtomicFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvix {

// A whole regular file, read into memory of its own: unlike a mapping of the file, it stays
// whole when another program shrinks or rewrites the file (a mapping then kills the process with
// SIGBUS). Large files go into huge pages where the system has them: at start-up, fresh memory
// page by page costs more than the reading itself.
class FileSnapshot {
public:
    // Nothing when the file cannot be read or is not a regular file. A copy that changed while
    // it was read is read again.
    static std::optional<FileSnapshot> Read(const std::string& nativePath);

    FileSnapshot(FileSnapshot&& other) noexcept;
    FileSnapshot& operator=(FileSnapshot&& other) noexcept;
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;
    ~FileSnapshot();

    std::string_view Bytes() const { return m_bytes; }
    const FileStamp& Stamp() const { return m_stamp; }

private:
    FileSnapshot() = default;
    void Release();

    std::string_view m_bytes;
    void* m_block = nullptr; // our own mapping, where the bytes are not in m_copy
    std::size_t m_blockSize = 0;
    std::string m_copy;
    FileStamp m_stamp;
};

} // namespace korvix
