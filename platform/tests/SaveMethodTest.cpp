/*
 * Table-driven test of ChooseSaveMethod. Each case gives the TargetFacts of a target file and its
 * folder, the SaveMethod expected, and a piece of text the choice's reason must contain. Existing
 * starts from default facts with exists set, and With copies a set of facts and applies one lambda
 * to the copy. Each case's name becomes its test name.
 */
#include "SaveMethod.h"

#include <gtest/gtest.h>

#include <string>

namespace korvix {
namespace {

struct MethodCase {
    const char* name;
    TargetFacts facts;
    SaveMethod method;
    // An empty string matches any reason, since find of an empty string returns 0.
    const char* why; // a part of the reason
};

TargetFacts Existing() {
    TargetFacts facts;
    facts.exists = true;
    return facts;
}

// The facts arrive by value, so each case edits its own copy and Existing's result stays
// untouched.
template <class Change> TargetFacts With(TargetFacts facts, Change change) {
    change(facts);
    return facts;
}

class SaveMethodChoice : public ::testing::TestWithParam<MethodCase> {};

TEST_P(SaveMethodChoice, FollowsTheFactsOfTheFile) {
    const MethodCase& c = GetParam();
    const SaveChoice choice = ChooseSaveMethod(c.facts);
    EXPECT_EQ(choice.method, c.method);
    // Streaming the full reason shows what was chosen instead when the expected text is missing.
    EXPECT_NE(choice.why.find(c.why), std::string::npos) << choice.why;
}

// Refusals win over every way of writing; a rename only where nothing speaks against it.
const MethodCase kCases[] = {
    {"PlainFileIsRenamedOver", Existing(), SaveMethod::Rename, ""},
    {"NewFileIsRenamedIntoPlace", TargetFacts{}, SaveMethod::Rename, ""},
    {"FolderIsRefused", With(Existing(), [](auto& f) { f.notRegular = "a folder"; }),
     SaveMethod::Refuse, "it is a folder, not a regular file"},
    {"ReadOnlyIsRefused", With(Existing(), [](auto& f) { f.readOnly = true; }), SaveMethod::Refuse,
     "read-only"},
    {"AnotherUsersFileIsRefused",
     With(Existing(), [](auto& f) { f.mayNotWrite = "this user may not write it (denied)."; }),
     SaveMethod::Refuse, "may not write"},
    {"LeftoverBackupIsRefused",
     With(Existing(), [](auto& f) { f.leftoverBackup = "/x/Halverd.ini.korvix-backup"; }),
     SaveMethod::Refuse, "/x/Halverd.ini.korvix-backup"},
    {"ReadOnlyHardLinkIsRefusedNotWrittenInPlace",
     With(Existing(),
          [](auto& f) {
              // Read-only together with a second link is refused, not written in place, so the
              // read-only refusal outranks the in-place choice that hard links alone lead to.
              f.readOnly = true;
              f.linkCount = 2;
          }),
     SaveMethod::Refuse, "read-only"},
    {"HardLinkIsWrittenInPlace", With(Existing(), [](auto& f) { f.linkCount = 2; }),
     SaveMethod::InPlace, "hard links"},
    {"FolderWithoutNewFilesWritesInPlace",
     With(Existing(), [](auto& f) { f.folderTakesNewFile = false; }), SaveMethod::InPlace,
     "takes no new file"},
    {"NewFileInFolderWithoutNewFilesIsRefused",
     With(TargetFacts{}, [](auto& f) { f.folderTakesNewFile = false; }), SaveMethod::Refuse,
     "takes no new file"},
    {"IdentityNotCarriedWritesInPlace",
     With(Existing(), [](auto& f) { f.identityCarried = false; }), SaveMethod::InPlace,
     "owner, group, mode"},
    {"IdentityCarriedIsRenamed",
     With(Existing(),
          [](auto& f) {
              // With the folder taking new files and the identity carried, nothing speaks against
              // a rename.
              f.folderTakesNewFile = true;
              f.identityCarried = true;
          }),
     SaveMethod::Rename, ""},
};

INSTANTIATE_TEST_SUITE_P(Facts, SaveMethodChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MethodCase>& info) {
                             // Test names must be valid identifiers, which is why every case name
                             // is written without spaces.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace korvix
