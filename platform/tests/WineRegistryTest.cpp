/*
 * Checks the Wine registry reader against system.reg text. It covers how values decode into the
 * types and bytes a RegQueryValueExA caller receives, how key and value names match, and how the
 * 32-bit and 64-bit views pick the plain or the Wow6432Node key. It also covers reading the
 * prefix's file afresh at each query. FromText parses text directly, while the file tests build a
 * reader from a prefix folder and then rewrite, shrink or delete system.reg between or during
 * queries.
 */
#include "WineRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace korvix {
namespace {

using namespace std::string_literals;

// Written the way Wine writes it: options, escapes, every kind of value, a continued hex line.
constexpr const char* kSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win32

[Software\\Halverd] 1700000000
#time=1d9c8a7b6e5f4a3
"CurrentVersion"="v17"

[Software\\Halverd\\v17] 1700000000
#time=1d9c8a7b6e5f4a3
#class="Halverd"
@="default text"
"KorvixUserPath"="C:\\users\\bob\\Halverd 17"
"Escapes"="a\"b\\c\n\t\r|\x00e9f|\xe9|\x20ac|\x3a9|\0|\101"
"Bracket"="[x\]"
"Na\"me"="quoted name"
"Number"=dword:0000012c
"Expand"=str(2):"%SystemRoot%\\system32"
"Multi"=str(7):"one"
"Binary"=hex:01,02,ff
"ExpandHex"=hex(2):25,00,53,00,\
  79,00,00,00
"AfterContinuation"="still read"
"NoTerminator"=hex(1):61,00,62,00
"TwoZeros"=hex(1):61,00,00,00,00,00
"OddLength"=hex(1):61,00,62
"Quad"=hex(b):01,00,00,00,00,00,00,00
"NonAscii"="José"

[Software\\Caf\x00e9\\Straße] 1700000000
"Escaped"="name"

[Software\\Br\]acket] 1700000000
"Inside"="yes"

[Softwar\\Split] 1700000000
"Where"="split"

[Softwar\Zsplit] 1700000000
"Where"="another key"

[Software\x5cZone] 1700000000
"Where"="escaped backslash"

[Software\\Halverd] 1700000000
"Again"="second header of the key"

 	[Software\\Indented] 1700000000
"Where"="[not a header]" [Software\\Fake]
"Next"="under the indented key"

[Software\\Other] 1700000000
"Bad"=unknown:12
"Unclosed"="text
"Good"="ok"

[Software\\Unclosed 1700000000
"Lost"="no key to go to"
)";

TEST(WineRegistryTest, ReadsValuesAsRegQueryValueExAHandsThemOut) {
    // FromText parses the constant directly, so this table needs no file on disk.
    const WineRegistry registry = WineRegistry::FromText(kSystemReg);
    // One row per lookup: a label for the trace, the key path, the value name, and the type and
    // bytes Query must return, or nullopt when it must find nothing.
    const struct {
        const char* name;
        // Keys match without regard to case and end at their first zero byte. Only the exact key
        // answers: Software does not answer for Software\Halverd.
        std::string key;
        // An empty name selects the default value, the one written as @ in the file.
        const char* value;
        // Text gains one zero terminator. dword:0000012c becomes the little-endian bytes 2C 01 00
        // 00, that is 300. hex(1) data is read in UTF-16 pairs with no terminator added: 61,00,62
        // keeps only a, and 61,00,00,00,00,00 gives the three bytes a, 0, 0.
        std::optional<RegistryValue> expected;
    } cases[] = {
        {"text gets its terminator", "Software\\Halverd", "CurrentVersion",
         RegistryValue{kRegSz, "v17\0"s}},
        {"escaped backslashes", "Software\\Halverd\\v17", "KorvixUserPath",
         RegistryValue{kRegSz, "C:\\users\\bob\\Halverd 17\0"s}},
        {"escapes", "Software\\Halverd\\v17", "Escapes",
         RegistryValue{kRegSz, "a\"b\\c\n\t\r|\xE9"
                               "f|\xE9|\x80|?|\0|A\0"s}},
        {"escaped bracket", "Software\\Halverd\\v17", "Bracket", RegistryValue{kRegSz, "[x]\0"s}},
        {"escaped quote in name", "Software\\Halverd\\v17", "Na\"me",
         RegistryValue{kRegSz, "quoted name\0"s}},
        {"default value", "Software\\Halverd\\v17", "", RegistryValue{kRegSz, "default text\0"s}},
        {"dword", "Software\\Halverd\\v17", "Number", RegistryValue{kRegDword, "\x2C\x01\0\0"s}},
        {"expandable text", "Software\\Halverd\\v17", "Expand",
         RegistryValue{kRegExpandSz, "%SystemRoot%\\system32\0"s}},
        {"multi text", "Software\\Halverd\\v17", "Multi", RegistryValue{kRegMultiSz, "one\0"s}},
        {"binary", "Software\\Halverd\\v17", "Binary", RegistryValue{kRegBinary, "\x01\x02\xFF"s}},
        {"continued hex text", "Software\\Halverd\\v17", "ExpandHex",
         RegistryValue{kRegExpandSz, "%Sy\0"s}},
        {"line after continuation", "Software\\Halverd\\v17", "AfterContinuation",
         RegistryValue{kRegSz, "still read\0"s}},
        {"hex text without terminator", "Software\\Halverd\\v17", "NoTerminator",
         RegistryValue{kRegSz, "ab"s}},
        {"hex text with two zeros", "Software\\Halverd\\v17", "TwoZeros",
         RegistryValue{kRegSz, "a\0\0"s}},
        {"odd hex text", "Software\\Halverd\\v17", "OddLength", RegistryValue{kRegSz, "a"s}},
        {"other hex type", "Software\\Halverd\\v17", "Quad",
         RegistryValue{11, "\x01\0\0\0\0\0\0\0"s}},
        {"UTF-8 in the file", "Software\\Halverd\\v17", "NonAscii",
         RegistryValue{kRegSz, "Jos\xE9\0"s}},
        {"names ignore case", "SOFTWARE\\HALVERD\\V17", "korvixuserpath",
         RegistryValue{kRegSz, "C:\\users\\bob\\Halverd 17\0"s}},
        {"ANSI name ends at a zero", "Software\\Halverd\\v17\0junk"s, "Number",
         RegistryValue{kRegDword, "\x2C\x01\0\0"s}},
        {"escaped and UTF-8 key name",
         "SOFTWARE\\CAF\xC9\\STRA\xDF"
         "E",
         "Escaped", RegistryValue{kRegSz, "name\0"s}},
        {"escaped bracket in key name", "Software\\Br]acket", "Inside",
         RegistryValue{kRegSz, "yes\0"s}},
        {"doubled backslash across eight bytes", "SOFTWAR\\SPLIT", "Where",
         RegistryValue{kRegSz, "split\0"s}},
        {"escaped backslash in key name", "Software\\Zone", "Where",
         RegistryValue{kRegSz, "escaped backslash\0"s}},
        {"header with blanks before it", "Software\\Indented", "Where",
         RegistryValue{kRegSz, "[not a header]\0"s}},
        {"bracket within a line", "Software\\Fake", "Next", std::nullopt},
        {"key written twice: later header", "Software\\Halverd", "Again",
         RegistryValue{kRegSz, "second header of the key\0"s}},
        {"key written twice: first header", "Software\\Halverd", "CurrentVersion",
         RegistryValue{kRegSz, "v17\0"s}},
        {"malformed value skipped", "Software\\Other", "Bad", std::nullopt},
        {"text without closing quote", "Software\\Other", "Unclosed", std::nullopt},
        {"key without closing bracket", "Software\\Unclosed 1700000000", "Lost", std::nullopt},
        {"value after a malformed one", "Software\\Other", "Good", RegistryValue{kRegSz, "ok\0"s}},
        {"absent value", "Software\\Halverd", "Nothing", std::nullopt},
        {"absent key", "Software\\Halverd\\v16", "KorvixUserPath", std::nullopt},
        {"parent is not the key", "Software", "CurrentVersion", std::nullopt},
    };
    // All rows share one parsed registry, so a row only reads and never depends on another row's
    // outcome.
    for (const auto& c : cases) {
        // The rows run inside one test, so the trace tells which row a failure belongs to.
        SCOPED_TRACE(c.name);
        const std::optional<RegistryValue> got =
            registry.Query(c.key, c.value, RegistryView::Bits64);
        // An ASSERT failure returns from the whole test, so the rows after a presence mismatch are
        // not checked. This keeps the two lines below from dereferencing an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->type, c.expected->type);
            // The data is compared as raw bytes, so terminators and embedded zeros must match
            // exactly.
            EXPECT_EQ(got->data, c.expected->data);
        }
    }
}

// One view scenario. archLine goes right after the header, and ";" declares no architecture.
// hasWow64Key adds Wow6432Node copies. is64Bit is the expected Is64BitPrefix. expected is the
// value text without its terminator, or nullopt.
struct ViewCase {
    const char* name;
    const char* archLine;
    bool hasWow64Key;
    bool is64Bit;
    RegistryView view;
    const char* subKey;
    std::optional<std::string> expected;
};

class WineRegistryViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(WineRegistryViewTest, ChoosesTheKeyOfTheView) {
    const ViewCase& c = GetParam();
    // Holds a native copy under Software and a copy under System, outside Software, that both
    // views share.
    std::string text = "WINE REGISTRY Version 2\n"s + c.archLine + "\n" +
                       "[Software\\\\Halverd\\\\v17]\n\"KorvixUserPath\"=\"native\"\n"
                       "[System\\\\Setup]\n\"KorvixUserPath\"=\"shared\"\n";
    // Adds the redirected copy of the key and Only32, a key that exists only under Wow6432Node.
    if (c.hasWow64Key) {
        text += "[Software\\\\Wow6432Node\\\\Halverd\\\\v17]\n\"KorvixUserPath\"=\"wow\"\n"
                "[Software\\\\Wow6432Node\\\\Only32]\n\"KorvixUserPath\"=\"only32\"\n";
    }
    const WineRegistry registry = WineRegistry::FromText(text);
    // With no #arch line, the undeclared cases show that the prefix counts as 64-bit exactly when
    // Wow6432Node keys exist.
    EXPECT_EQ(registry.Is64BitPrefix(), c.is64Bit);
    const std::optional<RegistryValue> got = registry.Query(c.subKey, "KorvixUserPath", c.view);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        // Query returns text with one zero terminator, so the expectation gets one appended.
        EXPECT_EQ(got->data, *c.expected + '\0');
    }
}

constexpr RegistryView k32 = RegistryView::Bits32;
constexpr RegistryView k64 = RegistryView::Bits64;

// On win64 the 32-bit view reads SOFTWARE paths under Wow6432Node with no fallback to the native
// key. Keys outside Software are shared, and a path that already names Wow6432Node is used as
// given. The lambda makes each row's name its test name, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Views, WineRegistryViewTest,
    ::testing::Values(ViewCase{"win64_32bit_view_redirects", "#arch=win64", true, true, k32,
                               "SOFTWARE\\Halverd\\v17", "wow"},
                      ViewCase{"win64_64bit_view_is_plain", "#arch=win64", true, true, k64,
                               "SOFTWARE\\Halverd\\v17", "native"},
                      ViewCase{"win64_32bit_view_has_no_fallback", "#arch=win64", false, true, k32,
                               "SOFTWARE\\Halverd\\v17", std::nullopt},
                      ViewCase{"win64_key_only_in_32bit_view", "#arch=win64", true, true, k64,
                               "SOFTWARE\\Only32", std::nullopt},
                      ViewCase{"win64_outside_software_is_shared", "#arch=win64", true, true, k32,
                               "System\\Setup", "shared"},
                      ViewCase{"win64_already_redirected_path", "#arch=win64", true, true, k32,
                               "Software\\Wow6432Node\\Only32", "only32"},
                      ViewCase{"win32_32bit_view_is_plain", "#arch=win32", true, false, k32,
                               "SOFTWARE\\Halverd\\v17", "native"},
                      ViewCase{"undeclared_with_wow64_key", ";", true, true, k32,
                               "SOFTWARE\\Halverd\\v17", "wow"},
                      ViewCase{"undeclared_without_wow64_key", ";", false, false, k32,
                               "SOFTWARE\\Halverd\\v17", "native"}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(WineRegistryTest, ReadsSystemRegOfThePrefix) {
    // A random suffix keeps runs from sharing a folder. The reader then finds system.reg directly
    // inside it.
    const std::filesystem::path prefix = std::filesystem::temp_directory_path() /
                                         ("wineregistry-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(prefix);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the reader is built.
    std::ofstream(prefix / "system.reg") << kSystemReg;

    const WineRegistry registry(prefix.string());
    EXPECT_EQ(registry.WinePrefix(), prefix.string()) << "its programs run in that prefix";
    const std::optional<RegistryValue> got =
        registry.Query("Software\\Halverd", "CurrentVersion", RegistryView::Bits32);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->data, "v17\0"s);

    // After the folder is removed, a new reader gives no value rather than failing.
    std::filesystem::remove_all(prefix);
    EXPECT_FALSE(WineRegistry(prefix.string())
                     .Query("Software\\Halverd", "CurrentVersion", RegistryView::Bits32)
                     .has_value());
}

// Wine rewrites system.reg while the prefix runs; a query reads the file as it is then.
TEST(WineRegistryTest, LaterQueriesReadTheFileAsItIsThen) {
    const std::filesystem::path prefix = std::filesystem::temp_directory_path() /
                                         ("wineregistry-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(prefix);
    // Each call truncates and rewrites the whole file, in binary mode so no newline is translated.
    const auto write = [&](const std::string& text) {
        std::ofstream(prefix / "system.reg", std::ios::binary) << text;
    };
    write("WINE REGISTRY Version 2\n#arch=win32\n\n[Software\\\\Halverd]\n"
          "\"CurrentVersion\"=\"v17\"\n");
    // Built once and reused across both rewrites below, so any change in answers must come from
    // rereading the file.
    const WineRegistry registry(prefix.string());
    const auto version = [&] {
        const auto got =
            registry.Query("Software\\Halverd", "CurrentVersion", RegistryView::Bits32);
        // "(none)" cannot equal any returned data, because real data ends with a zero byte.
        return got ? got->data : "(none)"s;
    };
    EXPECT_EQ(version(), "v17\0"s);

    // The new version declares win64 and holds only the Wow6432Node copy. v18 can show up in the
    // 32-bit view only if the query rereads both the arch line and the keys.
    write("WINE REGISTRY Version 2\n#arch=win64\n\n[Software\\\\Wow6432Node\\\\Halverd]\n"
          "\"CurrentVersion\"=\"v18\"\n");
    EXPECT_EQ(version(), "v18\0"s);
    EXPECT_TRUE(registry.Is64BitPrefix());

    std::filesystem::remove_all(prefix);
    // The deleted file makes the same reader answer nothing.
    EXPECT_EQ(version(), "(none)");
}

// Wine shrinks and rewrites system.reg in place while we read it: the reader must never die of
// that (a mapping of the file did, of SIGBUS), and answers only what one version of it held.
TEST(WineRegistryTest, FileShrinkingWhileReadIsNoCrash) {
    const std::filesystem::path prefix = std::filesystem::temp_directory_path() /
                                         ("wineregistry-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(prefix);
    const std::filesystem::path file = prefix / "system.reg";
    std::string full = "WINE REGISTRY Version 2\n#arch=win32\n\n";
    // The target key is written last, so a read cut short by truncation misses it rather than
    // finding a wrong value.
    for (int i = 0; i < 50000; ++i) { // over a megabyte: read into huge pages
        full += "[Software\\\\Filler\\\\" + std::to_string(i) + "]\n\"v\"=\"x\"\n\n";
    }
    full += "[Software\\\\Halverd]\n\"CurrentVersion\"=\"v17\"\n";
    // Written once before the reader exists, so a query can find the key before the writer thread
    // starts.
    std::ofstream(file, std::ios::binary) << full;
    const WineRegistry registry(prefix.string());

    std::atomic<bool> stop = false;
    std::thread host([&] {
        // Written whole, then cut to nothing: a shrink that may come while a query reads it.
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        // Opening with in and out does not truncate. seekp and write restore the full text, and
        // flush pushes it to the file before resize_file cuts it to zero. A reader may therefore
        // catch the file whole, partly written or empty.
        while (!stop) {
            out.seekp(0);
            out.write(full.data(), std::streamsize(full.size()));
            out.flush();
            std::filesystem::resize_file(file, 0);
        }
    });
    std::set<std::string> answers;
    // The queries race the writer. Their number, not a timer, bounds the test.
    for (int i = 0; i < 1000; ++i) {
        const auto got =
            registry.Query("Software\\Halverd", "CurrentVersion", RegistryView::Bits32);
        // A set keeps only the distinct answers seen.
        answers.insert(got ? got->data : "(none)"s);
    }
    // The flag is atomic so the writer thread sees it. The join comes before the folder is
    // removed.
    stop = true;
    host.join();
    // A miss is allowed, since the file may be caught short. Any data other than v17 is not
    // allowed.
    answers.erase("(none)");
    // All-empty answers also pass, because timing may never let a query see the whole file.
    EXPECT_TRUE(answers.empty() || answers == std::set<std::string>{"v17\0"s});
    std::filesystem::remove_all(prefix);
}

TEST(WineRegistryTest, OtherFilesGiveAnEmptyRegistry) {
    // The file starts with REGEDIT4 instead of the Wine header, so none of its key lines count.
    const WineRegistry registry =
        WineRegistry::FromText("REGEDIT4\n[Software\\\\Halverd]\n\"CurrentVersion\"=\"v17\"\n");
    EXPECT_FALSE(
        registry.Query("Software\\Halverd", "CurrentVersion", RegistryView::Bits64).has_value());
}

} // namespace
} // namespace korvix
