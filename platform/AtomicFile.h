#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvix {

// The steps of a save that the fault hook can fail. A replace by rename: CreateTemp, Write,
// Flush, Rename, FlushFolder. A write in place: Backup, Overwrite, Flush.
enum class AtomicStep { CreateTemp, Write, Flush, Rename, FlushFolder, Backup, Overwrite };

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

// The largest file a read takes in. A settings file has a few kilobytes; anything near this is
// not one, and holding it could exhaust the memory.
constexpr std::uint64_t kMaxReadBytes = std::uint64_t(1) << 30;

// Reads a whole regular file together with its stamp, without waiting on a FIFO or a device. On
// failure, error says why: no_such_file_or_directory when it is missing, is_a_directory,
// not_supported for anything else that is not a regular file, file_too_large beyond maxBytes,
// not_enough_memory, or what the system said.
std::optional<FileContents> ReadFileWithStamp(const std::string& nativePath, std::error_code& error,
                                              std::uint64_t maxBytes = kMaxReadBytes);

// Why a read of the file failed, as a sentence for the user.
std::string DescribeReadError(const std::string& nativePath, const std::error_code& error);

// Appended to the file's name for the backup copy beside it.
constexpr char kBackupSuffix[] = ".korvix-backup";

// The copy of the old contents that a save in place keeps until the new contents are on disk.
// Found outside a save, it means a save was cut short and the file may be half written: the
// path of the copy, or nothing.
std::optional<std::string> FindLeftoverBackup(const std::string& nativePath);
// What to tell the user about such a copy.
std::string LeftoverBackupText(const std::string& nativePath, const std::string& backup);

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

// Replaces the file with these bytes, writing through a symbolic link to its target.
// Refuses a target that is read-only, that this user may not write, or that is not a regular
// file. A temporary file in the same folder, flushed, renamed over the target, and the folder
// flushed: only when the new file can carry everything the old one had (owner, group, mode,
// extended attributes and ACLs, a single link). Otherwise the bytes are written over the old file
// in place, behind a backup copy of the old contents that is removed once they are on disk.
// On failure the target is untouched (or, where that cannot be, the message says where its old
// contents are) and the temporary file is gone; a failed flush is a failure.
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
