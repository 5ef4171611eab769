/*
 * Holds the platform-neutral parts of a save: splitting paths, building and recognising temporary
 * and backup names, and wording the failures that the per-platform steps return. The public write
 * functions only forward to ReplaceAtomically, with an empty likePath except for a copy.
 * RemoveStaleTempFiles clears what killed saves left beside the target. Names made by TempName are
 * exactly those IsTempNameOf accepts, so the two must change together.
 */
#include "AtomicFile.h"

#include "AtomicFileSteps.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace korvix {

namespace atomic_detail {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// A bare name gives "." and a lone leading slash is kept, so "/x" gives "/" while "a/b" gives "a";
// on Windows either slash counts.
std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For folder "d", name "f" and pid 42 this gives "d/.f.42.N.tmp" on POSIX, N being a fresh random
// number that keeps two saves of one process apart.
std::string TempName(const std::string& folder, const std::string& name, unsigned long pid) {
    std::random_device random;
    const std::string sep =
#ifdef _WIN32
        "\\";
#else
        "/";
#endif
    return folder + sep + "." + name + "." + std::to_string(pid) + "." + std::to_string(random()) +
           ".tmp";
}

// The part between ".NAME." and ".tmp" must be two non-empty digit runs split at its first dot:
// for name "f", ".f.42.7.tmp" matches, while ".f.42.tmp" and ".f.42.x.tmp" do not; the size test
// rejects a name with no middle at all.
bool IsTempNameOf(std::string_view candidate, const std::string& name) {
    const std::string prefix = "." + name + ".";
    constexpr std::string_view suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() || !candidate.starts_with(prefix) ||
        !candidate.ends_with(suffix)) {
        return false;
    }
    const std::string_view middle =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    const auto digits = [](std::string_view s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dot != std::string_view::npos && digits(middle.substr(0, dot)) &&
           digits(middle.substr(dot + 1));
}

AtomicWriteResult Failure(const std::string& what, const std::string& why) {
    return AtomicWriteResult{false, what + ": " + why};
}

AtomicWriteResult Stale(const std::string& target) {
    AtomicWriteResult result{false, target + " changed on disk while it was being saved"};
    result.stale = true;
    return result;
}

// With no hook set, every step runs.
int Injected(const AtomicFaultHook& fault, AtomicStep step) {
    return fault ? fault(step) : 0;
}

AtomicWriteResult Refused(const std::string& target, const std::string& why) {
    return AtomicWriteResult{false, target + " cannot be saved: " + why};
}

std::string Separator() {
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

// The copy beside the target always comes first; a second place is offered only when the private
// folder already exists, and its name starts with the 16 hex digits of an FNV-1a hash of the whole
// path, so same-named files in different folders never share a copy.
std::vector<std::string> BackupPathsOf(const std::string& target) {
    std::vector<std::string> paths{target + kBackupSuffix};
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : target) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    if (const auto folder = PrivateFolder(false)) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        paths.push_back(*folder + Separator() + hex + "-" + NameOf(target) + kBackupSuffix);
    }
    return paths;
}

std::string FlushFailure(const std::string& what, const std::string& why) {
    return what + " (" + why + "): the new contents may not be on disk.";
}

std::string DescribeCommonReadError(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) {
        return "It does not exist.";
    }
    if (error == std::errc::is_a_directory) {
        return "It is a folder, not a file.";
    }
    if (error == std::errc::not_supported) {
        return "It is not a regular file.";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "Permission denied: this user may not read it.";
    }
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "Its symbolic links form a loop.";
    }
    if (error == std::errc::file_too_large) {
        // Shifting by 20 turns bytes into MiB: the 1 << 30 limit reads as 1024.
        return "It is too large to be a settings file (the limit is " +
               std::to_string(kMaxReadBytes >> 20) + " MiB).";
    }
    if (error == std::errc::illegal_byte_sequence) {
        return "It is UTF-32 text, which this tool cannot read (save it as ANSI or UTF-16).";
    }
    if (error == std::errc::not_enough_memory) {
        return "There is not enough memory to hold it.";
    }
    // Any other error falls back to the system's own wording.
    return error.message() + ".";
}

} // namespace atomic_detail

using namespace atomic_detail;
// Searches the folder of the file the links end at, since saves create their temporaries there;
// entries matching the target's or its backup's temporary pattern go to RemoveIfAbandoned, which
// alone decides whether their writer is gone.
void RemoveStaleTempFiles(const std::string& nativePath) {
    const std::string target = FinalTarget(nativePath);
    const std::string name = NameOf(target);
    const std::string folder = FolderOf(target);
    for (const std::string& entry : NamesIn(folder)) {
        // Also the temporary files of backup copies that a killed save left half written.
        if (IsTempNameOf(entry, name) || IsTempNameOf(entry, name + kBackupSuffix)) {
            RemoveIfAbandoned(folder + Separator() + entry);
        }
    }
}

std::string LeftoverBackupText(const std::string& nativePath, const std::string& backup) {
    return "A save of " + nativePath + " did not finish: its previous contents are kept in " +
           backup + ", and the file itself may be incomplete. Compare the two, keep the right " +
           "contents in " + nativePath + ", then delete " + backup + " and try again.";
}

AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                      const std::vector<std::string_view>& pieces,
                                      const AtomicFaultHook& fault, const CommitGuard& guard) {
    return ReplaceAtomically(nativePath, pieces, fault, guard, std::string());
}

// The single string becomes one piece, so both overloads share the same path.
AtomicWriteResult WriteFileAtomically(const std::string& nativePath, const std::string& bytes,
                                      const AtomicFaultHook& fault, const CommitGuard& guard) {
    return ReplaceAtomically(nativePath, {bytes}, fault, guard, std::string());
}

// A copy runs with no fault hook and no commit guard; the non-empty likePath makes the new file
// take that file's mode and user attributes.
AtomicWriteResult WriteFileAtomicallyLike(const std::string& nativePath, const std::string& bytes,
                                          const std::string& likeNativePath) {
    return ReplaceAtomically(nativePath, {bytes}, {}, {}, likeNativePath);
}

} // namespace korvix
