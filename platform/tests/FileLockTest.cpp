// The lock beside the settings file: who gets it, in what order, and what is trusted as one.
#include "FileLock.h"
#include "IniProfile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvix {
namespace {

using namespace std::chrono_literals;
using testsupport::ReadAll;
using testsupport::WriteAll;

class FileLockTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_scratch.Path() / name).string(); }
    testsupport::ScratchDir m_scratch{"filelock"};
};

// A wait of 0ms takes the lock at once. The second holder waits 50ms against a held lock and
// reports Busy.
TEST_F(FileLockTest, SecondHolderWaitsThenGivesUpAndTheSiblingGoes) {
    const std::string path = PathOf("host.ini");
    {
        const FileLock first(path, 0ms);
        ASSERT_EQ(first.Status(), FileLock::State::Held);
        const FileLock second(path, 50ms);
        EXPECT_EQ(second.Status(), FileLock::State::Busy);
    }
    // Once both are destroyed, the sibling lock file is deleted, and a fresh holder gets the lock
    // again at once.
    EXPECT_FALSE(std::filesystem::exists(FileLock::LockPathFor(path)));
    const FileLock again(path, 0ms);
    EXPECT_EQ(again.Status(), FileLock::State::Held);
}

// One that saves in a loop, taking the lock again the moment it let go, cannot keep a waiter
// out: the waiter is queued, and the looping holder goes behind it.
TEST_F(FileLockTest, WaiterIsServedBeforeAHolderThatTakesItAgain) {
    const std::string path = PathOf("host.ini");
    std::atomic<bool> stop = false;
    std::atomic<int> turns = 0;
    // Takes the lock repeatedly, holding it about 2ms each time and retaking it immediately.
    std::thread looping([&] {
        while (!stop) {
            const FileLock lock(path, 5000ms);
            if (lock.Status() == FileLock::State::Held) {
                ++turns;
                std::this_thread::sleep_for(2ms);
            }
        }
    });
    // Waits until the loop has held the lock three times, so that the waiters below really compete
    // with it.
    while (turns < 3) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 5; ++i) {
        // Each of five waiters must get the lock within 2000ms, although the loop retakes it as
        // soon as it lets go.
        const FileLock waiter(path, 2000ms);
        EXPECT_EQ(waiter.Status(), FileLock::State::Held) << "turn " << i;
    }
    stop = true;
    looping.join();
}

#ifndef _WIN32
// Whatever another user (or a mistake) put at the sibling's name: the save fails at once and
// says why, never hangs and never goes on without the lock.
struct PlantedCase {
    // Used as the generated test's name.
    const char* name;
    // Puts something other than a plain lock file at the sibling's path before locking.
    std::function<void(const std::string& lockPath)> plant;
    // The case needs chown to another owner, which only root may do.
    bool needsRoot;
};

class FileLockPlanted : public FileLockTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(FileLockPlanted, IsNotTrustedAndTheSaveSaysSo) {
    const PlantedCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the sibling another owner";
    }
    const std::string path = PathOf("host.ini");
    const std::string lockPath = FileLock::LockPathFor(path);
    WriteAll(path, "[S]\r\nk=1\r\n");
    c.plant(lockPath);

    const FileLock lock(path, 200ms);
    // The lock reports Unsafe and names the sibling's path in Why.
    EXPECT_EQ(lock.Status(), FileLock::State::Unsafe);
    EXPECT_NE(lock.Why().find(lockPath), std::string::npos) << lock.Why();

    IniProfile profile{PathMapper()};
    // A commit through IniProfile must fail the same way, leave the old contents in place and
    // mention the lock path.
    auto transaction = profile.Begin(path);
    transaction.Write("S", "k", "2");
    const AtomicWriteResult result = transaction.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(lockPath), std::string::npos) << result.error;
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n");
    struct stat st;
    // lstat checks the planted entry itself, not what it points to, and it must still be there.
    EXPECT_EQ(::lstat(lockPath.c_str(), &st), 0) << "not ours to remove";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLockPlanted,
    ::testing::Values(
        PlantedCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
                    false},
        PlantedCase{"SymbolicLink",
                    [](const std::string& p) {
                        WriteAll(p + ".target", "");
                        // A link even to an existing, empty regular file is not trusted.
                        std::filesystem::create_symlink(p + ".target", p);
                    },
                    false},
        PlantedCase{"DanglingSymbolicLink",
                    [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); },
                    false},
        PlantedCase{"Folder", [](const std::string& p) { std::filesystem::create_directory(p); },
                    false},
        PlantedCase{"AnotherUsersFile",
                    [](const std::string& p) {
                        WriteAll(p, "");
                        // Gives the sibling another owner, so it is not the current user's file.
                        ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
                    },
                    true}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });
#endif

} // namespace
} // namespace korvix
