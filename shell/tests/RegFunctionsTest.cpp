/*
 * Tests RegFunctions::QueryRegValue, which reads one registry value as text, and
 * FilePathFunctions::AddBackslash. Each QueryRegValue case seeds a MemoryRegistry under one fixed
 * key and name, starts the result at a sentinel and checks both the returned flag and the result.
 * A value that is found but of a type the function does not turn into text then shows up as the
 * unchanged sentinel.
 */
#include "RegFunctions.h"
#include "FilePathFunctions.h"
#include "MemoryRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvix {
namespace {

using namespace std::string_literals;

constexpr const char* kKey = "SOFTWARE\\Halverd\\v17";
constexpr const char* kName = "KorvixUserPath";
// Sentinel that shows QueryRegValue did not write the result.
constexpr const char* kUntouched = "untouched";

// One stored value: its view, its registry type and its raw bytes, held in a string so that zeros
// can be embedded.
struct Stored {
    RegistryView view;
    std::uint32_t type;
    std::string data;
};

struct QueryCase {
    const char* name;
    std::vector<Stored> stored;
    bool found;
    std::string result;
};

class QueryRegValueTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryRegValueTest, ReadsOneValueAsText) {
    const QueryCase& c = GetParam();
    MemoryRegistry registry;
    for (const Stored& s : c.stored) {
        registry.Set(s.view, kKey, kName, RegistryValue{s.type, s.data});
    }
    std::string result = kUntouched;
    // found and result are checked separately. Expandable or binary data counts as found but
    // writes nothing. Data over 1024 bytes counts as absent in that view, so the 64-bit view is
    // tried next: 1023 characters plus a zero (1024 bytes) are read, 1024 plus a zero are not.
    EXPECT_EQ(RegFunctions::QueryRegValue(registry, kKey, kName, result), c.found);
    EXPECT_EQ(result, c.result);
}

constexpr RegistryView k32 = RegistryView::Bits32;
constexpr RegistryView k64 = RegistryView::Bits64;

INSTANTIATE_TEST_SUITE_P(
    Values, QueryRegValueTest,
    ::testing::Values(
        QueryCase{"text_with_terminator", {{k32, kRegSz, "C:\\dir\0"s}}, true, "C:\\dir"},
        QueryCase{"text_without_terminator", {{k32, kRegSz, "C:\\dir"s}}, true, "C:\\dir"},
        QueryCase{
            "text_with_two_zeros_keeps_one", {{k32, kRegSz, "C:\\dir\0\0"s}}, true, "C:\\dir\0"s},
        QueryCase{"empty_data", {{k32, kRegSz, ""}}, true, ""},
        QueryCase{"exactly_1024_bytes",
                  {{k32, kRegSz, std::string(1023, 'x') + '\0'}},
                  true,
                  std::string(1023, 'x')},
        QueryCase{"longer_than_1024_bytes",
                  {{k32, kRegSz, std::string(1024, 'x') + '\0'}},
                  false,
                  kUntouched},
        QueryCase{"dword", {{k32, kRegDword, "\x78\x56\x34\x12"s}}, true, "&h12345678"},
        QueryCase{
            "dword_with_zero_top_byte", {{k32, kRegDword, "\x2C\x01\0\0"s}}, true, "&h00012C"},
        QueryCase{"dword_zero", {{k32, kRegDword, "\0\0\0\0"s}}, true, "&h000000"},
        QueryCase{
            "expandable_text_leaves_result", {{k32, kRegExpandSz, "%x%\0"s}}, true, kUntouched},
        QueryCase{"binary_leaves_result", {{k32, kRegBinary, "\x01\x02"s}}, true, kUntouched},
        QueryCase{"absent", {}, false, kUntouched},
        QueryCase{"32bit_view_first",
                  {{k64, kRegSz, "C:\\x64\0"s}, {k32, kRegSz, "C:\\x86\0"s}},
                  true,
                  "C:\\x86"},
        QueryCase{"64bit_view_when_32bit_has_none", {{k64, kRegSz, "C:\\x64\0"s}}, true, "C:\\x64"},
        QueryCase{"64bit_view_when_32bit_is_too_long",
                  {{k32, kRegSz, std::string(1025, 'x')}, {k64, kRegSz, "C:\\x64\0"s}},
                  true,
                  "C:\\x64"},
        QueryCase{"32bit_view_of_other_type_answers",
                  {{k32, kRegBinary, "\x01"s}, {k64, kRegSz, "C:\\x64\0"s}},
                  true,
                  kUntouched}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// A backslash is added unless the text already ends in one, so an empty path becomes a lone
// backslash and a trailing forward slash does not count.
TEST(AddBackslashTest, EndsWithExactlyOneBackslash) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\users\\bob", "C:\\users\\bob\\"},
        {"C:\\users\\bob\\", "C:\\users\\bob\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"", "\\"},
        {"C:/users/bob/", "C:/users/bob/\\"},
    };
    for (const auto& c : cases) {
        // Names the failing path in the message, since every case runs inside this one test.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FilePathFunctions::AddBackslash(c.path), c.expected);
    }
}

} // namespace
} // namespace korvix
