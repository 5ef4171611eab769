/*
 * Tests the atomic save and the stamped read. Each test works in a fresh scratch folder, calls
 * WriteFileAtomically or ReadFileWithStamp, then checks the contents, permissions, links,
 * attributes and the exact set of names left in the folder. A hook passed to WriteFileAtomically
 * gets each AtomicStep and returns an errno, where nonzero fails that step, so tests can inject
 * failures or run a competing cleanup in the middle of a save. A commit guard runs just before the
 * replace and can refuse it, which makes the result stale. POSIX-only and Linux-only cases are
 * compiled out on other platforms.
 */
#include "AtomicFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace korvix {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

class AtomicFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    testsupport::ScratchDir m_scratch{"atomicfile"};
    // Binds into the folder owned by m_scratch, so m_scratch must stay declared above it: members
    // are initialised in declaration order.
    const fs::path& m_dir = m_scratch.Path();
};

TEST_F(AtomicFileTest, ReadReportsWhyAndStampFollowsTheVersion) {
    std::error_code error;
    // A missing file gives an empty result, and the reason goes into error rather than being
    // thrown.
    EXPECT_FALSE(ReadFileWithStamp(PathOf("none.ini"), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    const std::string path = PathOf("a.ini");
    WriteAll(path, "one");
    const auto first = ReadFileWithStamp(path, error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, "one");
    EXPECT_EQ(StampOf(path), first->stamp);

    // "two" is the same length as "one", so the stamp has to tell versions apart by more than
    // size.
    ASSERT_TRUE(WriteFileAtomically(path, "two").ok);
    const auto second = ReadFileWithStamp(path, error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, "two");
    EXPECT_NE(second->stamp, first->stamp); // same size, yet another version
}

#ifndef _WIN32

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps setuid, setgid and sticky bits as well as rwx. A failed stat leaves st zeroed, so the
    // result is 0.
    return st.st_mode & 07777;
}

TEST_F(AtomicFileTest, KeepsPermissionsAndCreatesNewFilesByTheUmask) {
    const std::string path = PathOf("host.ini");
    // Each mode, including one with more rights for others than for the group and one with execute
    // bits, must carry over from the replaced file to its successor.
    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        WriteAll(path, "old");
        fs::permissions(path, fs::perms(mode));
        ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
    }

    // A file that did not exist yet follows the umask: 0666 masked by 027 gives the expected 0640.
    // The old umask is restored straight after, so other tests are unaffected.
    const mode_t previous = ::umask(027);
    const AtomicWriteResult created = WriteFileAtomically(PathOf("new.ini"), "x");
    ::umask(previous);
    ASSERT_TRUE(created.ok) << created.error;
    EXPECT_EQ(ModeOf(PathOf("new.ini")), mode_t(0640));
}

#ifdef __linux__
// Wine keeps a file's DOS attributes (hidden, system) in this one.
TEST_F(AtomicFileTest, KeepsTheFilesUserAttributes) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    const std::string hidden = "0x22";
    // Some file systems refuse user attributes, and the test is then skipped rather than failed.
    if (::setxattr(path.c_str(), "user.DOSATTRIB", hidden.data(), hidden.size(), 0) != 0) {
        GTEST_SKIP() << "no user attributes on this file system";
    }
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(path), "new");
    char value[16] = {};
    const ssize_t n = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    // A failed getxattr returns -1, which is clamped to an empty string so the comparison fails
    // cleanly.
    EXPECT_EQ(std::string(value, n > 0 ? std::size_t(n) : 0), hidden);
}
#endif

// outer.ini resolves through ../inner.ini to real/host.ini, with each relative target read against
// its own link's folder. Both links must survive, and only the final file is rewritten.
TEST_F(AtomicFileTest, WritesThroughAChainOfRelativeLinks) {
    fs::create_directory(m_dir / "real");
    WriteAll(PathOf("real/host.ini"), "old");
    fs::create_symlink("real/host.ini", m_dir / "inner.ini");
    fs::create_directory(m_dir / "links");
    fs::create_symlink("../inner.ini", m_dir / "links/outer.ini");

    const AtomicWriteResult result = WriteFileAtomically(PathOf("links/outer.ini"), "new");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::is_symlink(m_dir / "links/outer.ini"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "inner.ini"));
    EXPECT_EQ(ReadAll(PathOf("real/host.ini")), "new");
    // No temporary file may be left beside the real file.
    EXPECT_EQ(testsupport::NamesIn(m_dir / "real"), std::set<std::string>{"host.ini"});
}

TEST_F(AtomicFileTest, DanglingLinkGetsItsTargetCreated) {
    // The link points at a name that does not exist yet. The save creates that target and keeps
    // the link.
    fs::create_symlink("target.ini", m_dir / "link.ini");
    ASSERT_TRUE(WriteFileAtomically(PathOf("link.ini"), "x").ok);
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.ini"));
    EXPECT_EQ(ReadAll(PathOf("target.ini")), "x");
}

#endif // _WIN32

TEST_F(AtomicFileTest, SaveRemovesWhatKilledSavesLeftAndNothingElse) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    WriteAll(PathOf(".host.ini.123.456.tmp"), "left by a killed save");
    // These names only resemble a leftover: a non-numeric middle, another file's name, no leading
    // dot, or a single number. None may be removed.
    std::set<std::string> kept = {"host.ini", ".host.ini.bak.tmp", ".other.ini.1.2.tmp",
                                  "host.ini.1.2.tmp", ".host.ini.1.tmp"};
    for (const std::string& name : kept) {
        if (name != "host.ini") {
            WriteAll(PathOf(name), "not ours");
        }
    }
#ifndef _WIN32
    // A save in another process still writing its file holds a lock on it.
    WriteAll(PathOf(".host.ini.7.8.tmp"), "being written");
    const int live = ::open(PathOf(".host.ini.7.8.tmp").c_str(), O_RDONLY);
    // The exclusive flock stands in for a save that is still writing, so the cleanup must skip
    // this file.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    kept.insert(".host.ini.7.8.tmp");
    // One of another user's, in a folder both may write: not ours to judge, even for root.
    if (::geteuid() == 0) {
        WriteAll(PathOf(".host.ini.9.9.tmp"), "another user's");
        // Owned by another user, this file must be kept even though root could remove it.
        ASSERT_EQ(::chown(PathOf(".host.ini.9.9.tmp").c_str(), 65534, 65534), 0);
        kept.insert(".host.ini.9.9.tmp");
    }
#endif

    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(testsupport::NamesIn(m_dir), kept);
    EXPECT_EQ(ReadAll(path), "new");

    // Another save tidying up while this one writes must leave this one's file alone.
    const AtomicWriteResult result = WriteFileAtomically(path, "newer", [&](AtomicStep step) {
        if (step == AtomicStep::Write) {
            RemoveStaleTempFiles(path);
        }
        return 0;
    });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadAll(path), "newer");
#ifndef _WIN32
    ::close(live);
#endif
}

#ifdef __linux__
// Every save lists its folder; recording each of those reads would cost the save a disk write.
TEST_F(AtomicFileTest, SaveLeavesTheFoldersAccessTimeAlone) {
    constexpr time_t kOld = 1000000000;
    // An access time before the last change: the next read is recorded, also under relatime.
    const auto ageAccess = [](const fs::path& folder) {
        // Sets only the access time to kOld and leaves the modification time alone through
        // UTIME_OMIT.
        const timespec times[2] = {{kOld, 0}, {0, UTIME_OMIT}};
        return ::utimensat(AT_FDCWD, folder.c_str(), times, 0) == 0;
    };
    const auto accessed = [](const fs::path& folder) {
        struct stat st {};
        ::stat(folder.c_str(), &st);
        return st.st_atim.tv_sec;
    };
    fs::create_directory(m_dir / "plain");
    ASSERT_TRUE(ageAccess(m_dir / "plain"));
    testsupport::NamesIn(m_dir / "plain");
    // If listing the folder left its access time at kOld, the file system records no reads, and
    // the test would prove nothing.
    if (accessed(m_dir / "plain") == kOld) {
        GTEST_SKIP() << "no access times on this file system";
    }

    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    ASSERT_TRUE(ageAccess(m_dir));
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(path), "new");
    // The save listed this folder while removing leftovers. The access time must still read kOld.
    EXPECT_EQ(accessed(m_dir), kOld);
}
#endif

TEST_F(AtomicFileTest, FailureNamesTheStepAndTheReason) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    struct Row {
        AtomicStep step;
        const char* phrase;
    };
    const Row rows[] = {
        {AtomicStep::CreateTemp, "Cannot create a temporary file"},
        {AtomicStep::Write, "Cannot write"},
        {AtomicStep::Flush, "Cannot flush"},
        {AtomicStep::Rename, "Cannot replace"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phrase);
        const AtomicStep failing = row.step;
        const AtomicWriteResult result = WriteFileAtomically(
            path, "new", [failing](AtomicStep step) { return step == failing ? EIO : 0; });
        EXPECT_FALSE(result.ok);
        // An rfind starting at 0 checks that the message begins with the step's phrase. The next
        // check requires the system's text for EIO as well.
        EXPECT_EQ(result.error.rfind(row.phrase, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(std::generic_category().message(EIO)), std::string::npos)
            << result.error;
        EXPECT_EQ(ReadAll(path), "old");
        // On every failure the old contents stay, and the temporary file is removed.
        EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
    }
}

// The guard runs once, after the new contents are complete and before they take the file's place.
TEST_F(AtomicFileTest, CommitGuardCanStopTheReplace) {
    const std::string path = PathOf("host.ini");
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        WriteAll(path, "old");
        int calls = 0;
        const AtomicWriteResult result = WriteFileAtomically(path, "new", {}, [&] {
            ++calls;
            // Inside the guard the file still holds the old text, which proves the guard runs
            // before the replace.
            EXPECT_EQ(ReadAll(path), "old");
            return allow;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result.ok, allow) << result.error;
        // A refused replace is reported as stale, not as ok. In both cases only host.ini remains.
        EXPECT_EQ(result.stale, !allow);
        EXPECT_EQ(ReadAll(path), allow ? "new" : "old");
        EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
    }
}

#ifdef _WIN32
// Both failures leave the target name free and the new contents under the temporary name: those
// take the target's place. Other failures leave the files for the caller to clean up.
TEST_F(AtomicFileTest, InterruptedReplaceIsFinished) {
    const std::string target = PathOf("host.ini");
    const std::string temp = PathOf(".host.ini.1.2.tmp");
    WriteAll(temp, "new");
    // This error means the replace may not have happened, so nothing is moved: the target stays
    // absent and the temporary file keeps "new".
    EXPECT_FALSE(FinishInterruptedReplace(ERROR_UNABLE_TO_REMOVE_REPLACED, temp, target));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadAll(temp), "new");

    for (const DWORD error :
         {ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}) {
        SCOPED_TRACE(error);
        fs::remove(target);
        WriteAll(temp, "new");
        // After either of these errors, the temporary file is renamed into the target's place and
        // disappears.
        EXPECT_TRUE(FinishInterruptedReplace(error, temp, target));
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_FALSE(fs::exists(temp));
    }
}
#endif

} // namespace
} // namespace korvix
