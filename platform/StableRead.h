#pragma once

#include "AtomicFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace korvix {

// The time now, as file times count it.
std::int64_t NowNs();

// Whether a later change of a file read at readAtNs would surely show in this stamp: the coarsest
// file times (FAT) step every two seconds, and a rewrite in place keeps size and inode.
bool StampIsConclusiveAt(const FileStamp& stamp, std::int64_t readAtNs);

// Whether the file still has this stamp and these bytes.
bool StillHolds(const std::string& nativePath, const FileStamp& stamp, std::string_view expected);

struct StableContents {
    FileContents contents;
    std::int64_t readAtNs = 0; // when its stamp was taken
};

// Reads the file until a read is one version of it: the same stamp after the read as before,
// and, where a change could hide within the stamp's grain, a second read gives the same bytes.
// A file being rewritten meanwhile gives a torn copy, which must not pass for the file. After a
// few tries: nothing, with device_or_resource_busy. afterRead runs after each read (a seam for
// tests that change the file just then).
std::optional<StableContents> ReadStable(const std::string& nativePath, std::error_code& error,
                                         const std::function<void()>& afterRead = {});

#ifndef _WIN32
// The whole contents of an open file, read from its start.
std::optional<std::string> ReadOpenFile(int fd);
// Whether the open file holds exactly these bytes, compared block by block: no second copy of a
// large file is made just to be thrown away.
bool HoldsBytes(int fd, std::string_view expected);
#endif

} // namespace korvix
