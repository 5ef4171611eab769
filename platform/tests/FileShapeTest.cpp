/*
 * Passes two INI texts, the file as the load read it and as the save finds it, through IniDocument
 * and FileShape::Of, and checks the verdict that JudgeCurrentFile gives. Merge is expected when
 * the current file still looks like an edited version of the loaded one. Torn is expected when it
 * is empty or cut short, and Settle when one of its sections has gone. The cases show that losing
 * the save's own keys turns a cut at a line break into Torn.
 */
#include "FileShape.h"
#include "IniDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace korvix {
namespace {

struct ShapeCase {
    const char* name;
    const char* loaded; // the file as the load read it
    const char* now;    // the file as the save finds it
    // Passed straight to the judge. Only the case cut at a line break sets it.
    bool lostOwnKeys;
    CurrentFileVerdict verdict;
};

class FileShapeVerdict : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(FileShapeVerdict, TellsAHostsRewriteFromItsChanges) {
    const ShapeCase& c = GetParam();
    // Both texts go through the same parse, so the verdict depends only on FileShape's summary of
    // each.
    const IniDocument loaded{std::string(c.loaded)};
    const IniDocument now{std::string(c.now)};
    EXPECT_EQ(JudgeCurrentFile(FileShape::Of(loaded), FileShape::Of(now), c.lostOwnKeys),
              c.verdict);
}

// A two-section CRLF file that most cases start from.
constexpr const char* kFile = "[Gui]\r\nBlack=0 0 0\r\n[Window]\r\nLeft=10\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FileShapeVerdict,
    ::testing::Values(
        ShapeCase{"Unchanged", kFile, kFile, false, CurrentFileVerdict::Merge},
        ShapeCase{"HostAddedASection", kFile,
                  "[Gui]\r\nBlack=0 0 0\r\n[Window]\r\nLeft=10\r\n[HostLog]\r\na=1\r\n", false,
                  CurrentFileVerdict::Merge},
        ShapeCase{"HostChangedAValue", kFile, "[Gui]\r\nBlack=0 0 0\r\n[Window]\r\nLeft=99\r\n",
                  false, CurrentFileVerdict::Merge},
        ShapeCase{"SectionNamesInOtherCase", kFile,
                  "[gui]\r\nBlack=0 0 0\r\n[WINDOW]\r\nLeft=10\r\n", false,
                  CurrentFileVerdict::Merge},
        ShapeCase{"EmptiedForARewrite", kFile, "", false, CurrentFileVerdict::Torn},
        ShapeCase{"CutMidLine", kFile, "[Gui]\r\nBlack=0 0 0\r\n[Window]\r\nLe", false,
                  CurrentFileVerdict::Torn},
        ShapeCase{"CutAtALineLosingOwnKeys", kFile, "[Gui]\r\n", true, CurrentFileVerdict::Torn},
        ShapeCase{"LostAHostSection", kFile, "[Gui]\r\nBlack=0 0 0\r\n", false,
                  CurrentFileVerdict::Settle},
        ShapeCase{"WasEmptyAndStill", "", "", false, CurrentFileVerdict::Merge},
        ShapeCase{"NeverEndedWithALineBreak", "[Gui]\r\nBlack=0 0 0", "[Gui]\r\nBlack=1 1 1", false,
                  CurrentFileVerdict::Merge}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvix
