/*
 * Reads a file so that the bytes returned come from one version of it. ReadStable takes a stamp
 * with each read and compares it with a fresh StampOf. It accepts the read when the stamp is
 * already older than the two-second grain at read time, or else when StillHolds reopens the file
 * and finds the same stamp and the same bytes. HoldsBytes is the POSIX comparison behind that
 * check.
 */
#include "StableRead.h"

#include <chrono>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvix {

namespace {

constexpr std::int64_t kStampGrainNs = 2'000'000'000;
constexpr int kReadAttempts = 5;

} // namespace

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool StampIsConclusiveAt(const FileStamp& stamp, std::int64_t readAtNs) {
    // The test is strictly older than the grain: a file modified at 10.0 s and read at 12.0 s is
    // not yet conclusive, but read at 12.1 s it is.
    return stamp.modifiedNs + kStampGrainNs < readAtNs;
}

#ifndef _WIN32
std::optional<std::string> ReadOpenFile(int fd) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(buffer, std::size_t(n));
        at += n;
    }
}

bool HoldsBytes(int fd, std::string_view expected) {
    char block[65536];
    for (std::size_t at = 0;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return at == expected.size();
        }
        const auto got = static_cast<std::size_t>(n);
        // Written as expected.size() - at so that a file longer than expected fails without
        // computing at + got; at never passes expected.size() here.
        if (got > expected.size() - at || std::memcmp(block, expected.data() + at, got) != 0) {
            return false;
        }
        at += got;
    }
}
#endif

bool StillHolds(const std::string& nativePath, const FileStamp& stamp, std::string_view expected) {
#ifndef _WIN32
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const auto now = StampOfOpenFile(fd);
    const bool same = now && *now == stamp && HoldsBytes(fd, expected);
    ::close(fd);
    return same;
#else
    std::error_code error;
    const auto again = ReadFileWithStamp(nativePath, error);
    return again && again->stamp == stamp && again->bytes == expected;
#endif
}

std::optional<StableContents> ReadStable(const std::string& nativePath, std::error_code& error,
                                         const std::function<void()>& afterRead) {
    StableContents read;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (attempt > 0) {
            // Backs off 5, 10, 15 and 20 ms before the second to fifth tries.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        }
        read.readAtNs = NowNs();
        auto contents = ReadFileWithStamp(nativePath, error);
        // A failed read returns at once with the error ReadFileWithStamp set; only a file that
        // will not settle uses up the attempts.
        if (!contents) {
            return std::nullopt;
        }
        if (afterRead) {
            afterRead();
        }
        const auto after = StampOf(nativePath);
        // A stamp that moved during the read means the bytes may be torn.
        if (!after || !(*after == contents->stamp)) {
            continue;
        }
        if (StampIsConclusiveAt(contents->stamp, read.readAtNs) ||
            StillHolds(nativePath, contents->stamp, contents->bytes)) {
            read.contents = std::move(*contents);
            return read;
        }
    }
    error = std::make_error_code(std::errc::device_or_resource_busy);
    return std::nullopt;
}

} // namespace korvix
