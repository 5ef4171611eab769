/*
 * Reads a whole regular file into memory the snapshot owns, and retries up to kAttempts times when
 * the file's stamp shows it changed during the read. On POSIX, files under half a huge page go
 * through ReadFileWithStamp into m_copy. Larger ones are read with pread into an anonymous private
 * mapping aligned to a huge-page boundary. m_bytes views either m_copy or that mapping, so the
 * move operations point it back at m_copy whenever there is no mapping. Release unmaps the block.
 */
#include "FileSnapshot.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvix {

namespace {

constexpr int kAttempts = 3;

#ifndef _WIN32
// 2 << 20 is 2 MiB; files under 1 MiB take the string path.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Reads size bytes at the start of fd into block; false when the file ended early or failed.
bool ReadInto(int fd, char* block, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // pread reads at an explicit offset, so the descriptor's position is never used; a return
        // of 0 means the file ended before size bytes.
        const ssize_t n = ::pread(fd, block + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
#endif

} // namespace

std::optional<FileSnapshot> FileSnapshot::Read(const std::string& nativePath) {
#ifndef _WIN32
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return std::nullopt;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) {
            ::close(fd);
            return std::nullopt;
        }
        FileSnapshot snapshot;
        // The stamp is taken before any byte is read, so the check at the end sees any change made
        // during the read.
        snapshot.m_stamp = *StampOfOpenFile(fd);
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        if (size < kHugePage / 2) {
            std::error_code error;
            ::close(fd);
            auto contents = ReadFileWithStamp(nativePath, error);
            if (!contents) {
                return std::nullopt;
            }
            snapshot.m_copy = std::move(contents->bytes);
            snapshot.m_bytes = snapshot.m_copy;
            snapshot.m_stamp = contents->stamp;
            return snapshot;
        }
        // Room for whole huge pages at a huge-page boundary.
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        // One extra huge page lets the aligned start still hold rounded bytes: for a 3 MiB file,
        // rounded is 4 MiB and the block is 6 MiB, and alignment skips less than 2 MiB.
        snapshot.m_blockSize = rounded + kHugePage;
        void* raw = ::mmap(nullptr, snapshot.m_blockSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            ::close(fd);
            return std::nullopt;
        }
        snapshot.m_block = raw;
        // Rounds raw up to the next multiple of kHugePage; the mask works because kHugePage is a
        // power of two.
        char* aligned = reinterpret_cast<char*>(
            (reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1) & ~(kHugePage - 1));
#ifdef MADV_HUGEPAGE
        ::madvise(aligned, rounded, MADV_HUGEPAGE); // a hint; without it, ordinary pages
#endif
        const bool whole = ReadInto(fd, aligned, size);
        const auto after = StampOfOpenFile(fd);
        ::close(fd);
        // On a short read or a changed stamp, the snapshot goes out of scope at the end of this
        // pass, and its destructor unmaps the block before the next try.
        if (whole && after && *after == snapshot.m_stamp) {
            snapshot.m_bytes = std::string_view(aligned, size);
            return snapshot;
        }
        // Changed while it was read: read it again, as it is now.
    }
    return std::nullopt;
#else
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::error_code error;
        auto contents = ReadFileWithStamp(nativePath, error);
        if (!contents) {
            return std::nullopt;
        }
        // On the last try the contents are kept even if the stamp moved again.
        if (StampOf(nativePath) != contents->stamp && attempt + 1 < kAttempts) {
            continue;
        }
        FileSnapshot snapshot;
        snapshot.m_copy = std::move(contents->bytes);
        snapshot.m_bytes = snapshot.m_copy;
        snapshot.m_stamp = contents->stamp;
        return snapshot;
    }
    return std::nullopt;
#endif
}

void FileSnapshot::Release() {
#ifndef _WIN32
    if (m_block != nullptr) {
        ::munmap(m_block, m_blockSize);
    }
#endif
    m_block = nullptr;
    m_blockSize = 0;
}

FileSnapshot::FileSnapshot(FileSnapshot&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, {})), m_block(std::exchange(other.m_block, nullptr)),
      m_blockSize(std::exchange(other.m_blockSize, 0)), m_copy(std::move(other.m_copy)),
      m_stamp(other.m_stamp) {
    // A view into the other object's string may not survive the move of that string, so it is
    // taken again from our own m_copy.
    if (m_block == nullptr) {
        m_bytes = m_copy;
    }
}

FileSnapshot& FileSnapshot::operator=(FileSnapshot&& other) noexcept {
    if (this != &other) {
        // Unmaps any block this object already held before it takes the other's.
        Release();
        m_bytes = std::exchange(other.m_bytes, {});
        m_block = std::exchange(other.m_block, nullptr);
        m_blockSize = std::exchange(other.m_blockSize, 0);
        m_copy = std::move(other.m_copy);
        m_stamp = other.m_stamp;
        if (m_block == nullptr) {
            m_bytes = m_copy;
        }
    }
    return *this;
}

FileSnapshot::~FileSnapshot() {
    Release();
}

} // namespace korvix
