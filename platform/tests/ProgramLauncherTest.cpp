#include "ProgramLauncher.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace korvix {
namespace {

namespace fs = std::filesystem;

TEST(ProgramLauncherTest, PassesArgumentsWithoutAShell) {
    const fs::path dir =
        fs::temp_directory_path() / ("launcher-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // A shell would split this name and expand the variable.
    const fs::path file = dir / "a b;$HOME";
    ASSERT_TRUE(ProgramLauncher().Start({"touch", file.string()}));
    for (int i = 0; i < 200 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(file));
    fs::remove_all(dir);
}

TEST(ProgramLauncherTest, ReportsWhatDidNotStart) {
    EXPECT_FALSE(ProgramLauncher().Start({}));
    EXPECT_FALSE(ProgramLauncher().Start({""}));
    EXPECT_FALSE(ProgramLauncher().Start({"/nonexistent/korvix-no-such-program"}));
}

} // namespace
} // namespace korvix

#endif
