// korvix-ini as a developer runs it: each command on small files in a scratch folder.
#ifndef _WIN32

#include "ScratchDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun Tool(const std::string& args, const std::string& env = "") {
    const std::string command = env + " " KORVIX_INI " " + args + " 2>/dev/null";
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

std::string HostFile() {
    std::string s = "; host\r\n[Host]\r\nx=1\r\n[ColorTable]\r\n";
    for (int i = 0; i < 16; ++i) {
        s += std::to_string(i) + "Color=" + std::to_string(i) + " 2 3\r\n";
    }
    return s + "[Defaults]\r\nusername=Ann\r\nElements=100\r\n[Setup]\r\nFontSize=10.5\r\n";
}

class KorvixIniTool : public ::testing::Test {
protected:
    void SetUp() override { korvix::testsupport::WriteAll(m_dir / "Halverd.ini", HostFile()); }
    std::string P(const std::string& name) const { return m_scratch.File(name); }
    korvix::testsupport::ScratchDir m_scratch{"korvix-ini"};
    const fs::path& m_dir = m_scratch.Path();
};

} // namespace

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
    EXPECT_EQ(r.out.rfind("ColorTable[0]=0 2 3\nColorTable[1]=1 2 3\n", 0), 0u);
    for (const char* line : {"\nMaxElements=100\n", "\nMaxSteps=500\n", "\nFontSizeValue=10.5\n",
                             "\nFontSizeSet=True\n", "\nUserName=Ann\n",
                             "\nColorTableIndex[15]=0\n", "\nIsDirty=False\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    std::ofstream(m_dir / "bad.ini") << "[ColorTable]\r\n0Color=1 2\r\n";
    EXPECT_EQ(Tool("dump " + P("bad.ini")).exitCode, 1);
}

TEST_F(KorvixIniTool, SaveCopiesThenRoundTrips) {
    const ToolRun r = Tool("save " + P("Halverd.ini") + " " + P("out.ini"));
    ASSERT_EQ(r.exitCode, 0);
    const std::string out = ReadAll(m_dir / "out.ini");
    EXPECT_EQ(out.rfind(HostFile().substr(0, HostFile().find("[Defaults]")), 0), 0u);
    EXPECT_NE(out.find("username=Ann\r\nElements=100\r\ncompany=\r\n"), std::string::npos);
    EXPECT_EQ(ReadAll(m_dir / "Halverd.ini"), HostFile()) << "the input stays as it was";
}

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

#endif
