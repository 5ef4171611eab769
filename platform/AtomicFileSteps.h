#pragma once

// The pieces of a save shared by the portable part and the per-platform steps; not for callers.

#include "AtomicFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvix::atomic_detail {

constexpr int kTempAttempts = 16;
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(int error);
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
std::string Separator();
// A hidden name next to the target that no other writer picks: process id and a random part.
std::string TempName(const std::string& folder, const std::string& name, unsigned long pid);
// Our temporary files for a target named NAME are .NAME.PID.RANDOM.tmp.
bool IsTempNameOf(std::string_view candidate, const std::string& name);
AtomicWriteResult Failure(const std::string& what, const std::string& why);
// The commit guard said no: nothing was written.
AtomicWriteResult Stale(const std::string& target);
AtomicWriteResult Refused(const std::string& target, const std::string& why);
int Injected(const AtomicFaultHook& fault, AtomicStep step);
// Where a save in place keeps the old contents: beside the file, or, where its folder takes no
// new file, in a private folder of this user's under a name made from the whole path.
std::vector<std::string> BackupPathsOf(const std::string& target);
std::string FlushFailure(const std::string& what, const std::string& why);
std::string DescribeCommonReadError(const std::error_code& error);

// Per platform (AtomicFile_posix.cpp, AtomicFile_win.cpp).

// The file a chain of symbolic links ends at (which need not exist yet), so that the replace
// lands on the file and not on the link.
std::string FinalTarget(const std::string& path);
// Removes a temporary file of ours whose writer is gone; leaves a live one (or anyone else's).
void RemoveIfAbandoned(const std::string& path);
// The names in a folder (empty when it cannot be listed). Where the system allows, the listing
// leaves the folder's access time alone: every save lists its folder, and recording each of
// those reads would cost a disk write of its own.
std::vector<std::string> NamesIn(const std::string& folder);
// A folder of this user's that no other user may write into or replace, for backup copies that
// cannot lie beside their file: made when asked to create it; nothing when there is no such
// folder (one of that name that is not safely ours is never used).
std::optional<std::string> PrivateFolder(bool create);
AtomicWriteResult ReplaceAtomically(const std::string& nativePath,
                                    const std::vector<std::string_view>& pieces,
                                    const AtomicFaultHook& fault, const CommitGuard& guard,
                                    const std::string& likePath);

} // namespace korvix::atomic_detail
