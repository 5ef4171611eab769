#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvix {

enum class AtomicStep { CreateTemp, Write, Flush, Rename };

// Returns an errno value to make that step fail, or 0 to let it run.
using AtomicFaultHook = std::function<int(AtomicStep)>;

// Called just before the new contents replace the old (the rename, or the in-place overwrite);
// false stops the write and leaves the file untouched.
using CommitGuard = std::function<bool()>;

struct AtomicWriteResult {
    bool ok = true;
    std::string error;  // "why", for the user; empty on success
    bool stale = false; // the commit guard said no: nothing was written
};

// What tells one version of a file from another without reading it.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds where the system has them
    std::uint64_t fileId = 0;    // inode or file index: a rename over the file changes it
    bool operator==(const FileStamp&) const = default;
};

struct FileContents {
    std::string bytes;
    FileStamp stamp; // of the very file the bytes came from
};

// Reads a whole file together with its stamp. On failure, error says why (no_such_file_or_directory
// when it is missing).
std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath,
                                              std::error_code& error);

// The stamp of the file (following symbolic links); nothing when it cannot be examined.
std::optional<FileStamp> StampOf(const std::string& nativePath);

#ifndef _WIN32
// The stamp of an open file.
std::optional<FileStamp> StampOfOpenFile(int fd);
#endif

#ifdef _WIN32
// ReplaceFile can fail after it has moved the original out of the way, which leaves the new
// contents only under the temporary name: those must then take the target's place, not be
// deleted. True when, after this, the target holds them.
bool FinishInterruptedReplace(unsigned long replaceError, const std::string& temp,
                              const std::string& target);
#endif

// Replaces the file with these bytes: a temporary file in the same folder, flushed, then renamed
// over the target. Keeps the file's permissions and writes through a symbolic link to its
// target. On failure the target is untouched and the temporary file is gone.
AtomicWriteResult WriteFileAtomically(const std::string& nativePath, const std::string& bytes,
                                      const AtomicFaultHook& fault = {},
                                      const CommitGuard& guard = {});
// The same with the bytes given as consecutive pieces.
AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                      const std::vector<std::string_view>& pieces,
                                      const AtomicFaultHook& fault = {},
                                      const CommitGuard& guard = {});
// The same for a copy: the new version takes the permissions and user attributes of another file
// (where the system keeps them per file) instead of its own.
AtomicWriteResult WriteFileAtomicallyLike(const std::string& nativePath, const std::string& bytes,
                                          const std::string& likeNativePath);

// Removes what saves of this file that were killed midway left beside it: temporary files whose
// writer is gone. A save does this first; a live writer's file is left alone.
void RemoveStaleTempFiles(const std::string& nativePath);

} // namespace korvix
