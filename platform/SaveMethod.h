#pragma once

#include <optional>
#include <string>

namespace korvix {

// What a save knows about the file it is to replace. Some facts are known only once a step was
// tried (a temporary file made, the old file's identity given to it); until then they are
// unknown, and the choice assumes the best.
struct TargetFacts {
    bool exists = false;
    std::string notRegular;  // what it is, when it exists and is no regular file ("a folder")
    bool readOnly = false;   // no write bit in its mode, or the read-only attribute
    std::string mayNotWrite; // why this user may not write it, when the system says so
    std::optional<std::string> leftoverBackup; // a copy left by a save that did not finish
    unsigned long linkCount = 1;
    std::optional<bool> folderTakesNewFile; // a temporary file could be made beside it
    std::optional<bool> identityCarried;    // that file took the old one's owner, mode, ACLs
};

enum class SaveMethod {
    Refuse,  // write nothing
    Rename,  // a new file, flushed, renamed over the old one, the folder flushed
    InPlace, // the old file's own bytes overwritten, behind a backup copy
};

struct SaveChoice {
    SaveMethod method = SaveMethod::Rename;
    std::string why; // for the user; empty for a plain rename
    bool operator==(const SaveChoice&) const = default;
};

// The one place where a save decides how to write, and why (Vim's list of when not to rename a
// file over another is the model): a rename gives the file a new identity, so it is chosen only
// where the new file can carry everything the old one had.
SaveChoice ChooseSaveMethod(const TargetFacts& facts);

} // namespace korvix
