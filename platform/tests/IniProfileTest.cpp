/*
 * Tests IniProfile, which reads INI files through a cache and saves transactions of key writes
 * into files that a host program edits too. Each test writes raw bytes to a scratch folder, reads
 * through GetString, GetInt or GetValue, and saves through Begin, Write and Commit or through
 * WriteString. Hooks place host writes or errors inside a read (SetReadHook) or a save step
 * (SetFaultHook). FileLoads counts disk loads, so tests can check caching. Pins hold one loaded
 * version, and merge bases let a commit keep keys that only the host changed.
 */
#include "IniProfile.h"
#include "ScratchDir.h"

#include "FileLock.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace korvix {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

// Members initialize in declaration order: m_dir binds to the path of m_scratch, which must
// already be built, so moving m_dir above m_scratch would bind it to an unconstructed object.
class IniProfileTest : public ::testing::Test {
protected:
    // The profile API takes string paths, so the joined path is converted here.
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    testsupport::ScratchDir m_scratch{"iniprofile"};
    const fs::path& m_dir = m_scratch.Path();
    // Built fresh for each test, so FileLoads counts only that test's loads and no cached file
    // carries over.
    IniProfile m_profile{PathMapper()};
};

// With a 255-character buffer, unquoted values stop at 254 characters. A default has its trailing
// spaces and its surrounding quotes removed but keeps its leading spaces.
TEST_F(IniProfileTest, TextReadKeepsToTheBufferAsRecorded) {
    const std::string x253(253, 'x');
    const std::string path = PathOf("len.ini");
    // The values sit around the 254-character cap, with and without quotes: q252 is 252 x's
    // between quotes, and l300 runs well past the cap.
    WriteAll(path, "[Len]\r\nl253=" + x253 + "\r\nl254=" + x253 + "x\r\nl255=" + x253 +
                       "xx\r\nl300=" + std::string(300, 'x') + "\r\nq252=\"" + x253.substr(1) +
                       "\"\r\nq253=\"" + x253 + "\"\r\nq254=\"" + x253 + "x\"\r\nq255=\"" + x253 +
                       "xx\"\r\n");
    // One recorded case: the key, the default passed in, and the string GetString must return.
    struct Row {
        const char* key;
        const char* defaultText;
        std::string expected;
    };
    // Recorded from the reference implementation with a 255-character buffer.
    const Row rows[] = {
        {"l253", "DEF", std::string(253, 'x')},
        {"l254", "DEF", std::string(254, 'x')},
        {"l255", "DEF", std::string(254, 'x')},
        {"l300", "DEF", std::string(254, 'x')},
        {"q252", "DEF", std::string(252, 'x')},
        {"q253", "DEF", std::string(253, 'x')},
        {"q254", "DEF", std::string(253, 'x')},
        {"q255", "DEF", std::string(254, 'x')},
        {"missing", "DEF  ", "DEF"},
        {"missing", "\"qd\"", "qd"},
        {"missing", "  lead", "  lead"},
    };
    // SCOPED_TRACE puts the key and default into any failure message, since every row shares one
    // EXPECT line.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " default " + row.defaultText);
        EXPECT_EQ(m_profile.GetString("Len", row.key, row.defaultText, 255, path), row.expected);
    }
    // A missing file yields the default, not an error.
    EXPECT_EQ(m_profile.GetString("Len", "l253", "DEF", 255, PathOf("none.ini")), "DEF");
    // GetValue is not capped by a buffer: it returns all 300 characters, and nullopt (not a
    // default) when the file is missing.
    EXPECT_EQ(m_profile.GetValue("Len", "l300", path), std::string(300, 'x'));
    EXPECT_EQ(m_profile.GetValue("Len", "l300", PathOf("none.ini")), std::nullopt);
}

// The rows show how integers are read: digits are read until the first non-digit, the result wraps
// modulo 2^32 into int32 (4294967297 gives 1, 2147483648 gives INT32_MIN), and only empty values
// fall back to the default.
TEST_F(IniProfileTest, IntegerReadAsRecorded) {
    struct Row {
        const char* key;
        const char* value;
        std::int32_t expected;
    };
    // Recorded from the reference implementation with -1 as the default.
    const Row rows[] = {
        {"plain", "42", 42},
        {"neg", "-17", -17},
        {"plus", "+8", 8},
        {"trail", "12abc", 12},
        {"alpha", "abc", 0},
        {"empty", "", -1},
        {"blank", "   ", -1},
        {"emptyq", "\"\"", -1},
        {"real", "9.5", 9},
        {"real2", "10.75", 10},
        {"big", "4294967296", 0},
        {"big1", "4294967297", 1},
        {"max", "2147483647", 2147483647},
        {"over", "2147483648", INT32_MIN},
        {"under", "-2147483649", 2147483647},
        {"huge", "99999999999999999999", 1661992959},
        {"long29", "00000000000000000000000000012", 12},
        {"long30", "000000000000000000000000000012", 1},
        {"qint", "\"12\"", 12},
        {"qsp", "\" 7\"", 7},
        {"sign", "-", 0},
        {"signsp", "- 5", 0},
        {"dsign", "--5", 0},
        {"lz", "007", 7},
        {"spaceint", "1 2", 1},
        {"uns", "4294967295", -1},
        {"neghuge", "-4294967297", -1},
    };
    // One key per row in section I, with CRLF line ends, so every row is read from the same file.
    std::string file = "[I]\r\n";
    for (const Row& row : rows) {
        file += std::string(row.key) + "=" + row.value + "\r\n";
    }
    const std::string path = PathOf("ints.ini");
    WriteAll(path, file);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        EXPECT_EQ(m_profile.GetInt("I", row.key, -1, path), row.expected);
    }
    // A missing key and a missing file both give the default, like an empty value.
    EXPECT_EQ(m_profile.GetInt("I", "missing", -1, path), -1);
    EXPECT_EQ(m_profile.GetInt("I", "plain", -1, PathOf("none.ini")), -1);
}

// Only an empty or missing value gives the default. "abc" and "0" both give 0, so a caller cannot
// tell them apart, and reading stops at the x of 0x10.
TEST_F(IniProfileTest, IntegerReadIsDecimalOnlyAndDefaultsOnlyWhenEmpty) {
    // Decimal only is our rule: the reference implementation reads 0x10 as 16.
    const std::string path = PathOf("rule.ini");
    WriteAll(path, "[I]\nhex=0x10\nempty=\nalpha=abc\nzero=0\n");
    // Digits stop at 'x', so only the leading 0 counts.
    EXPECT_EQ(m_profile.GetInt("I", "hex", 77, path), 0);
    EXPECT_EQ(m_profile.GetInt("I", "empty", 77, path), 77);
    EXPECT_EQ(m_profile.GetInt("I", "missing", 77, path), 77);
    EXPECT_EQ(m_profile.GetInt("I", "alpha", 77, path), 0);
    EXPECT_EQ(m_profile.GetInt("I", "zero", 77, path), 0);
}

// 48 reads, including 16 keys that are not in the file, then one commit of 17 writes, must load
// the file from disk only once.
TEST_F(IniProfileTest, ManyReadsAndOneCommitReadTheFileOnce) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[Host]\r\nh=1\r\n[Defaults]\r\nElements=10000\r\nusername=ann\r\n");
    // Written a while ago, as a host's file is: a file changed just now is read again to save.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(1));
    // Keys that are missing are also answered from the cached copy instead of sending each lookup
    // to disk.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m_profile.GetInt("Defaults", "Elements", -1, path), 10000);
        EXPECT_EQ(m_profile.GetString("Defaults", "username", "", 255, path), "ann");
        EXPECT_EQ(m_profile.GetValue("ColorTable", std::to_string(i) + "Color", path),
                  std::nullopt);
    }
    // The transaction gathers every write and applies them in a single save at Commit.
    auto transaction = m_profile.Begin(path);
    for (int i = 0; i < 16; ++i) {
        transaction.Write("ColorTable", std::to_string(i) + "Color", "1 2 3");
    }
    transaction.Write("Defaults", "username", "bob");
    ASSERT_TRUE(transaction.Commit().ok);
    // Reads after the commit are served from what the save wrote, which is why FileLoads stays at
    // 1.
    EXPECT_EQ(m_profile.GetValue("Defaults", "username", path), "bob");
    EXPECT_EQ(m_profile.GetValue("ColorTable", "15Color", path), "1 2 3");
    EXPECT_EQ(m_profile.FileLoads(), 1u);
}

// Changing the file's stamp is enough to trigger a reload, even when the size is the same.
TEST_F(IniProfileTest, FileChangedOnDiskIsReadAgain) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "1");
    // Same size, so only the modification time tells the versions apart.
    const auto modified = fs::last_write_time(path);
    WriteAll(path, "[S]\r\nk=2\r\n");
    // The time is pushed forward one second so the stamp differs even where file times are coarse.
    fs::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_EQ(m_profile.GetValue("S", "k", path), "2");
    EXPECT_EQ(m_profile.FileLoads(), 2u);

    fs::remove(path);
    // Once the file is deleted, the cached copy is no longer served.
    EXPECT_EQ(m_profile.GetValue("S", "k", path), std::nullopt);
}

// While a Pin lives, every read uses the version loaded under it, even after the file changes on
// disk. Once the pin ends, the next read loads again, which gives two loads in all.
TEST_F(IniProfileTest, PinnedReadsSeeOneVersionOfTheFile) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\nj=1\r\n");
    const auto modified = fs::last_write_time(path);
    {
        const IniProfile::Pin pin = m_profile.PinFile(path);
        EXPECT_EQ(m_profile.GetValue("S", "k", path), "1");
        WriteAll(path, "[S]\r\nk=2\r\nj=2\r\n");
        fs::last_write_time(path, modified + std::chrono::seconds(1));
        // j is "2" on disk now, but the pinned copy still answers "1".
        EXPECT_EQ(m_profile.GetValue("S", "j", path), "1");
        EXPECT_EQ(m_profile.GetInt("S", "j", -1, path), 1);
    }
    EXPECT_EQ(m_profile.GetValue("S", "j", path), "2");
    EXPECT_EQ(m_profile.FileLoads(), 2u);
}

// The save merges into the file's current content, so the section the host added after the cached
// read survives.
TEST_F(IniProfileTest, CommitAppliesWritesToTheFileAsItIsNow) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "1");
    const auto modified = fs::last_write_time(path);
    WriteAll(path, "[S]\r\nk=1\r\n[Host]\r\nadded=by host\r\n");
    fs::last_write_time(path, modified + std::chrono::seconds(1));

    ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path));
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\n[Host]\r\nadded=by host\r\n");
}

// A rewrite in place within the file time's grain keeps size, inode and time: the stamp cannot
// tell, so a save must not trust the copy read just before it.
TEST_F(IniProfileTest, CommitRereadsAFileChangedWithinTheStampGrain) {
    // The old time is put back in step 208, so only the content tells the two versions apart.
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\nh=1\r\n");
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "1");
    const auto modified = fs::last_write_time(path);
    WriteAll(path, "[S]\r\nk=1\r\nh=2\r\n");
    fs::last_write_time(path, modified);

    ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path));
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\nh=2\r\n");
}

// After a save, the cache must hold "bob". If the cache still held the first "ann", writing "ann"
// would look like no change and be skipped.
TEST_F(IniProfileTest, LaterCommitsCompareWithWhatWasWritten) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=ann\r\n");
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "ann");
    ASSERT_TRUE(m_profile.WriteString("S", "k", "bob", path));
    ASSERT_EQ(ReadAll(path), "[S]\r\nk=bob\r\n");

    ASSERT_TRUE(m_profile.WriteString("S", "k", "ann", path));
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=ann\r\n");
    EXPECT_EQ(m_profile.GetValue("S", "k", path), "ann");
}

// A missing file is created with a section header and CRLF line ends, with keys in the order
// written.
TEST_F(IniProfileTest, CommitCreatesMissingFile) {
    const std::string path = PathOf("new.ini");
    auto transaction = m_profile.Begin(path);
    transaction.Write("Gui", "Black", "0 0 0");
    transaction.Write("Gui", "Gray", "128 128 128");
    ASSERT_TRUE(transaction.Commit().ok);
    EXPECT_EQ(ReadAll(path), "[Gui]\r\nBlack=0 0 0\r\nGray=128 128 128\r\n");
}

// "k = 1" already holds 1 once the spaces around '=' are ignored, so the save does nothing.
// StampOf must return the same optional stamp as before the save.
TEST_F(IniProfileTest, CommitOfEqualValuesLeavesTheFileAlone) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk = 1\r\n");
    const auto before = StampOf(path);
    ASSERT_TRUE(before);
    EXPECT_TRUE(m_profile.WriteString("S", "k", "1", path));
    EXPECT_EQ(StampOf(path), before); // same file, not a rewritten copy
    EXPECT_EQ(ReadAll(path), "[S]\r\nk = 1\r\n");
}

// Two cases: the folder is missing, and the parent "folder" is a regular file. Neither case may
// leave a lock or temporary file behind.
TEST_F(IniProfileTest, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
    for (const std::string& path : {PathOf("missing/host.ini"), PathOf("file.ini/host.ini")}) {
        SCOPED_TRACE(path);
        // Restored on each pass, so the second case always finds file.ini as a regular file.
        WriteAll(PathOf("file.ini"), "x");
        const AtomicWriteResult result = [&] {
            auto transaction = m_profile.Begin(path);
            transaction.Write("S", "k", "v");
            return transaction.Commit();
        }();
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"file.ini"});
        // WriteString reports the same failure as a bool.
        EXPECT_FALSE(m_profile.WriteString("S", "k", "v", path));
    }
}

// A value containing a line break could inject a new section, so it is refused. The refusal
// cancels the valid k=2 as well.
TEST_F(IniProfileTest, RefusedWriteFailsTheWholeTransaction) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    auto transaction = m_profile.Begin(path);
    transaction.Write("S", "k", "2");
    transaction.Write("S", "name", "two\r\n[Injected]\r\nx=1");
    const AtomicWriteResult result = transaction.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("line break"), std::string::npos) << result.error;
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n");
}

// A UTF-16 mark on an odd number of bytes is read as bytes; a write that made the length even
// would turn the whole file into other text, so none is made.
TEST_F(IniProfileTest, DamagedUtf16FileIsNotWritten) {
    // FF FE followed by an odd number of bytes.
    const std::string path = PathOf("host.ini");
    const std::string damaged = std::string("\xFF\xFE\r\n[S]\r\nk=1\r\n") + "x";
    ASSERT_EQ(damaged.size() % 2, 1u);
    WriteAll(path, damaged);
    // The damaged file is still readable as bytes: the key is found.
    EXPECT_EQ(m_profile.GetString("S", "k", "none", 255, path), "1");
    auto transaction = m_profile.Begin(path);
    transaction.Write("S", "k", "2");
    const AtomicWriteResult result = transaction.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("odd number of bytes"), std::string::npos) << result.error;
    EXPECT_EQ(ReadAll(path), damaged);
}

// The profile functions take a UTF-16 file as text: our reads and writes do too.
TEST_F(IniProfileTest, Utf16FileIsReadAndWrittenAsText) {
    // utf16le writes the FF FE mark, then each ASCII character followed by a zero byte, which is
    // enough for ASCII text.
    const std::string path = PathOf("host.ini");
    const auto utf16le = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) {
            out.append({c, '\0'});
        }
        return out;
    };
    WriteAll(path, utf16le("[Defaults]\r\nusername=Ann\r\nElements=250\r\n"));
    EXPECT_EQ(m_profile.GetString("Defaults", "username", "none", 255, path), "Ann");
    EXPECT_EQ(m_profile.GetInt("Defaults", "Elements", -1, path), 250);
    ASSERT_TRUE(m_profile.WriteString("Defaults", "username", "Bob", path));
    ASSERT_TRUE(m_profile.WriteString("Gui", "Black", "1 2 3", path));
    // The save keeps the UTF-16 encoding and appends the new section at the end.
    EXPECT_EQ(ReadAll(path), utf16le("[Defaults]\r\nusername=Bob\r\nElements=250\r\n"
                                     "[Gui]\r\nBlack=1 2 3\r\n"));
}

// The host rewrites the file while we read it: the read that saw the change is not used.
TEST_F(IniProfileTest, ReadDuringARewriteIsReadAgain) {
    // The hook runs during a read. The first call rewrites the file, so that load must be thrown
    // away and done again.
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    int reads = 0;
    m_profile.SetReadHook([&] {
        if (++reads == 1) {
            WriteAll(path, "[S]\r\nk=2\r\nj=2\r\n");
        }
    });
    const IniProfile::Pin pin = m_profile.PinFile(path);
    // Both keys come from the second version: j exists only there, and the pin keeps the reads on
    // that one version.
    EXPECT_EQ(m_profile.GetValue("S", "k", path), "2");
    EXPECT_EQ(m_profile.GetValue("S", "j", path), "2");
}

TEST_F(IniProfileTest, FileThatNeverHoldsStillIsNeitherReadNorWritten) {
    // The hook appends a line on every read, so the file never reads the same twice in a row.
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    std::string host = "[S]\r\nk=1\r\n";
    m_profile.SetReadHook([&] {
        host += "h=1\r\n";
        WriteAll(path, host);
    });
    // No stable version can be read, so the read gives nullopt instead of a torn copy.
    EXPECT_EQ(m_profile.GetValue("S", "k", path), std::nullopt);
    auto transaction = m_profile.Begin(path);
    transaction.Write("S", "k", "2");
    const AtomicWriteResult result = transaction.Commit();
    EXPECT_FALSE(result.ok);
    // The commit fails and names the file. The file holds only the host's own appends.
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_EQ(ReadAll(path), host);
}

// The host writes between our merge and our replace: the replace is called off and the merge
// runs again on the host's file.
TEST_F(IniProfileTest, HostWriteDuringTheSaveIsMergedAgain) {
    // The fault hook returns 0 for "no error". It is used here only to let the host write at the
    // first Flush.
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    int flushes = 0;
    m_profile.SetFaultHook([&](AtomicStep step) {
        if (step == AtomicStep::Flush && ++flushes == 1) {
            WriteAll(path, "[S]\r\nk=1\r\n[Host]\r\nh=1\r\n");
        }
        return 0;
    });
    ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path));
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\n[Host]\r\nh=1\r\n");
    // Two flushes: the first save attempt was called off, and the second merged into the host's
    // file.
    EXPECT_EQ(flushes, 2);
}

// A three-way merge. mine: base 1, file 1, user writes "user", so "user" is kept. theirs: only the
// file changed, and the user wrote the base value 1, so "host" is kept. both: both sides changed,
// and the user's value wins.
TEST_F(IniProfileTest, MergeBaseKeepsKeysOnlyTheFileChanged) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nmine=1\r\ntheirs=1\r\nboth=1\r\n");
    {
        const IniProfile::Pin pin = m_profile.PinFile(path);
        // Set inside a pin, so the base belongs to the version that pin read, as the stamps in the
        // next test show.
        m_profile.SetMergeBase(path,
                               {{"S", "mine", "1"}, {"S", "theirs", "1"}, {"S", "both", "1"}});
    }
    WriteAll(path, "[S]\r\nmine=1\r\ntheirs=host\r\nboth=host\r\n");
    auto transaction = m_profile.Begin(path);
    transaction.Write("S", "mine", "user");
    transaction.Write("S", "theirs", "1");
    transaction.Write("S", "both", "user");
    ASSERT_TRUE(transaction.Commit().ok);
    EXPECT_EQ(ReadAll(path), "[S]\r\nmine=user\r\ntheirs=host\r\nboth=user\r\n");
}

// The base's stamp is the version the load read and each save wrote, not whatever the file is
// by the time someone asks: a host's write after the read must still show as a change.
TEST_F(IniProfileTest, MergeBaseStampIsTheVersionReadAndWritten) {
    const std::string path = PathOf("host.ini");
    WriteAll(path, "[S]\r\nk=1\r\n");
    // There is no stamp before any base is set.
    EXPECT_FALSE(m_profile.MergeBaseStamp(path));
    {
        const IniProfile::Pin pin = m_profile.PinFile(path);
        m_profile.SetMergeBase(path, {{"S", "k", "1"}});
    }
    const auto read = StampOf(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(m_profile.MergeBaseStamp(path), read);

    const auto modified = fs::last_write_time(path);
    WriteAll(path, "[S]\r\nk=1\r\nh=host\r\n");
    fs::last_write_time(path, modified + std::chrono::seconds(1));
    EXPECT_EQ(m_profile.MergeBaseStamp(path), read) << "the host's write is not taken as read";

    ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path));
    // After the save, the stamp is the version the save wrote.
    EXPECT_EQ(m_profile.MergeBaseStamp(path), StampOf(path));
    // A stamp belongs only to the file whose base was set.
    EXPECT_FALSE(m_profile.MergeBaseStamp(PathOf("other.ini")));
}

// Held by another of our processes (here: the test, the way they take it), the lock makes a save
// wait and then fail, naming the file; a lock file that nobody holds (its holder was killed)
// does not.
#ifdef _WIN32
// Paths are ANSI bytes everywhere, as the host's registry and profile calls give them: a folder
// whose name needs the code page must be the folder every step of a save works in (file, lock,
// temporary file), not a mangled one beside it.
TEST_F(IniProfileTest, SaveInAFolderWhoseNameNeedsTheCodePage) {
    // A folder name with accented letters, created through the wide API.
    const std::wstring wideDir = m_dir.wstring() + L"\\Caf\u00e9 \u00c9t\u00e9";
    ASSERT_TRUE(::CreateDirectoryW(wideDir.c_str(), nullptr));
    BOOL lossy = FALSE;
    // The first call only returns the needed size. lossy reports whether the code page cannot
    // represent some character.
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideDir.c_str(), -1,
                                           nullptr, 0, nullptr, &lossy);
    std::string ansiDir(std::size_t(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wideDir.c_str(), -1, ansiDir.data(), size,
                          nullptr, &lossy);
    // The size counts the terminating NUL, so one is dropped from the string.
    ansiDir.resize(std::size_t(size - 1));
    if (lossy) {
        GTEST_SKIP() << "the ANSI code page cannot spell the folder's name";
    }
    // The save must work from the ANSI path that names the same folder.
    const std::string path = ansiDir + "\\host.ini";

    auto create = m_profile.Begin(path);
    create.Write("S", "k", "1");
    ASSERT_TRUE(create.Commit().ok);
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "1");
    ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path)); // a replace, under the lock

    const fs::path folder(wideDir);
    EXPECT_EQ(ReadAll(folder / L"host.ini"), "[S]\r\nk=2\r\n");
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().wstring());
    }
    EXPECT_EQ(names, std::set<std::wstring>{L"host.ini"});
    // m_dir must hold only the accented folder. Any other entry would be a file made under a
    // mangled name.
    std::size_t besides = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) {
        ++besides;
    }
    EXPECT_EQ(besides, 1U); // nothing made under a mangled name
}
#endif

// The three lock states a save can meet before it starts.
struct LockCase {
    const char* name;
    bool leftOver; // a lock file is there
    bool held;     // and someone holds it
};

// Another save's hold on the lock: a FileLock of its own, which conflicts with ours as another
// process's would (the lock belongs to the open file, not to the process).
class LockHolder {
public:
    // The 5-character ".lock" suffix is cut off before the path goes to FileLock. With a 0 ms
    // wait, construction must end with the lock Held.
    explicit LockHolder(const std::string& lockPath)
        : m_lock(lockPath.substr(0, lockPath.size() - 5), std::chrono::milliseconds(0)) {
        EXPECT_EQ(m_lock.Status(), FileLock::State::Held);
    }

private:
    FileLock m_lock;
};

class IniProfileLock : public IniProfileTest, public ::testing::WithParamInterface<LockCase> {};

// A held lock makes the save wait, then fail, and the error names both the file and the lock file.
// A lock file nobody holds does not block the save.
TEST_P(IniProfileLock, SaveWaitsForTheLockAndNamesTheFile) {
    const LockCase& c = GetParam();
    const std::string path = PathOf("host.ini");
    const std::string lockPath = path + ".lock";
    WriteAll(path, "[S]\r\nk=1\r\n");
    std::optional<LockHolder> holder;
    if (c.leftOver) {
        WriteAll(lockPath, "");
        if (c.held) {
            holder.emplace(lockPath);
        }
    }
    // Caps the wait so the held case fails quickly.
    m_profile.SetLockWait(std::chrono::milliseconds(200));
    auto transaction = m_profile.Begin(path);
    transaction.Write("S", "k", "2");
    const AtomicWriteResult result = transaction.Commit();
    if (c.held) {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(lockPath), std::string::npos) << result.error;
        EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n");
        holder.reset(); // the holder ends
        // Once the holder is gone, the same save succeeds.
        ASSERT_TRUE(m_profile.WriteString("S", "k", "2", path));
    } else {
        EXPECT_TRUE(result.ok) << result.error;
    }
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=2\r\n");
    // Only host.ini remains: the lock file is removed after the save, even one left over from
    // before.
    EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
}

INSTANTIATE_TEST_SUITE_P(Cases, IniProfileLock,
                         ::testing::Values(LockCase{"NoLockFile", false, false},
                                           LockCase{"LockFileLeftByAKilledSave", true, false},
                                           LockCase{"LockHeldByAnotherSave", true, true}),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             // The case's name becomes the test name.
                             return std::string(info.param.name);
                         });

class IniProfileFault : public IniProfileTest, public ::testing::WithParamInterface<AtomicStep> {};

// Each parameter makes one save step fail with ENOSPC. The failed save must leave the file, the
// folder and the cache as they were. A retry with no fault must then land every key.
TEST_P(IniProfileFault, EitherEveryKeyLandsOrTheFileStaysAsItWas) {
    const std::string path = PathOf("host.ini");
    const std::string before = "; host\r\n[S]\r\nk=1\r\n\r\n[Host]\r\nh=x";
    WriteAll(path, before);
    ASSERT_EQ(m_profile.GetValue("S", "k", path), "1");
    const AtomicStep failing = GetParam();
    m_profile.SetFaultHook([failing](AtomicStep step) { return step == failing ? ENOSPC : 0; });

    const auto save = [&] {
        auto transaction = m_profile.Begin(path);
        transaction.Write("S", "k", "2");
        transaction.Write("S", "new", "3");
        transaction.Write("T", "t", "4");
        return transaction.Commit();
    };
    const AtomicWriteResult failed = save();
    EXPECT_FALSE(failed.ok);
    // The error carries the system's message for ENOSPC.
    EXPECT_NE(failed.error.find(std::generic_category().message(ENOSPC)), std::string::npos)
        << failed.error;
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
    // The values from the failed save never reach the cache.
    EXPECT_EQ(m_profile.GetValue("S", "k", path), "1");
    EXPECT_EQ(m_profile.GetValue("T", "t", path), std::nullopt);

    m_profile.SetFaultHook({});
    ASSERT_TRUE(save().ok);
    // The new key goes after k and before the blank line that closes [S]. The last line gets its
    // missing CRLF, and [T] is appended at the end.
    EXPECT_EQ(ReadAll(path),
              "; host\r\n[S]\r\nk=2\r\nnew=3\r\n\r\n[Host]\r\nh=x\r\n[T]\r\nt=4\r\n");
    EXPECT_EQ(testsupport::NamesIn(m_dir), std::set<std::string>{"host.ini"});
}

INSTANTIATE_TEST_SUITE_P(EachStep, IniProfileFault,
                         ::testing::Values(AtomicStep::CreateTemp, AtomicStep::Write,
                                           AtomicStep::Flush, AtomicStep::Rename),
                         [](const ::testing::TestParamInfo<AtomicStep>& info) {
                             // The switch gives a name to every step, including ones not listed
                             // above. The return after it covers values outside the enum.
                             switch (info.param) {
                             case AtomicStep::CreateTemp:
                                 return std::string("CreateTemp");
                             case AtomicStep::Write:
                                 return std::string("Write");
                             case AtomicStep::Flush:
                                 return std::string("Flush");
                             case AtomicStep::Rename:
                                 return std::string("Rename");
                             case AtomicStep::FlushFolder:
                                 return std::string("FlushFolder");
                             case AtomicStep::Backup:
                                 return std::string("Backup");
                             case AtomicStep::Overwrite:
                                 return std::string("Overwrite");
                             }
                             return std::string("Unknown");
                         });

} // namespace
} // namespace korvix
