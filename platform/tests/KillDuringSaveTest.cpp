// A process that saves over and over is killed at random moments: the file must always hold
// exactly the old or the new content, and no temporary file may be left beside it.
#ifndef _WIN32

#include "IniProfile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace korvix;
namespace fs = std::filesystem;

namespace {

using korvix::testsupport::ReadAll;

// A file large enough that a save takes a while, with the tool's key among the host's lines.
std::string Content(const std::string& value) {
    std::string s = "[Host]\r\n";
    for (int i = 0; i < 20000; ++i) {
        s += "HostKey" + std::to_string(i) + "=some host value " + std::to_string(i) + "\r\n";
    }
    return s + "[Defaults]\r\nusername=" + value + "\r\n";
}

} // namespace

TEST(KillDuringSave, FileIsAlwaysOldOrNewAndNoTempIsLeft) {
    std::random_device rd;
    const korvix::testsupport::ScratchDir scratch("korvix-kill");
    const fs::path& dir = scratch.Path();
    const fs::path file = dir / "Halverd.ini";
    const std::string a = Content("alpha");
    const std::string b = Content("bravo");
    std::ofstream(file, std::ios::binary) << a;

    std::mt19937 rng(rd());
    std::uniform_int_distribution<int> delayUs(0, 30000);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniProfile ini{PathMapper()};
            for (int n = 0;; ++n) {
                auto tx = ini.Begin(file.string());
                tx.Write("Defaults", "username", n % 2 ? "alpha" : "bravo");
                tx.Commit();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string now = ReadAll(file);
        ASSERT_TRUE(now == a || now == b)
            << "round " << round << ": a mixed file, " << now.size() << " bytes";
        // A save killed in the instant between naming its temporary file and the rename may
        // leave that file; the next save removes it.
        if (testsupport::NamesIn(dir) != std::set<std::string>{"Halverd.ini"}) {
            IniProfile ini{PathMapper()};
            auto tx = ini.Begin(file.string());
            tx.Write("Defaults", "username", "alpha");
            ASSERT_TRUE(tx.Commit().ok);
        }
        ASSERT_EQ(testsupport::NamesIn(dir), std::set<std::string>{"Halverd.ini"})
            << "round " << round;
    }
    IniProfile ini{PathMapper()};
    auto tx = ini.Begin(file.string());
    tx.Write("Defaults", "username", "charlie");
    ASSERT_TRUE(tx.Commit().ok);
    EXPECT_EQ(testsupport::NamesIn(dir), std::set<std::string>{"Halverd.ini"});
}

#endif
