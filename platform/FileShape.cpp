/*
 * Records the shape of a loaded INI document: its section hashes, whether it was empty, and
 * whether it ended with a line break. It then compares the file's current shape with the loaded
 * one to choose Torn, Settle or Merge.
 */
#include "FileShape.h"

#include "IniDocument.h"

namespace korvix {

FileShape FileShape::Of(const IniDocument& document) {
    FileShape shape;
    shape.sections = document.SectionHashes();
    shape.empty = document.Original().empty();
    shape.endsWithLineBreak = document.EndsWithLineBreak();
    return shape;
}

CurrentFileVerdict JudgeCurrentFile(const FileShape& loaded, const FileShape& now,
                                    bool lostOwnKeys) {
    // A file that lost its own keys, became empty, or lost its final line break is Torn.
    if (lostOwnKeys || (now.empty && !loaded.empty) ||
        (!now.endsWithLineBreak && loaded.endsWithLineBreak)) {
        return CurrentFileVerdict::Torn;
    }
    // When HasEverySection rejects the current sections against the loaded ones, the verdict is
    // Settle.
    if (!IniDocument::HasEverySection(now.sections, loaded.sections)) {
        return CurrentFileVerdict::Settle;
    }
    return CurrentFileVerdict::Merge;
}

} // namespace korvix
