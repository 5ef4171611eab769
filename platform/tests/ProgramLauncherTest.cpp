/*
 * Checks ProgramLauncher::Start on POSIX systems: arguments reach the program exactly as given,
 * with no shell in between, and extra variables are laid over the current environment. Start
 * reports failure for an empty argument list, an empty program name and a missing program. A
 * started program runs on its own, so the tests poll for a file it creates, up to 200 tries 50 ms
 * apart.
 */
#include "ProgramLauncher.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace korvix {
namespace {

namespace fs = std::filesystem;

TEST(ProgramLauncherTest, PassesArgumentsWithoutAShell) {
    // A random number in the folder name keeps runs apart from each other and from leftovers.
    const fs::path dir =
        fs::temp_directory_path() / ("launcher-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // A shell would split this name and expand the variable.
    const fs::path file = dir / "a b;$HOME";
    ASSERT_TRUE(ProgramLauncher().Start({"touch", file.string()}, {}));
    for (int i = 0; i < 200 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(file));
    fs::remove_all(dir);
}

TEST(ProgramLauncherTest, SetsItsVariablesOnTopOfOurs) {
    const fs::path dir =
        fs::temp_directory_path() / ("launcher-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path file = dir / "environment";
    // The script touches this file last, so once it exists the environment file is fully written.
    const fs::path done = dir / "done";
    ASSERT_EQ(setenv("KORVIX_LAUNCH_KEPT", "kept", 1), 0);
    ASSERT_EQ(setenv("KORVIX_LAUNCH_SET", "ours", 1), 0);
    // What the program sees of both, and how many entries set the replaced one.
    const std::string script = "printf '%s|%s|%s' \"$KORVIX_LAUNCH_KEPT\" \"$KORVIX_LAUNCH_SET\" "
                               "\"$(env | grep -c '^KORVIX_LAUNCH_SET=')\" > \"$1\"; touch \"$2\"";
    // With sh -c, the word after the script becomes $0 and the two paths become $1 and $2.
    ASSERT_TRUE(ProgramLauncher().Start({"sh", "-c", script, "sh", file.string(), done.string()},
                                        {{"KORVIX_LAUNCH_SET", "theirs"}}));
    for (int i = 0; i < 200 && !fs::exists(done); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string seen;
    std::getline(std::ifstream(file), seen);
    // The count of 1 shows the launcher replaced the inherited entry instead of adding a second
    // one beside it.
    EXPECT_EQ(seen, "kept|theirs|1");
    // Both variables were set in this process's own environment, so they are removed afterwards.
    unsetenv("KORVIX_LAUNCH_KEPT");
    unsetenv("KORVIX_LAUNCH_SET");
    fs::remove_all(dir);
}

TEST(ProgramLauncherTest, ReportsWhatDidNotStart) {
    EXPECT_FALSE(ProgramLauncher().Start({}, {}));
    EXPECT_FALSE(ProgramLauncher().Start({""}, {}));
    EXPECT_FALSE(ProgramLauncher().Start({"/nonexistent/korvix-no-such-program"}, {}));
}

} // namespace
} // namespace korvix

#endif
