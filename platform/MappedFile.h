#pragma once

#include "AtomicFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvix {

// A whole file, mapped read-only instead of copied: a copy of a file of megabytes costs more in
// fresh memory than the reading itself. Where mapping is not available the bytes are read.
// The mapping shows the file as it is on disk, so hold one only while reading it.
class MappedFile {
public:
    // Nothing when the file cannot be opened or is a folder. readAhead maps every page at once,
    // for a file that is read through.
    static std::optional<MappedFile> Open(const std::string& nativePath, bool readAhead);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view Bytes() const { return m_bytes; }
    const FileStamp& Stamp() const { return m_stamp; }

private:
    MappedFile() = default;
    void Release();

    std::string_view m_bytes;
    bool m_mapped = false;
    std::string m_copy; // where the file was read, not mapped
    FileStamp m_stamp;
};

} // namespace korvix
