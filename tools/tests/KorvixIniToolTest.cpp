// korvix-ini as a developer runs it: each command on small files in a scratch folder.
#ifndef _WIN32

#include "ScratchDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the process did not exit normally, for example when it was killed by a
// signal.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs the tool through the shell, so an env prefix such as "WINEPREFIX=..." applies to that one
// command, and 2>&1 merges stderr into out. The arguments are split by the shell, which is why the
// edit cases quote values that contain spaces.
ToolRun Tool(const std::string& args, const std::string& env = "") {
    const std::string command = env + " " KORVIX_INI " " + args + " 2>&1";
    ToolRun r;
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

using korvix::testsupport::ReadAll;

// CRLF lines, with a [Host] section the tool does not own and 16 colour entries "iColor=i 2 3";
// the expected dump and edit results are derived from this text.
std::string HostFile() {
    std::string s = "; host\r\n[Host]\r\nx=1\r\n[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i) + " 2 3\r\n";
    }
    return s + "[Defaults]\r\nusername=Ann\r\nElements=100\r\n[Setup]\r\nFontSize=10.5\r\n";
}

class KorvixIniTool : public ::testing::Test {
protected:
    // Each test starts from a fresh copy of Halverd.ini in its own scratch folder.
    void SetUp() override { korvix::testsupport::WriteAll(m_dir / "Halverd.ini", HostFile()); }
    std::string P(const std::string& name) const { return m_scratch.File(name); }
    korvix::testsupport::ScratchDir m_scratch{"korvix-ini"};
    // Declared after m_scratch so that it is initialised after it, as a reference to the scratch
    // folder's path.
    const fs::path& m_dir = m_scratch.Path();
};

} // namespace

// Expected answers: "Ann" has length 3; the missing key falls back to "none" (length 4); Elements
// reads 100; the missing int reads -1; the write to a missing folder fails; and the final get sees
// Bob, written earlier by the same process.
TEST_F(KorvixIniTool, BatchAnswersInTheOraclesFormat) {
    std::ofstream(m_dir / "script.txt")
        << "get\tDefaults\tusername\tnone\t" << P("Halverd.ini") << "\n"
        << "get\tDefaults\tmissing\tnone\t" << P("Halverd.ini") << "\n"
        << "int\tDefaults\tElements\t" << P("Halverd.ini") << "\n"
        << "int\tDefaults\tmissing\t" << P("Halverd.ini") << "\n"
        << "set\tDefaults\tusername\tBob\t" << P("Halverd.ini") << "\n"
        << "set\tDefaults\tusername\tBob\t" << P("no/such/folder.ini") << "\n"
        << "get\tDefaults\tusername\tnone\t" << P("Halverd.ini") << "\n";
    const ToolRun r = Tool("batch " + P("script.txt"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "3[Ann]\n4[none]\n100\n-1\nok\nfail\n3[Bob]\n");
}

TEST_F(KorvixIniTool, DumpPrintsWhatALoadReads) {
    const ToolRun r = Tool("dump " + P("Halverd.ini"));
    ASSERT_EQ(r.exitCode, 0);
    // The dump must begin with the first colour entries. MaxSteps=500 is checked although the file
    // has no such key.
    EXPECT_EQ(r.out.rfind("ColorTable[0]=0 2 3\nColorTable[1]=1 2 3\n", 0), 0u);
    for (const char* line : {"\nMaxElements=100\n", "\nMaxSteps=500\n", "\nFontSizeValue=10.5\n",
                             "\nFontSizeSet=True\n", "\nUserName=Ann\n",
                             "\nColorTableIndex[15]=0\n", "\nIsDirty=False\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    // A colour entry with only two numbers makes the load fail, and dump then exits 1.
    std::ofstream(m_dir / "bad.ini") << "[ColorTable]\r\n0Color=1 2\r\n";
    EXPECT_EQ(Tool("dump " + P("bad.ini")).exitCode, 1);
}

TEST_F(KorvixIniTool, SaveCopiesThenRoundTrips) {
    const ToolRun r = Tool("save " + P("Halverd.ini") + " " + P("out.ini"));
    ASSERT_EQ(r.exitCode, 0);
    const std::string out = ReadAll(m_dir / "out.ini");
    // Everything before [Defaults] must come back byte for byte, while [Defaults] gains company=
    // after Elements.
    EXPECT_EQ(out.rfind(HostFile().substr(0, HostFile().find("[Defaults]")), 0), 0u);
    EXPECT_NE(out.find("username=Ann\r\nElements=100\r\ncompany=\r\n"), std::string::npos);
    EXPECT_EQ(ReadAll(m_dir / "Halverd.ini"), HostFile()) << "the input stays as it was";
}

// Builds just enough of a Wine prefix: the c: dosdevice links to drive_c, and system.reg holds
// KorvixUserPath. Backslashes are doubled once for C++ and once for the registry file format.
TEST_F(KorvixIniTool, LookupFollowsTheWinePrefix) {
    const fs::path prefix = m_dir / "prefix";
    fs::create_directories(prefix / "drive_c" / "users" / "ann");
    fs::create_directories(prefix / "drive_c" / "windows");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::copy_file(m_dir / "Halverd.ini", prefix / "drive_c" / "users" / "ann" / "Halverd.ini");
    std::ofstream(prefix / "system.reg")
        << "WINE REGISTRY Version 2\n#arch=win32\n\n[Software\\\\Halverd\\\\v15] 1\n"
           "\"KorvixUserPath\"=\"C:\\\\users\\\\ann\"\n";
    const ToolRun r = Tool("lookup", "WINEPREFIX=" + prefix.string());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "StartupIniPath=C:\\users\\ann\\Halverd.ini\nNewerHost=False\n"
                     "IniPath=C:\\users\\ann\\Halverd.ini\n");
}

struct EditCase {
    const char* name;
    std::string args; // after "edit PATH"
    int exitCode;
    std::string outStart;
    // Leaving lines empty asserts that the file is byte-identical to HostFile.
    std::vector<std::string> lines; // in the file afterwards; none: the file is unchanged
};

class KorvixIniEdit : public KorvixIniTool, public ::testing::WithParamInterface<EditCase> {};

TEST_P(KorvixIniEdit, SetsFieldsAsDumpNamesThemAndSaves) {
    const EditCase& c = GetParam();
    const ToolRun r = Tool("edit " + P("Halverd.ini") + " " + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    const std::string after = ReadAll(m_dir / "Halverd.ini");
    if (c.lines.empty()) {
        EXPECT_EQ(after, HostFile());
    }
    for (const std::string& line : c.lines) {
        // Each line is matched whole, between the previous line's "\n" and its own "\r\n".
        EXPECT_NE(after.find("\n" + line + "\r\n"), std::string::npos) << line;
    }
}

// The Fields case maps dump names to INI keys: UserName to username, MenuOnRight=True to
// MenuSide=Right, ColorTableIndex[4] to 4Color, and MaxSteps to Numsteps. x=1 and 0Color must be
// kept. The last lambda names each instance after EditCase::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, KorvixIniEdit,
    ::testing::Values(
        EditCase{"Fields",
                 "UserName='Bob B' 'ColorTable[2]=9 8 7' MenuOnRight=True 'ColorTableIndex[4]=3' "
                 "FontSizeValue=11.5 FontSizeSet=True MaxSteps=-2",
                 0,
                 "ok\n",
                 {"username=Bob B", "2Color=9 8 7", "MenuSide=Right", "4Color=3", "FontSize=11.5",
                  "Numsteps=-2", "x=1", "0Color=0 2 3"}},
        EditCase{
            "NothingToSetSavesWhatTheLoadRead", "", 0, "ok\n", {"username=Ann", "Elements=100"}},
        EditCase{"UnknownField", "Nickname=Bob", 1, "No field Nickname", {}},
        EditCase{"StateIsNoField", "IsDirty=True", 1, "No field IsDirty", {}},
        EditCase{"ValueNotInDumpsForm", "'ColorTable[1]=1 2'", 1, "The value of ColorTable[1]", {}},
        EditCase{"FlagNotInDumpsForm", "MenuOnRight=1", 1, "The value of MenuOnRight", {}},
        EditCase{
            "IndexOutOfRange", "'ColorTableIndex[0]=256'", 1, "The value of ColorTableIndex", {}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(KorvixIniTool, EditOfAFileThatFailsToLoadSavesNothing) {
    std::ofstream(m_dir / "bad.ini") << "[ColorTable]\r\n0Color=1 2\r\n";
    const ToolRun r = Tool("edit " + P("bad.ini") + " UserName=Bob");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.rfind("The settings file " + P("bad.ini") + " could not be loaded.", 0), 0u);
    // A failed load must leave the bad file exactly as it was.
    EXPECT_EQ(ReadAll(m_dir / "bad.ini"), "[ColorTable]\r\n0Color=1 2\r\n");
}

// The host changes the file between the tool's load and its save: its changes to keys the user
// left alone survive, and where both changed a key the user's value wins.
TEST_F(KorvixIniTool, EditHeldBetweenLoadAndSaveMergesTheHostsChanges) {
    const std::string path = P("Halverd.ini");
    int toChild[2];
    int fromChild[2];
    // Two pipes: the parent writes the child's stdin and reads its stdout and stderr merged.
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // execl passes the arguments without a shell, so values with spaces stay whole. _exit(127)
        // keeps a failed exec from running the test framework inside the child.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(fromChild[1], 2);
        close(toChild[1]);
        close(fromChild[0]);
        execl(KORVIX_INI, KORVIX_INI, "edit", path.c_str(), "CompanyName=User Co",
              "ColorTable[1]=7 7 7", "--hold", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its copies of the child's ends so that the final read sees end of file
    // once the child exits.
    close(toChild[0]);
    close(fromChild[1]);
    std::string out;
    char c = 0;
    // Reads up to the first newline, which is the hold prompt; after it the child is blocked on
    // stdin between its load and its save.
    while (read(fromChild[0], &c, 1) == 1 && c != '\n') {
        out += c;
    }
    EXPECT_EQ(out, "Loaded " + path + "; press Enter to save.");

    std::string host = HostFile();
    // 12 is the length of both "username=Ann" and "1Color=1 2 3". The host renames the user, adds
    // company=Host Co, recolours entry 1 and appends [Host2].
    host.replace(host.find("username=Ann"), 12, "username=Host\r\ncompany=Host Co");
    host.replace(host.find("1Color=1 2 3"), 12, "1Color=5 5 5");
    host += "[Host2]\r\ny=2\r\n";
    korvix::testsupport::WriteAll(path, host);
    // The newline releases the child, which then saves.
    ASSERT_EQ(write(toChild[1], "\n", 1), 1);
    close(toChild[1]);
    out.clear();
    while (read(fromChild[0], &c, 1) == 1) {
        out += c;
    }
    close(fromChild[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(out, "ok\n");

    const std::string after = ReadAll(m_dir / "Halverd.ini");
    // username=Host survives because the user did not set it; 1Color=7 7 7 and company=User Co win
    // because the user set both.
    for (const char* line : {"\nusername=Host\r\n", "\n1Color=7 7 7\r\n", "\nElements=100\r\n",
                             "\n[Host2]\r\ny=2\r\n", "\nx=1\r\n"}) {
        EXPECT_NE(after.find(line), std::string::npos) << line << after;
    }
    EXPECT_NE(after.find("company=User Co\r\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("Host Co"), std::string::npos) << after;
}

// Two of our processes saving into one file at once keep each other's keys.
TEST_F(KorvixIniTool, TwoBatchesWritingAtOnceKeepEveryKey) {
    std::string host = HostFile();
    // Pads the file past 26 KiB with host sections of 60 'h' characters each.
    for (int i = 0; host.size() < 26 * 1024; ++i) {
        host +=
            "[HostSection" + std::to_string(i) + "]\r\nsetting=" + std::string(60, 'h') + "\r\n";
    }
    korvix::testsupport::WriteAll(m_dir / "Halverd.ini", host);
    for (const char* who : {"A", "B"}) {
        std::ofstream script(m_dir / (std::string(who) + ".txt"));
        // Each script sets 300 distinct keys (A0..A299 or B0..B299) in the Writers section.
        for (int i = 0; i < 300; ++i) {
            script << "set\tWriters\t" << who << i << "\tvalue " << i << "\t" << P("Halverd.ini")
                   << "\n";
        }
    }
    // Both batches run in the background and the shell waits for both; system returns 0 once the
    // wait completes.
    const std::string command = std::string(KORVIX_INI) + " batch " + P("A.txt") + " > " +
                                P("A.out") + " & " + KORVIX_INI + " batch " + P("B.txt") + " > " +
                                P("B.out") + " & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* who : {"A", "B"}) {
        const std::string out = ReadAll(m_dir / (std::string(who) + ".out"));
        std::string expected;
        for (int i = 0; i < 300; ++i) {
            expected += "ok\n";
        }
        EXPECT_EQ(out, expected) << who;
    }
    const std::string after = ReadAll(m_dir / "Halverd.ini");
    int missing = 0;
    for (const char* who : {"A", "B"}) {
        for (int i = 0; i < 300; ++i) {
            const std::string line = "\n" + std::string(who) + std::to_string(i) + "=value " +
                                     std::to_string(i) + "\r\n";
            // Counts lost keys, rather than stopping at the first, so a failure shows how many
            // were dropped.
            missing += after.find(line) == std::string::npos;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(after.rfind(host, 0), 0u) << "every host line kept, in its place";
}

#endif
