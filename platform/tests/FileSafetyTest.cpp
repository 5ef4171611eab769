// What a save does to the file it replaces, and what a read takes in, in a hostile world:
// read-only and foreign files, special files, owners, ACLs, links, crashes and failed flushes.
#include "AtomicFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// Matches a phrase anywhere in an error message, so the tests pin the key words of a message and
// not its full wording.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Fixture for every test in the file. Each test gets a new scratch folder, so the checks that list
// the folder's names see only what that test made.
class FileSafetyTest : public ::testing::Test {
protected:
    // Joins a bare name onto the scratch folder. For example, PathOf("host.ini") gives the scratch
    // folder followed by /host.ini.
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    testsupport::ScratchDir m_scratch{"filesafety"};
    // Declared after m_scratch because members are initialized in declaration order, so m_scratch
    // already exists when Path() is called here.
    const fs::path& m_dir = m_scratch.Path();
};

// A backup copy left by a save that was cut short is the only sure copy of the old contents:
// the next save leaves everything alone and says where it is.
TEST_F(FileSafetyTest, BackupLeftByACrashIsFoundAndReported) {
    const std::string path = PathOf("host.ini");
    // The torn target left by a save that stopped. Only the file at the backup name, made next,
    // turns this into a leftover case.
    WriteAll(path, "half wri");
    // With nothing at the backup name there is no leftover, which shows that the lookup below
    // depends on that name alone.
    EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);
    WriteAll(path + ".korvix-backup", "whole old contents");
    ASSERT_EQ(FindLeftoverBackup(path), path + ".korvix-backup");

    // The save must refuse instead of writing over the torn file. Neither file may change, and the
    // message must point the user to the backup.
    const AtomicWriteResult result = WriteFileAtomically(path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.error, path + ".korvix-backup")) << result.error;
    EXPECT_TRUE(Contains(result.error, "did not finish")) << result.error;
    EXPECT_EQ(ReadAll(path), "half wri");
    EXPECT_EQ(ReadAll(path + ".korvix-backup"), "whole old contents");
}

#ifndef _WIN32
// Only a regular file of this user's is a copy of ours: a link or another user's file at the
// backup's name (any user may put one into a shared folder) must not hold every save up.
TEST_F(FileSafetyTest, BackupNameHoldingWhatIsNotOursIsNoLeftover) {
    const std::string path = PathOf("host.ini");
    const std::string backup = path + ".korvix-backup";
    WriteAll(path, "old");
    WriteAll(PathOf("elsewhere"), "planted");
    // A link at the backup name that leads to one of our own files. It still must not count as a
    // leftover, because the check looks at the name itself and not at what it leads to.
    fs::create_symlink(PathOf("elsewhere"), backup);
    EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);
    // The link at the backup name must not block the save, and the target gets the new bytes.
    EXPECT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(path), "new");
    // Root is needed only for the second half. On a run without root, the link checks above have
    // already passed before the skip.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the copy another owner";
    }
    fs::remove(backup);
    WriteAll(backup, "another user's");
    // Hands the regular file to user and group 65534 so that it belongs to someone else. Only root
    // may change a file's owner this way.
    ASSERT_EQ(::chown(backup.c_str(), 65534, 65534), 0);
    EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);
    EXPECT_TRUE(WriteFileAtomically(path, "newer").ok);
    EXPECT_EQ(ReadAll(path), "newer");
    // The other user's file is left exactly as it was. The save neither took it as its own backup
    // nor removed it.
    EXPECT_EQ(ReadAll(backup), "another user's");
}
#endif

TEST_F(FileSafetyTest, ReadRefusesAFileBeyondTheLimit) {
    const std::string path = PathOf("big.ini");
    WriteAll(path, "12345");
    std::error_code error;
    // The limit includes its own value. Five bytes with a limit of 5 are read, and the same file
    // with a limit of 4 is refused.
    EXPECT_TRUE(ReadFileWithStamp(path, error, 5));
    EXPECT_FALSE(ReadFileWithStamp(path, error, 4));
    EXPECT_EQ(error, std::errc::file_too_large);
    // DescribeReadError maps the stored error code to a message. For this code the message must
    // mention that the file is too large.
    EXPECT_TRUE(Contains(DescribeReadError(path, error), "too large"));

    // Sparse: it costs no disk, and a read that tried to hold it would abort.
    fs::resize_file(path, kMaxReadBytes + 1);
    // No limit is passed here, so this checks that the default limit is no higher than
    // kMaxReadBytes. The file is exactly one byte over it.
    EXPECT_FALSE(ReadFileWithStamp(path, error));
    EXPECT_EQ(error, std::errc::file_too_large);
}

TEST_F(FileSafetyTest, ReadNamesAMissingFileAndAFolder) {
    std::error_code error;
    EXPECT_FALSE(ReadFileWithStamp(PathOf("none.ini"), error));
    // Exact sentences are compared here, not phrases, so any change to the wording of these
    // messages must be made in this test too.
    EXPECT_EQ(DescribeReadError(PathOf("none.ini"), error), "It does not exist.");
    // A folder with an .ini name, so only its type can tell it apart from a settings file.
    fs::create_directory(m_dir / "folder.ini");
    EXPECT_FALSE(ReadFileWithStamp(PathOf("folder.ini"), error));
    EXPECT_EQ(DescribeReadError(PathOf("folder.ini"), error), "It is a folder, not a file.");
}

// The in-place path, taken here for a file with a second name: each step that fails leaves the
// file as it was and no backup behind; a failed flush says the contents may not be on disk.
TEST_F(FileSafetyTest, InPlaceFailureLeavesTheFileAsItWas) {
    const std::string path = PathOf("host.ini");
    // One failure to inject: the step that fails, and a phrase that the resulting error message
    // must contain.
    struct Row {
        AtomicStep step;
        const char* phrase;
    };
    const Row rows[] = {
        {AtomicStep::Backup, "Cannot keep a copy"},
        {AtomicStep::Overwrite, "Cannot write the new contents"},
        {AtomicStep::Flush, "may not be on disk"},
    };
    WriteAll(path, "old contents");
    fs::create_hard_link(path, m_dir / "second.ini");
    // Every row reuses the same file. Because each failure must leave it as it was, anything a row
    // left behind would show up in the checks of the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phrase);
        const AtomicStep failing = row.step;
        // The third argument is called for each AtomicStep. Here it returns EIO for the row's step
        // and 0 for every other step, and the error text must then include the system message for
        // EIO.
        const AtomicWriteResult result = WriteFileAtomically(
            path, "new", [failing](AtomicStep step) { return step == failing ? EIO : 0; });
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(Contains(result.error, row.phrase)) << result.error;
        EXPECT_TRUE(Contains(result.error, std::generic_category().message(EIO))) << result.error;
        EXPECT_EQ(ReadAll(path), "old contents");
        EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);
        // Exactly the two names remain, so no backup or temporary file survives the failed step.
        EXPECT_EQ(testsupport::NamesIn(m_dir), (std::set<std::string>{"host.ini", "second.ini"}));
    }
}

TEST_F(FileSafetyTest, CommitGuardStopsTheWriteInPlace) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    fs::create_hard_link(path, m_dir / "second.ini");
    int calls = 0;
    // The fourth argument is a guard run before the commit. Returning false must stop the save
    // before any bytes are written in place.
    const AtomicWriteResult result = WriteFileAtomically(path, "new", {}, [&] {
        ++calls;
        EXPECT_EQ(ReadAll(path + ".korvix-backup"), "old") << "the copy is made before";
        EXPECT_EQ(FindLeftoverBackup(path), std::nullopt) << "a live save's copy is no leftover";
        return false;
    });
    // The guard runs exactly once, at a point where the backup copy already exists.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.ok);
    // stale separates a guard's refusal from an I/O failure. In both cases ok is false.
    EXPECT_TRUE(result.stale);
    EXPECT_EQ(ReadAll(path), "old");
    // Stopping at the guard also removes the backup that the save had made.
    EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);
}

#ifndef _WIN32

// Where the backup copy of a save in place of this file is: beside it, or in the temporary folder.
std::string BackupOf(const std::string& path) {
    // A backup kept elsewhere ends with a '-' followed by this name. For example, host.ini must
    // match an entry ending in -host.ini.korvix-backup. The copy beside the file is checked first;
    // "no backup" is returned when nothing matches.
    const std::string name = fs::path(path).filename().string() + ".korvix-backup";
    if (fs::exists(path + ".korvix-backup")) {
        return path + ".korvix-backup";
    }
    // Elsewhere, only in a private folder of the user's.
    std::vector<fs::path> folders{fs::temp_directory_path() /
                                  ("korvix-" + std::to_string(::geteuid()))};
    // When HOME is unset, only the per-user temporary folder is searched.
    if (const char* home = std::getenv("HOME")) {
        folders.push_back(fs::path(home) / ".cache" / "korvix");
    }
    for (const fs::path& folder : folders) {
        std::error_code error;
        // The error_code overloads make a missing or unreadable folder end the loop quietly
        // instead of throwing, so the search simply moves on.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename().string().ends_with("-" + name)) {
                return it->path().string();
            }
        }
    }
    return "no backup";
}

// Follows links, unlike the lstat calls in the refusal test. When stat fails, every field stays
// zero because st starts value-initialized.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// The user and group id that AsNobody switches to, and that the root-only tests give files and
// folders with chown.
constexpr uid_t kNobody = 65534;

// Runs fn in a child process as user and group 65534 with no other groups, as
// `setpriv --reuid=65534 --regid=65534 --clear-groups` would; fn's text comes back.
std::string AsNobody(const std::function<std::string()>& fn) {
    // The pipe carries the child's text back to the parent, since the child's memory is lost when
    // it exits.
    int out[2];
    if (::pipe(out) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    // In the child, supplementary groups are cleared and the group id is set before the user id.
    // Once the user id stops being root, the process may no longer change its groups.
    if (child == 0) {
        ::close(out[0]);
        // This text stays as the result when any drop fails. The caller's comparison then fails,
        // and fn never runs with root's rights.
        std::string text = "cannot become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
            ::setresuid(kNobody, kNobody, kNobody) == 0) {
            text = fn();
        }
        // _exit skips atexit handlers and the test framework's teardown, which belong to the
        // parent process.
        [[maybe_unused]] const ssize_t n = ::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    // Reads until end of file. End of file arrives only after the parent has closed its own write
    // end and the child has exited.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The child is reaped so that no zombie process is left. Its exit status is not checked; only
    // the text counts.
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// Folds a result into one string, "ok" or the error text, so that it can cross the pipe from
// AsNobody.
std::string Outcome(const AtomicWriteResult& result) {
    return result.ok ? "ok" : result.error;
}

// A target is refused with its name and the reason, and stays exactly what it was.
struct RefusalCase {
    const char* name;
    // Builds the target at the given path before the save. The target may be a non-regular file or
    // a link.
    std::function<void(const std::string& path)> make;
    // A phrase that the refusal message must contain.
    const char* reason;
};

// Runs the single refusal test below once for each RefusalCase. The last lambda of the
// instantiation names each run after its case.
class FileSafetyRefusal : public FileSafetyTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FileSafetyRefusal, IsRefusedAndLeftAlone) {
    const std::string path = PathOf("host.ini");
    GetParam().make(path);
    struct stat before;
    // lstat is used so that, in the link case, the link itself is examined and can be shown not to
    // have been replaced by a file.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    // Bytes are recorded only when the target resolves to a regular file. Because StatOf follows
    // links, the /dev/null link counts as a device and is never read.
    const std::string bytes = S_ISREG(StatOf(path).st_mode) ? ReadAll(path) : std::string();

    const AtomicWriteResult result = WriteFileAtomically(path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.error, GetParam().reason)) << result.error;
    // In the /dev/null case the message may name the link's target instead of host.ini.
    EXPECT_TRUE(Contains(result.error, "host.ini") || Contains(result.error, "/dev/null"))
        << result.error;

    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The same inode and mode show that the name still refers to the same object, not to a new
    // file renamed over it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(after.st_mode)) {
        EXPECT_EQ(ReadAll(path), bytes);
    }
    // The device behind the link is still a character device, so the save did not replace
    // /dev/null either.
    EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
    // No temporary or backup name is left in the folder after the refusal.
    EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileSafetyRefusal,
    ::testing::Values(
        RefusalCase{"ReadOnlyByMode",
                    [](const std::string& p) {
                        // The file is given mode 0444 next, which sets a read bit but no write bit
                        // for owner, group and others.
                        WriteAll(p, "[S]\nk=1\n");
                        ::chmod(p.c_str(), 0444);
                    },
                    "read-only"},
        RefusalCase{"Folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        RefusalCase{"Fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "a FIFO"},
        RefusalCase{"DevNullThroughALink",
                    [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "a device"},
        RefusalCase{"Socket",
                    [](const std::string& p) {
                        // Binding a Unix socket to the path creates a socket file there, and the
                        // file stays after the socket is closed.
                        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                        sockaddr_un address{};
                        address.sun_family = AF_UNIX;
                        // At most sizeof sun_path - 1 bytes are copied, so the zero-filled address
                        // always ends with a terminator.
                        p.copy(address.sun_path, sizeof address.sun_path - 1);
                        ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                        ::close(s);
                    },
                    "a socket"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// What a load is told about a file it cannot read, and that it never waits on one.
struct ReadCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // The exact sentence that DescribeReadError must give for this target.
    const char* description;
};

class FileSafetyRead : public FileSafetyTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileSafetyRead, NamesTheProblem) {
    const std::string path = PathOf("host.ini");
    GetParam().make(path);
    std::error_code error;
    // For the FIFO, nothing ever opens the other end, so this call must return on its own for the
    // test to finish.
    EXPECT_FALSE(ReadFileWithStamp(path, error));
    EXPECT_EQ(DescribeReadError(path, error), GetParam().description) << error.message();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileSafetyRead,
    ::testing::Values(ReadCase{"FifoWithoutAWriter",
                               [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
                               "It is a FIFO (named pipe), not a regular file."},
                      ReadCase{"DevNullThroughALink",
                               [](const std::string& p) { fs::create_symlink("/dev/null", p); },
                               "It is a device, not a regular file."},
                      ReadCase{"LinkLoop",
                               [](const std::string& p) {
                                   // Two links that name each other. Resolving either one never
                                   // reaches a file, so the read must report a loop and not a
                                   // missing file.
                                   fs::create_symlink("loop.ini", p);
                                   fs::create_symlink("host.ini",
                                                      fs::path(p).parent_path() / "loop.ini");
                               },
                               "Its symbolic links form a loop."}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(FileSafetyTest, ReadNamesPermissionDenied) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to read as another user";
    }
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\n");
    ::chmod(path.c_str(), 0600);
    ::chmod(m_dir.c_str(), 0755);
    // The file is root's with mode 0600, and the 0755 folder lets anyone reach it. The only thing
    // that stops user 65534 is the file's own mode.
    EXPECT_EQ(AsNobody([&] {
                  std::error_code error;
                  return ReadFileWithStamp(path, error) ? std::string("read")
                                                        : DescribeReadError(path, error);
              }),
              "Permission denied: this user may not read it.");
}

TEST_F(FileSafetyTest, OwnerGroupAndModeAreKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the file another owner";
    }
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    // These ids need no matching account. Only root may set them on a file.
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    // 02640 includes the set-group-ID bit, so the check below masks with 07777 to compare the
    // special bits as well as the permission bits.
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    // Running as root, a new file renamed into place would belong to root. The checks below
    // therefore require the owner, group and mode of the old file to carry over.
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, mode_t(02640));
}

// Another user's files, saved as user 65534 in a folder that lets anyone rename into it.
TEST_F(FileSafetyTest, AnotherUsersFileIsRefusedOrWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to save as another user (65534)";
    }
    // A folder mode of 0777 lets any user create and rename entries, so only each file's own
    // permissions decide the outcome.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
    const std::string foreign = PathOf("foreign.ini");
    WriteAll(foreign, "root's");
    ::chmod(foreign.c_str(), 0644);
    // foreign.ini is root's file with mode 0644, so user 65534 may read it but not write it. The
    // save must refuse even though the folder would allow replacing the file by rename.
    const std::string outcome =
        AsNobody([&] { return Outcome(WriteFileAtomically(foreign, "x")); });
    EXPECT_TRUE(Contains(outcome, "this user may not write it")) << outcome;
    EXPECT_TRUE(Contains(outcome, foreign)) << outcome;
    EXPECT_EQ(ReadAll(foreign), "root's");
    EXPECT_EQ(StatOf(foreign).st_uid, 0u);

    // Writable through its group: a rename could not give the new file root as owner, so the
    // bytes go in place and the file stays root's.
    const std::string shared = PathOf("shared.ini");
    WriteAll(shared, "root's");
    ::chown(shared.c_str(), 0, kNobody);
    ::chmod(shared.c_str(), 0664);
    // The inode is kept so the check below can prove that the bytes went into the same file.
    const ino_t inode = StatOf(shared).st_ino;
    EXPECT_EQ(AsNobody([&] { return Outcome(WriteFileAtomically(shared, "nobody's")); }), "ok");
    EXPECT_EQ(ReadAll(shared), "nobody's");
    EXPECT_EQ(StatOf(shared).st_uid, 0u);
    EXPECT_EQ(StatOf(shared).st_gid, kNobody);
    EXPECT_EQ(StatOf(shared).st_ino, inode);
    // The copy kept during the in-place write is gone once the save succeeds.
    EXPECT_EQ(FindLeftoverBackup(shared), std::nullopt);
}

// A writable file in a folder that takes no new file: written in place, its backup kept in the
// temporary folder meanwhile.
TEST_F(FileSafetyTest, FolderWithoutRoomForATemporaryFileIsWrittenInPlace) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    const ino_t inode = StatOf(path).st_ino;
    std::string backup;
    // CreateTemp fails with EACCES, so the save must fall back to writing in place. At the
    // Overwrite step the hook records where the backup copy lies at that moment.
    const AtomicWriteResult injected = WriteFileAtomically(path, "new", [&](AtomicStep step) {
        if (step == AtomicStep::Overwrite) {
            backup = BackupOf(path);
        }
        return step == AtomicStep::CreateTemp ? EACCES : 0;
    });
    ASSERT_TRUE(injected.ok) << injected.error;
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(backup, path + ".korvix-backup") << "the folder itself took the backup";
    EXPECT_EQ(FindLeftoverBackup(path), std::nullopt);

    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to save as a user (65534) whose folder is read-only";
    }
    ::chown(m_dir.c_str(), kNobody, kNobody);
    ::chown(path.c_str(), kNobody, kNobody);
    ::chmod(m_dir.c_str(), 0555);
    // The folder is now 0555 and owned by user 65534, so that user cannot make any new name beside
    // the file. The backup has to go to one of the private folders that BackupOf searches.
    const std::string outcome = AsNobody([&] {
        std::string seen;
        const AtomicWriteResult result =
            WriteFileAtomically(path, "nobody's", [&](AtomicStep step) {
                if (step == AtomicStep::Overwrite) {
                    // At the Overwrite step the backup must hold the file as it was before this
                    // save: "new", left by the first half of the test.
                    seen = BackupOf(path) + " holding " + ReadAll(BackupOf(path));
                }
                return 0;
            });
        // The result and what was seen are joined with '|' so that both cross the pipe as one
        // string. The parent splits them at the first '|'.
        return Outcome(result) + "|" + seen;
    });
    ::chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(outcome.substr(0, outcome.find('|')), "ok") << outcome;
    const std::string seen = outcome.substr(outcome.find('|') + 1);
    // rfind with a start position of 0 is a prefix test. The backup path must begin with the
    // temporary folder, not the HOME cache.
    EXPECT_EQ(seen.rfind(fs::temp_directory_path().string(), 0), 0u) << seen;
    EXPECT_TRUE(seen.ends_with(" holding new")) << seen;
    EXPECT_EQ(ReadAll(path), "nobody's");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    // The backup in the temporary folder is removed after the save succeeds, so the search finds
    // nothing.
    EXPECT_EQ(BackupOf(path), "no backup");
}

TEST_F(FileSafetyTest, HardLinkStaysOneFile) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    fs::create_hard_link(path, m_dir / "second.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(PathOf("second.ini")), "new");
    // Both names share one inode and the link count stays 2. This shows that the save wrote in
    // place instead of renaming a new file over one of the names.
    EXPECT_EQ(StatOf(path).st_ino, StatOf(PathOf("second.ini")).st_ino);
    EXPECT_EQ(StatOf(path).st_nlink, nlink_t(2));
    EXPECT_EQ(testsupport::NamesIn(m_dir), (std::set<std::string>{"host.ini", "second.ini"}));
}

#ifdef __linux__
// Returns the raw attribute bytes, or "(none)" when getxattr fails, for example because the
// attribute is absent or its value is longer than 256 bytes.
std::string AttributeOf(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// True only when the command exits with status 0. Its error output is discarded, so a missing tool
// just reads as false.
bool Shell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// The new file carries the old one's ACL, and none that the folder would give a new file.
TEST_F(FileSafetyTest, AclIsKeptAndNoneIsAdded) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    ::chmod(path.c_str(), 0640);
    // A named-user entry gives the file an access ACL on top of its mode bits.
    if (!Shell("setfacl -m u:1234:rw '" + path + "'")) {
        GTEST_SKIP() << "no setfacl, or no ACLs on this file system";
    }
    // The raw attribute is compared byte for byte, and the full mode too, since with an ACL the
    // group bits show its mask.
    const std::string acl = AttributeOf(path, "system.posix_acl_access");
    const mode_t mode = StatOf(path).st_mode;
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok);
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(StatOf(path).st_mode, mode);

    const std::string plain = PathOf("plain.ini");
    WriteAll(plain, "old");
    ::chmod(plain.c_str(), 0600);
    // A default ACL on the folder is inherited by any file created there. A new file made by the
    // save must not pass that ACL on to plain.ini, whose mode must stay 0600.
    ASSERT_TRUE(Shell("setfacl -d -m u:1234:rwx '" + m_dir.string() + "'"));
    ASSERT_TRUE(WriteFileAtomically(plain, "new").ok);
    EXPECT_EQ(AttributeOf(plain, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(StatOf(plain).st_mode & 07777, mode_t(0600));
}
#endif

// A failed flush is a failed save: of the new file before the rename, or of the folder after it.
TEST_F(FileSafetyTest, FailedFlushIsAFailedSave) {
    const std::string path = PathOf("host.ini");
    // Flush fails before the rename, and FlushFolder fails after it. Both rounds reuse one file,
    // which is reset to "old" at the start of each round.
    for (const AtomicStep failing : {AtomicStep::Flush, AtomicStep::FlushFolder}) {
        SCOPED_TRACE(static_cast<int>(failing));
        WriteAll(path, "old");
        const AtomicWriteResult result = WriteFileAtomically(
            path, "new", [failing](AtomicStep step) { return step == failing ? EIO : 0; });
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(Contains(result.error, "may not be on disk")) << result.error;
        EXPECT_TRUE(Contains(result.error, std::generic_category().message(EIO))) << result.error;
        // Before the rename nothing has changed; after it the new contents are in place, but
        // perhaps not on disk.
        EXPECT_EQ(ReadAll(path), failing == AtomicStep::Flush ? "old" : "new");
        // In either round the temporary file is gone and only host.ini remains.
        EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
    }
}

#else // _WIN32

TEST_F(FileSafetyTest, ReadOnlyAttributeIsRefused) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "old");
    // SetFileAttributesA returns nonzero on success, so the assertion also confirms that the
    // attribute was set.
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const AtomicWriteResult result = WriteFileAtomically(path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.error, "read-only")) << result.error;
    EXPECT_EQ(ReadAll(path), "old");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

#endif // _WIN32

} // namespace
} // namespace korvix
