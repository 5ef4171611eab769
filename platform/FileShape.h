#pragma once

#include <cstdint>
#include <vector>

namespace korvix {

class IniDocument;

// What a save remembers of the file as its load saw it, to tell the host's deliberate changes
// from a file caught while the host rewrites it (truncated, then written back whole).
struct FileShape {
    std::vector<std::uint64_t> sections; // IniDocument::SectionHashes
    bool empty = true;
    bool endsWithLineBreak = true;

    static FileShape Of(const IniDocument& document);
};

enum class CurrentFileVerdict {
    Merge,  // a file to merge into
    Torn,   // caught mid-rewrite: never a merge base; wait for the host to finish
    Settle, // lost a section of the host's: merge only once the file has held still
};

// lostOwnKeys: a key that the load read from the file and that the file no longer holds. The
// host does not drop the tool's keys; a rewrite in progress does.
CurrentFileVerdict JudgeCurrentFile(const FileShape& loaded, const FileShape& now,
                                    bool lostOwnKeys);

} // namespace korvix
