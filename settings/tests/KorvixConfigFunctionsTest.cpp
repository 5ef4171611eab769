/*
 * Exercises LoadIniFile and SaveIniFile on real files in a scratch directory. The tests cover a
 * byte-identical round trip, the order of display calls, defaults for missing keys, how unusual
 * values are read and written back, and failed loads that leave the record untouched. They also
 * cover the three-way merge a save performs and how loads and saves behave while another thread
 * rewrites the file. FullFile builds the reference file, and WithLine and WithoutLine edit it by
 * line prefix. The fixture keeps one IniProfile, Globals record and RecordingDisplay per test, and
 * most tests load through them before saving.
 */
#include "KorvixConfigFunctions.h"
#include "AtomicFile.h"
#include "IniProfile.h"
#include "RecordingDisplay.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace korvix;
using namespace korvix::KorvixConfigFunctions;
namespace fs = std::filesystem;

namespace {

using korvix::testsupport::ReadAll;
using korvix::testsupport::WriteAll;

// A complete, well-formed host file with host sections, comments and blank lines around ours.
std::string FullFile() {
    // CRLF line ends, plus host sections before and after ours, so a byte-identical save shows
    // that foreign lines and their layout survive.
    std::string s = "; host settings\r\n[Host]\r\nWindowPos=10 20 300 400\r\n\r\n[ColorTable]\r\n";
    // Entry i holds (16i, 255-i, i): entry 3 is 48 252 3, entry 11 is 176 244 11 and entry 15 is
    // 240 240 15, the numbers the checks below expect.
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i * 16) + " " + std::to_string(255 - i) +
             " " + std::to_string(i) + "\r\n";
    }
    s += "[ColorTableIndex]\r\n";
    // Index entry i names table entry 15-i, so the index reverses the table.
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(15 - i) + "\r\n";
    }
    // Each value differs from its default (Elements 250000, not 10000), so a check can tell a
    // value that was read from one that was defaulted.
    s += "[Defaults]\r\nusername=Ann Example\r\ncompany=Example Tooling\r\nElements=250000\r\n"
         "Numsteps=750\r\nMenuSide=Right\r\nSwapMidRightMouse=1\r\nTimeMemory=12\r\n"
         "ArtificialMemoryLimit=345\r\nForegroundColor=3\r\nBackgroundColor=11\r\n"
         "HostOnly=keep me\r\n"
         "[Gui]\r\nFixedFace=200 201 202\r\nFixedShadow=0 64 128\r\nBlack=1 2 3\r\n"
         "Gray=128 128 128\r\nSelectedPanelItemText=0 0 255\r\n"
         "[Setup]\r\nFont=Arial\r\nFontSize=10.5\r\nFontWeight=700\r\n"
         "[Tail]\r\nlast=1\r\n";
    return s;
}

class SettingsFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name = "Halverd.ini") const { return m_dir.File(name); }
    std::string Make(const std::string& bytes, const std::string& name = "Halverd.ini") const {
        WriteAll(Path(name), bytes);
        return Path(name);
    }

    // Every test gets its own directory, and the one ini object is used for a test's loads and
    // saves alike.
    korvix::testsupport::ScratchDir m_dir{"korvix-settings"};
    IniProfile ini{PathMapper()};
    Globals g;
    RecordingDisplay display;
};

// Replaces the first line that starts with prefix by the given line (CRLF kept).
std::string WithLine(std::string s, const std::string& prefix, const std::string& line) {
    // Matching after "\n" anchors the prefix to a line start, so "Black" does not hit inside
    // another key. A prefix on the very first line can never match.
    const auto at = s.find("\n" + prefix);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << prefix;
        return s;
    }
    // The replaced span stops before "\r\n", so the line ending stays. A replacement containing
    // "\r\n" inserts extra lines, as the host-change test does.
    const auto end = s.find("\r\n", at + 1);
    return s.replace(at + 1, end - at - 1, line);
}

// Removes the whole line together with its CRLF, leaving no blank line behind.
std::string WithoutLine(std::string s, const std::string& prefix) {
    const auto at = s.find("\n" + prefix);
    const auto end = s.find("\n", at + 1);
    return s.erase(at + 1, end - at);
}

} // namespace

TEST_F(SettingsFile, WellFormedFileLoadsAndSavesByteIdentical) {
    const std::string original = FullFile();
    const auto path = Make(original);
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);

    EXPECT_EQ(g.ColorTable[3], (RGBColor{48, 252, 3}));
    // Index 16 lies past the sixteen entries the file lists, so it keeps its zero colour.
    EXPECT_EQ(g.ColorTable[16], (RGBColor{0, 0, 0}));
    // Index entry 0 names entry 15-0 = 15.
    EXPECT_EQ(g.ColorTableIndex[0], 15);
    EXPECT_EQ(g.UserName, "Ann Example");
    EXPECT_EQ(g.MaxElements, 250000);
    EXPECT_EQ(g.MaxSteps, 750);
    EXPECT_TRUE(g.MenuOnRight);
    EXPECT_EQ(g.SwapMouse, 1);
    EXPECT_EQ(g.TimeMemoryValue, 12);
    EXPECT_EQ(g.MemoryLimitValue, 345);
    EXPECT_EQ(g.ForegroundColorIndex, 3.0f);
    EXPECT_EQ(g.BackgroundColorIndex, 11.0f);
    EXPECT_EQ(g.FixedFaceColor, (RGBColor{200, 201, 202}));
    EXPECT_EQ(g.FontName, "Arial");
    EXPECT_DOUBLE_EQ(g.FontSizeValue, 10.5);
    EXPECT_EQ(g.FontWeightValue, 700.0f);
    EXPECT_TRUE(g.FontNameSet && g.FontSizeSet && g.FontWeightSet);
    EXPECT_EQ(g.IniPath, path);
    EXPECT_FALSE(g.IsDirty);

    // Setting the flag first proves that the save itself clears it.
    g.IsDirty = true;
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    EXPECT_FALSE(g.IsDirty);
    // No key reordered or reformatted, and the host's sections and comment are kept.
    EXPECT_EQ(ReadAll(path), original);
}

TEST_F(SettingsFile, LoadShowsEveryValueInReadingOrderThenTheStatus) {
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    const auto& c = display.calls;
    // 16 table entries, 16 index entries, 10 Defaults values, 5 Gui colours, the menu font and the
    // status line: 49 calls.
    ASSERT_EQ(c.size(), 16u + 16u + 10u + 5u + 1u + 1u);
    // Entry 0 is (0, 255, 0); Value() puts red in the low byte.
    EXPECT_EQ(c[0], "ColorTable(0," + std::to_string(RGBColor{0, 255, 0}.Value()) + ")");
    // Index entry 0 names entry 15, and shows its colour.
    EXPECT_EQ(c[16], "ColorIndex(0," + std::to_string(RGBColor{240, 240, 15}.Value()) + ")");
    // Calls 32..41 follow the key order of [Defaults]. Foreground=3 shows table entry 3's colour
    // and Background=11 shows entry 11's.
    const std::vector<std::string> defaults(c.begin() + 32, c.begin() + 42);
    EXPECT_EQ(defaults, (std::vector<std::string>{
                            "UserName(Ann Example)", "CompanyName(Example Tooling)",
                            "MaxElements(250000)", "MaxSteps(750)", "MenuSide(Right)",
                            "SwapMouse(1)", "TimeMemoryValue(12)", "MemoryLimitValue(345)",
                            "Foreground(" + std::to_string(RGBColor{48, 252, 3}.Value()) + ")",
                            "Background(" + std::to_string(RGBColor{176, 244, 11}.Value()) + ")"}));
    // Calls 42..46 are the five Gui colours, then the menu font (weight 700 shown as bold), then
    // the status last.
    EXPECT_EQ(c[42], "Gui(0," + std::to_string(RGBColor{200, 201, 202}.Value()) + ")");
    EXPECT_EQ(c[47], "MenuFont(Arial,10.500000,bold)");
    EXPECT_EQ(c[48], "Status(Editing " + path + ")");
}

TEST_F(SettingsFile, MissingKeysTakeTheirDefaultsAndAreWritten) {
    // Only the colour table is present, the one section whose absence fails a load (see the
    // failed-load cases).
    std::string s = "[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=1 2 3\r\n";
    }
    const auto path = Make(s);
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    EXPECT_EQ(g.MaxElements, 10000);
    EXPECT_EQ(g.MaxSteps, 500);
    EXPECT_EQ(g.ForegroundColorIndex, 7.0f);
    EXPECT_EQ(g.BackgroundColorIndex, 7.0f);
    EXPECT_FALSE(g.MenuOnRight);
    EXPECT_EQ(g.FixedFaceColor, (RGBColor{192, 192, 192}));
    EXPECT_EQ(g.BlackColor, (RGBColor{0, 64, 128}));
    EXPECT_EQ(g.SelectedPanelItemTextColor, (RGBColor{0, 0, 255}));
    EXPECT_DOUBLE_EQ(g.FontSizeValue, 9.5);
    EXPECT_EQ(g.FontWeightValue, 3.0f);
    EXPECT_EQ(g.FontName, "MS Sans Serif");
    EXPECT_FALSE(g.FontSizeSet || g.FontWeightSet || g.FontNameSet);
    // The status remains the last call even when every other section was missing.
    EXPECT_EQ(display.calls.back().rfind("Status(", 0), 0u);

    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    const std::string saved = ReadAll(path);
    // Missing sections are written on save with the defaults the load chose.
    EXPECT_NE(saved.find("[ColorTableIndex]\r\n0Color=0\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Defaults]\r\nusername=\r\ncompany=\r\nElements=10000\r\nNumsteps=500\r\n"
                         "MenuSide=Left\r\nSwapMidRightMouse=0\r\nTimeMemory=0\r\n"
                         "ArtificialMemoryLimit=0\r\nForegroundColor=7\r\nBackgroundColor=7\r\n"),
              std::string::npos);
    EXPECT_NE(saved.find("[Gui]\r\nFixedFace=192 192 192\r\nFixedShadow=0 64 128\r\n"
                         "Black=0 64 128\r\nGray=0 64 128\r\nSelectedPanelItemText=0 0 255\r\n"),
              std::string::npos);
    // With all three *Set flags false, no [Setup] section is created.
    EXPECT_EQ(saved.find("[Setup]"), std::string::npos) << "unset font keys stay absent";
}

// Each case replaces one line, loads, checks the record, saves, and looks for the line the save
// writes for that key.
TEST_F(SettingsFile, ValuesTheFileSpellsOtherwise) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* line;
        std::function<void(const Globals&)> check;
        const char* savedLine; // what the save writes for the key ("" = line unchanged)
    };
    const Case cases[] = {
        {"lower-case right is left", "MenuSide", "MenuSide=right",
         [](const Globals& x) { EXPECT_FALSE(x.MenuOnRight); }, "MenuSide=Left"},
        {"NF font counts as missing", "Font=", "Font=NF",
         [](const Globals& x) {
             EXPECT_EQ(x.FontName, "MS Sans Serif");
             EXPECT_FALSE(x.FontNameSet);
         },
         "Font=NF"},
        {"swap value 2 stays 2", "SwapMid", "SwapMidRightMouse=2",
         [](const Globals& x) { EXPECT_EQ(x.SwapMouse, 2); }, "SwapMidRightMouse=2"},
        {"elements below the spin range stay", "Elements", "Elements=100",
         [](const Globals& x) { EXPECT_EQ(x.MaxElements, 100); }, "Elements=100"},
        {"elements zero is written empty", "Elements", "Elements=0",
         [](const Globals& x) { EXPECT_EQ(x.MaxElements, 0); }, "Elements="},
        {"negative time memory reads as zero", "TimeMemory", "TimeMemory=-4",
         [](const Globals& x) { EXPECT_EQ(x.TimeMemoryValue, 0); }, "TimeMemory=0"},
        {"font size keeps its fraction", "FontSize", "FontSize=9.75",
         [](const Globals& x) { EXPECT_DOUBLE_EQ(x.FontSizeValue, 9.75); }, "FontSize=9.75"},
        {"font size with trailing text reads its number", "FontSize", "FontSize=12pt",
         [](const Globals& x) { EXPECT_DOUBLE_EQ(x.FontSizeValue, 12); }, "FontSize=12"},
        {"empty font size counts as missing", "FontSize",
         "FontSize=", [](const Globals& x) { EXPECT_FALSE(x.FontSizeSet); }, "FontSize="},
        {"weight 5 is regular", "FontWeight", "FontWeight=5",
         [](const Globals& x) { EXPECT_EQ(x.FontWeightValue, 5.0f); }, "FontWeight=5"},
        {"index 16 shows black", "0Color=15", "0Color=16",
         [](const Globals& x) { EXPECT_EQ(x.ColorTableIndex[0], 16); }, "0Color=16"},
        {"four colour fields save as three", "Black", "Black=1 2 3 4",
         [](const Globals& x) {
             EXPECT_EQ(x.BlackColor, (RGBColor{1, 2, 3}));
         },
         "Black=1 2 3"},
        {"quoted user name", "username", "username=\"Ann  \"",
         [](const Globals& x) { EXPECT_EQ(x.UserName, "Ann  "); }, "username=\"Ann  \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is reset to defaults each time, so a previous case's values cannot leak into
        // this one.
        Globals fresh;
        g = fresh;
        const auto path = Make(WithLine(FullFile(), c.prefix, c.line));
        ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
        c.check(g);
        ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
        // The leading "\n" and trailing "\r\n" make the search match a whole line, not a longer
        // key ending the same way.
        EXPECT_NE(ReadAll(path).find(std::string("\n") + c.savedLine + "\r\n"), std::string::npos);
    }
}

TEST_F(SettingsFile, LongTextValuesAreReadWhole) {
    // A 300-character value must come back whole, not cut short.
    const std::string name(300, 'x');
    const auto path = Make(WithLine(FullFile(), "username", "username=" + name));
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    EXPECT_EQ(g.UserName, name);
}

TEST_F(SettingsFile, FailedLoadChangesNothingAndNamesTheValue) {
    struct Case {
        const char* name;
        std::string file;
        const char* section;
        const char* key;
        const char* value;
    };
    const std::string full = FullFile();
    const Case cases[] = {
        {"colour table key missing", WithoutLine(full, "7Color=112"), "ColorTable", "7Color", ""},
        {"two blanks in a row", WithLine(full, "0Color=0", "0Color=0  255 0"), "ColorTable",
         "0Color", "0  255 0"},
        {"only two fields", WithLine(full, "15Color=240", "15Color=240 240"), "ColorTable",
         "15Color", "240 240"},
        {"component above 255", WithLine(full, "1Color=16", "1Color=256 0 0"), "ColorTable",
         "1Color", "256 0 0"},
        {"index 17", WithLine(full, "3Color=12", "3Color=17"), "ColorTableIndex", "3Color", "17"},
        {"index 300", WithLine(full, "3Color=12", "3Color=300"), "ColorTableIndex", "3Color",
         "300"},
        {"foreground 17", WithLine(full, "ForegroundColor", "ForegroundColor=17"), "Defaults",
         "ForegroundColor", "17"},
        {"background 40", WithLine(full, "BackgroundColor", "BackgroundColor=40"), "Defaults",
         "BackgroundColor", "40"},
        {"gui value no triple", WithLine(full, "Gray", "Gray=grey"), "Gui", "Gray", "grey"},
        {"no colour table at all", "[Defaults]\r\nusername=x\r\n", "ColorTable", "0Color", ""},
    };
    // A first file is loaded and edited; the failed load must leave all of it as it was.
    const auto first = Make(full, "First.ini");
    // A loaded and edited record is the baseline each failed load must leave untouched.
    ASSERT_TRUE(LoadIniFile(g, ini, display, first).ok);
    g.IsDirty = true;
    g.UserName = "edited";
    const Globals before = g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.calls.clear();
        const auto path = Make(c.file);
        const LoadResult r = LoadIniFile(g, ini, display, path);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.file, path);
        EXPECT_EQ(r.section, c.section);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.value, c.value);
        EXPECT_NE(r.Message().find(path), std::string::npos);
        // The display received nothing: values reach it only after a load has completed.
        EXPECT_TRUE(display.calls.empty());
        EXPECT_EQ(g.UserName, "edited");
        EXPECT_EQ(g.IniPath, first);
        EXPECT_TRUE(g.IsDirty);
        EXPECT_EQ(g.ColorTable, before.ColorTable);
        EXPECT_EQ(g.MaxSteps, before.MaxSteps);
    }
    // A file that does not exist fails too, and IniPath still names the first file.
    EXPECT_FALSE(LoadIniFile(g, ini, display, Path("missing.ini")).ok);
    EXPECT_EQ(g.IniPath, first);
}

// A second load starts from defaults, so keys absent from the second file do not keep the first
// file's values.
TEST_F(SettingsFile, SecondLoadLeavesNothingOfTheFirst) {
    ASSERT_TRUE(LoadIniFile(g, ini, display, Make(FullFile(), "a.ini")).ok);
    std::string sparse = "[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        sparse += std::to_string(i) + "Color=9 9 9\r\n";
    }
    ASSERT_TRUE(LoadIniFile(g, ini, display, Make(sparse, "b.ini")).ok);
    EXPECT_EQ(g.UserName, "");
    EXPECT_EQ(g.ColorTableIndex[0], 0);
    EXPECT_EQ(g.MaxElements, 10000);
    EXPECT_FALSE(g.MenuOnRight);
    EXPECT_FALSE(g.FontNameSet);
    EXPECT_EQ(g.FixedFaceColor, (RGBColor{192, 192, 192}));
}

// With NewerHost set, the save keeps the file's FixedFace and FixedShadow, yet still writes the
// edited Black.
TEST_F(SettingsFile, NewerHostLeavesFixedColoursAlone) {
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    g.NewerHost = true;
    g.FixedFaceColor = {1, 1, 1};
    g.FixedShadowColor = {2, 2, 2};
    g.BlackColor = {9, 8, 7};
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    const std::string saved = ReadAll(path);
    EXPECT_NE(saved.find("FixedFace=200 201 202\r\nFixedShadow=0 64 128\r\nBlack=9 8 7\r\n"),
              std::string::npos);
}

TEST_F(SettingsFile, FontDialogKeysAreWrittenOnceSet) {
    // All three font keys are removed, so the load leaves the *Set flags false until the test sets
    // them.
    std::string s =
        WithoutLine(WithoutLine(WithoutLine(FullFile(), "Font="), "FontSize"), "FontWeight");
    const auto path = Make(s);
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    g.FontName = "Tahoma";
    g.FontSizeValue = 9.5;
    g.FontWeightValue = 7;
    g.FontNameSet = g.FontSizeSet = g.FontWeightSet = true;
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    EXPECT_NE(ReadAll(path).find("[Setup]\r\nFont=Tahoma\r\nFontSize=9.5\r\nFontWeight=7\r\n"),
              std::string::npos);
}

// The save's target folder sits under a regular file, so it cannot be created.
TEST_F(SettingsFile, FailedSaveKeepsDirtyAndTheFile) {
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    g.UserName = "changed";
    g.IsDirty = true;
    // A folder that cannot exist: its parent is a regular file.
    const std::string bad = (fs::path(path) / "sub" / "Halverd.ini").string();
    const SaveResult r = SaveIniFile(g, ini, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.file, bad);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_TRUE(g.IsDirty);
    EXPECT_EQ(ReadAll(path), FullFile());
}

// A save with no prior load writes a new file, sections in order from [ColorTable] onwards.
TEST_F(SettingsFile, SaveIntoANewFileWritesSectionsInOrder) {
    g.ColorTable[0] = {1, 2, 3};
    const auto path = Path("new.ini");
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    const std::string s = ReadAll(path);
    EXPECT_EQ(s.rfind("[ColorTable]\r\n0Color=1 2 3\r\n", 0), 0u);
    const auto order = {s.find("[ColorTable]"), s.find("[ColorTableIndex]"), s.find("[Defaults]"),
                        s.find("[Gui]")};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(s.find("[Setup]"), std::string::npos);
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    // MaxElements at its default 10000 is written as a value, and reading it back gives 10000
    // again.
    EXPECT_EQ(g.MaxElements, 10000) << "an empty Elements= reads as missing";
}

// The host rewrites the file between the load and the save.
TEST_F(SettingsFile, SaveKeepsWhatTheHostChangedSinceTheLoad) {
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    g.UserName = "Tool Edit";
    // The host rewrites the file while the tool is open: one of its own lines changes, one line
    // is added, and it edits one of our keys that the tool did not change.
    std::string host = WithLine(FullFile(), "WindowPos", "WindowPos=1 1 1 1");
    // The embedded "\r\n" adds a HostNew line right after HostOnly.
    host = WithLine(host, "HostOnly", "HostOnly=changed by host\r\nHostNew=1");
    host = WithLine(host, "company", "company=Host Company");
    WriteAll(path, host);
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    const std::string saved = ReadAll(path);
    EXPECT_NE(saved.find("WindowPos=1 1 1 1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("HostOnly=changed by host\r\nHostNew=1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("username=Tool Edit\r\n"), std::string::npos);
    // The user left the company alone, so the host's edit of it stays.
    EXPECT_NE(saved.find("company=Host Company\r\n"), std::string::npos);
}

namespace {

// A save merges three versions of each of our keys: the file at the load, the record now, and
// the file at the save.
struct MergeCase {
    const char* name;
    std::string loaded;                                         // the file the load read
    std::vector<std::pair<std::string, std::string>> hostEdits; // line prefix -> new line
    std::function<void(Globals&)> userEdit;
    std::string expected; // the file after the save (and after a second one)
};

std::string Edited(std::string s, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [prefix, line] : edits) {
        s = WithLine(s, prefix, line);
    }
    return s;
}

// What a host writing the file in place leaves while the load reads it: the first half.
std::string TornFullFile() {
    const std::string full = FullFile();
    return full.substr(0, full.find("[Defaults]"));
}

std::vector<MergeCase> MergeCases() {
    // The two user edits the cases share: none at all, or a changed company name.
    const auto none = [](Globals&) {};
    const auto userCompany = [](Globals& g) { g.CompanyName = "User Company"; };
    return {
        {"NothingChangedWritesTodaysBytes", FullFile(), {}, none, FullFile()},
        {"UserChangeIsWritten",
         FullFile(),
         {},
         userCompany,
         WithLine(FullFile(), "company", "company=User Company")},
        {"HostChangeIsKept",
         FullFile(),
         {{"company", "company=Host Company"}},
         none,
         WithLine(FullFile(), "company", "company=Host Company")},
        {"BothChangedTheUserWins",
         FullFile(),
         {{"company", "company=Host Company"}},
         userCompany,
         WithLine(FullFile(), "company", "company=User Company")},
        {"EachKeepsItsOwnChange",
         FullFile(),
         {{"username", "username=Host Name"}, {"7Color=", "7Color=9 9 9"}},
         userCompany,
         Edited(FullFile(), {{"username", "username=Host Name"},
                             {"7Color=", "7Color=9 9 9"},
                             {"company", "company=User Company"}})},
        // FontSize=10.5 loads as 10: the key still counts as untouched by the user.
        {"HostChangeOfAValueReadLossilyIsKept",
         FullFile(),
         {{"FontSize", "FontSize=12.25"}},
         none,
         WithLine(FullFile(), "FontSize", "FontSize=12.25")},
        {"TornLoadIsNoSaveOfDefaults", TornFullFile(), {}, none, FullFile()},
    };
}

class SettingsMerge : public SettingsFile, public ::testing::WithParamInterface<MergeCase> {};

} // namespace

// Loads c.loaded, applies the user edit, lets the host write its version, saves, and compares the
// whole file.
TEST_P(SettingsMerge, HostAndUserChangesSinceTheLoadBothSurvive) {
    const MergeCase& c = GetParam();
    const auto path = Make(c.loaded);
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    c.userEdit(g);
    // The host writes the whole file anew (a torn load read only part of it).
    Make(Edited(FullFile(), c.hostEdits));
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    EXPECT_EQ(ReadAll(path), c.expected);
    // The next save merges against what this one wrote, and keeps the host's keys still.
    ASSERT_TRUE(SaveIniFile(g, ini, path).ok);
    EXPECT_EQ(ReadAll(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsMerge, ::testing::ValuesIn(MergeCases()),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// A host that rewrites its file as the platform's profile functions do: truncate, then write
// the whole file back. A save that meets the file midway must wait for the rest, or refuse;
// it must never take what it sees then for the host's wish.
struct HostRewriteCase {
    const char* name;
    bool duringTheSave; // midway during the save's own read, else before it
    std::function<std::string(std::string)> midway; // what the file holds meanwhile
    bool finishes;                                  // the host writes the whole file 40 ms later
};

// "[Defaults]" is 10 characters, plus CRLF is 12, plus 3 more, so the cut ends at "use", midway
// through the username line.
std::string CutMidLine(std::string full) {
    return full.substr(0, full.find("[Defaults]") + 15);
}

// Ends exactly at the start of the Numsteps line, leaving whole lines that nonetheless miss the
// rest of the file.
std::string CutAtALine(std::string full) {
    return full.substr(0, full.find("Numsteps="));
}

// Drops only [Tail], the host's last section, so all of our sections are complete while the file
// is not.
std::string CutInTheHostsLastSection(std::string full) {
    return full.substr(0, full.find("[Tail]"));
}

std::vector<HostRewriteCase> HostRewriteCases() {
    const auto empty = [](std::string) { return std::string(); };
    return {
        {"EmptiedThenRewrittenBeforeTheSave", false, empty, true},
        {"CutMidLineThenRewrittenBeforeTheSave", false, CutMidLine, true},
        {"CutAtALineThenRewrittenBeforeTheSave", false, CutAtALine, true},
        {"LostAHostSectionThenRewrittenBeforeTheSave", false, CutInTheHostsLastSection, true},
        {"EmptiedThenRewrittenDuringTheSavesRead", true, empty, true},
        {"CutMidLineThenRewrittenDuringTheSavesRead", true, CutMidLine, true},
        {"EmptiedForGood", false, empty, false},
        {"CutMidLineForGood", false, CutMidLine, false},
        {"CutAtALineForGood", false, CutAtALine, false},
    };
}

class SettingsHostRewrite : public SettingsFile,
                            public ::testing::WithParamInterface<HostRewriteCase> {
protected:
    // A thread still sleeping when an assertion returns early is joined here; destroying a
    // joinable std::thread would call std::terminate.
    ~SettingsHostRewrite() override {
        if (m_host.joinable()) {
            m_host.join();
        }
    }
    std::thread m_host;
};

} // namespace

TEST_P(SettingsHostRewrite, SaveWaitsForTheWholeFileOrRefuses) {
    const HostRewriteCase& c = GetParam();
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    ini.SetLockWait(std::chrono::milliseconds(500)); // how long a save waits for the host
    g.UserName = "Tool User";
    g.IsDirty = true;
    // The host changes a line of its own and one of our keys that the user left alone.
    const std::string hostFinal = Edited(
        FullFile(), {{"HostOnly", "HostOnly=written by the host"}, {"Numsteps", "Numsteps=751"}});
    const std::string midway = c.midway(hostFinal);
    // Writes the midway content, then, for cases that finish, starts the thread that writes the
    // final file 40 ms later, within the 500 ms wait.
    const auto rewrite = [&] {
        WriteAll(path, midway);
        if (c.finishes) {
            m_host = std::thread([path, hostFinal] {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                WriteAll(path, hostFinal);
            });
        }
    };
    // For the during-the-save cases, the hook fires on the save's first read only.
    bool armed = c.duringTheSave;
    if (armed) {
        // A whole rewrite first, so that the save reads the file from disk, and is caught by
        // the next one just after that read.
        WriteAll(path, hostFinal);
        ini.SetReadHook([&] {
            // exchange returns true once and disarms, so the save's later reads see no further
            // rewrite.
            if (std::exchange(armed, false)) {
                rewrite();
            }
        });
    } else {
        rewrite();
    }
    const SaveResult saved = SaveIniFile(g, ini, path);
    if (m_host.joinable()) {
        m_host.join();
    }
    // The saved file is the host's final file with only username changed, and a fresh load sees
    // both the user's name and the host's Numsteps.
    if (c.finishes) {
        ASSERT_TRUE(saved.ok) << saved.reason;
        EXPECT_FALSE(g.IsDirty);
        EXPECT_EQ(ReadAll(path), WithLine(hostFinal, "username", "username=Tool User"));
        Globals again;
        RecordingDisplay quiet;
        EXPECT_TRUE(LoadIniFile(again, ini, quiet, path).ok);
        EXPECT_EQ(again.UserName, "Tool User");
        EXPECT_EQ(again.MaxSteps, 751);
    } else {
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.reason.find("is being written by another program"), std::string::npos)
            << saved.reason;
        EXPECT_TRUE(g.IsDirty);
        EXPECT_EQ(ReadAll(path), midway) << "nothing written over the host's file";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsHostRewrite, ::testing::ValuesIn(HostRewriteCases()),
                         [](const ::testing::TestParamInfo<HostRewriteCase>& info) {
                             return std::string(info.param.name);
                         });

// A load that meets the file midway through a rewrite reads again once the host is done; one
// that keeps meeting it says so instead of naming a missing key.
TEST_F(SettingsFile, LoadDuringAHostRewriteReadsTheWholeFile) {
    // The cut ends at "5Co", midway through table entry 5, so entries 5..15 and every later
    // section are missing.
    const std::string cut = FullFile().substr(0, FullFile().find("5Color=") + 3);
    const auto path = Make(cut);
    // The host empties the file after 30 ms and writes it whole 30 ms later, and the load must end
    // up with the whole file.
    std::thread host([path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        WriteAll(path, "");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        WriteAll(path, FullFile());
    });
    const LoadResult loaded = LoadIniFile(g, ini, display, path);
    host.join();
    ASSERT_TRUE(loaded.ok) << loaded.Message();
    EXPECT_EQ(g.UserName, "Ann Example");

    std::atomic<bool> stop = false;
    std::atomic<int> writes = 0;
    // Alternates the empty and the cut file every 5 ms until stopped, so the load never sees a
    // whole file.
    std::thread busyHost([&] {
        for (int i = 0; !stop; ++i) {
            WriteAll(path, i % 2 ? "" : cut);
            ++writes;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Waits for the first write, so the load starts against an incomplete file.
    while (writes == 0) {
        std::this_thread::yield();
    }
    Globals other;
    const LoadResult torn = LoadIniFile(other, ini, display, path);
    stop = true;
    busyHost.join();
    EXPECT_FALSE(torn.ok);
    EXPECT_NE(torn.Message().find("Another program is writing it"), std::string::npos)
        << torn.Message();
    // The failure must not be reported as a missing 0Color key.
    EXPECT_EQ(torn.Message().find("0Color"), std::string::npos) << torn.Message();
}

#ifndef _WIN32
// A file that cannot be read is named for what is wrong with it, not for its first key, and the
// failed load leaves everything as it was.
TEST_F(SettingsFile, UnreadableFileIsNamedForWhatIsWrong) {
    // Baseline as in the failed-load test: each unreadable file below must leave this edited
    // record as it was.
    const auto first = Make(FullFile(), "First.ini");
    ASSERT_TRUE(LoadIniFile(g, ini, display, first).ok);
    g.IsDirty = true;
    g.UserName = "edited";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, "It does not exist."},
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         "It is a folder, not a file."},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "It is a FIFO (named pipe), not a regular file."},
        {"link loop", [](const std::string& p) { fs::create_symlink(p, p); },
         "Its symbolic links form a loop."},
        {"too large",
         [](const std::string& p) {
             WriteAll(p, FullFile());
             // One byte over kMaxReadBytes; the message must give the limit in MiB.
             fs::resize_file(p, kMaxReadBytes + 1); // sparse
         },
         "It is too large to be a settings file (the limit is 1024 MiB)."},
        {"backup left by a crash",
         [](const std::string& p) {
             WriteAll(p, FullFile());
             // A backup file left beside the settings file makes the load refuse, with a message
             // beginning "A save of ".
             WriteAll(p + ".korvix-backup", FullFile());
         },
         "A save of "},
        {"utf-32 text",
         [](const std::string& p) { WriteAll(p, std::string("\xFF\xFE\0\0[\0\0\0", 8)); },
         "It is UTF-32 text, which this tool cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.calls.clear();
        const std::string path = Path(std::string(c.name) + ".ini");
        c.make(path);
        const LoadResult r = LoadIniFile(g, ini, display, path);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.section, "");
        // rfind at position 0 returning 0 means the message begins with this text.
        EXPECT_EQ(r.Message().rfind(
                      "The settings file " + path + " could not be loaded.\n\n" + c.reason, 0),
                  0u)
            << r.Message();
        EXPECT_EQ(r.Message().find("0Color"), std::string::npos);
        EXPECT_TRUE(display.calls.empty());
        EXPECT_EQ(g.UserName, "edited");
        EXPECT_EQ(g.IniPath, first);
        EXPECT_TRUE(g.IsDirty);
    }
}

// A save that is refused reports it and leaves the changes unsaved.
TEST_F(SettingsFile, RefusedSaveKeepsTheChangesUnsaved) {
    const auto path = Make(FullFile());
    ASSERT_TRUE(LoadIniFile(g, ini, display, path).ok);
    // Removing every write permission makes the save refuse, with the exact message checked below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    g.UserName = "changed";
    g.IsDirty = true;
    const SaveResult r = SaveIniFile(g, ini, path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Message(), "The settings file " + path + " could not be saved.\n\n" + path +
                               " cannot be saved: it is read-only.");
    EXPECT_TRUE(g.IsDirty);
    // The refused save left the file's bytes unchanged.
    EXPECT_EQ(ReadAll(path), FullFile());
}
#endif
