/*
 * Turns what a save knows about its target into a way to write and a reason for the user, in a
 * fixed order: first the reasons to write nothing, then a file that does not exist yet, then the
 * reasons to overwrite in place so that the old file keeps its identity. A fact that is not known
 * yet (nullopt) never refuses and never forces an in-place write; only an explicit false does.
 */
#include "SaveMethod.h"

namespace korvix {

SaveChoice ChooseSaveMethod(const TargetFacts& facts) {
    if (facts.exists) {
        if (!facts.notRegular.empty()) {
            return {SaveMethod::Refuse, "it is " + facts.notRegular + ", not a regular file."};
        }
        if (facts.readOnly) {
            return {SaveMethod::Refuse, "it is read-only."};
        }
        if (!facts.mayNotWrite.empty()) {
            return {SaveMethod::Refuse, facts.mayNotWrite};
        }
    }
    // Checked whether or not the file exists, so a leftover copy refuses even a save that would
    // create a new file.
    if (facts.leftoverBackup) {
        return {SaveMethod::Refuse,
                "a save that did not finish left a copy of it in " + *facts.leftoverBackup + "."};
    }
    if (!facts.exists) {
        if (facts.folderTakesNewFile == false) {
            return {SaveMethod::Refuse, "its folder takes no new file."};
        }
        return {SaveMethod::Rename, {}};
    }
    if (facts.linkCount != 1) {
        return {SaveMethod::InPlace, "it has other hard links, which a rename would split off."};
    }
    if (facts.folderTakesNewFile == false) {
        return {SaveMethod::InPlace,
                "its folder takes no new file, though the file may be written."};
    }
    if (facts.identityCarried == false) {
        return {SaveMethod::InPlace,
                "a new file could not be given its owner, group, mode or attributes."};
    }
    return {SaveMethod::Rename, {}};
}

} // namespace korvix
