/*
 * Opens a whole file read-only and exposes its bytes through one view and the stamp of the open
 * file: on POSIX the view is a private mapping, on Windows it points into a string that holds the
 * file's bytes. The move operations keep that view consistent, since a mapped view moves with its
 * pages while a copied view must be pointed again at the moved string. Release unmaps only when
 * the view is a mapping.
 */
#include "MappedFile.h"

#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvix {

#ifndef _WIN32

std::optional<MappedFile> MappedFile::Open(const std::string& nativePath, bool readAhead) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st;
    // The stamp comes from the open descriptor, so it describes the same file that is then mapped,
    // even if the path is replaced meanwhile.
    const auto stamp = StampOfOpenFile(fd);
    if (!stamp || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    MappedFile file;
    file.m_stamp = *stamp;
    // An empty file is not mapped, because mmap rejects a zero length; it yields an empty view
    // with m_mapped false.
    if (st.st_size > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= readAhead ? MAP_POPULATE : 0;
#else
        (void)readAhead;
#endif
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        void* data = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            return std::nullopt;
        }
        file.m_bytes = std::string_view(static_cast<const char*>(data), size);
        file.m_mapped = true;
    }
    ::close(fd); // the mapping stays valid without it
    return file;
}

void MappedFile::Release() {
    if (m_mapped) {
        ::munmap(const_cast<char*>(m_bytes.data()), m_bytes.size());
    }
}

#else // _WIN32

std::optional<MappedFile> MappedFile::Open(const std::string& nativePath, bool) {
    std::error_code error;
    auto contents = ReadFileWithStamp(nativePath, error);
    if (!contents) {
        return std::nullopt;
    }
    MappedFile file;
    file.m_copy = std::move(contents->bytes);
    file.m_bytes = file.m_copy;
    file.m_stamp = contents->stamp;
    return file;
}

void MappedFile::Release() {}

#endif

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, {})), m_mapped(std::exchange(other.m_mapped, false)),
      m_copy(std::move(other.m_copy)), m_stamp(other.m_stamp) {
    // A copied file's view pointed into other's string, so it is pointed again at this object's
    // own copy.
    if (!m_mapped) {
        m_bytes = m_copy;
    }
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // Unmaps this object's old mapping first, so taking over other's view leaks no pages.
        Release();
        m_bytes = std::exchange(other.m_bytes, {});
        m_mapped = std::exchange(other.m_mapped, false);
        m_copy = std::move(other.m_copy);
        m_stamp = other.m_stamp;
        if (!m_mapped) {
            m_bytes = m_copy;
        }
    }
    return *this;
}

MappedFile::~MappedFile() {
    Release();
}

} // namespace korvix
