/*
 * Tests SysInfo without a window, over an in-memory registry and a launcher that records calls
 * instead of starting anything. A parameterised suite puts one PATH value in the 32-bit view, the
 * 64-bit view or both, then checks the result code and text that GetKeyValue gives. A second test
 * follows Start from no value, to a launch, and then, off Windows, to a cleared Wine prefix.
 */
#include "SysInfo.h"

#include "FileServices.h"
#include "MemoryRegistry.h"
#include "PathMapper.h"
#include "ProgramLauncher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvix {
namespace {

const std::string kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// Records every argv and environment and always reports success. The vectors are mutable because
// Start is const.
class RecordingLauncher : public ProgramLauncher {
public:
    bool Start(const std::vector<std::string>& argv,
               const Environment& environment) const override {
        started.push_back(argv);
        environments.push_back(environment);
        return true;
    }
    mutable std::vector<std::vector<std::string>> started;
    mutable std::vector<Environment> environments;
};

// Builds a REG_SZ value with its terminating null, the way the registry stores text.
RegistryValue Text(const std::string& text) {
    return {kRegSz, text + '\0'};
}

// One GetKeyValue case: the value in each view (an empty optional when absent), the expected
// result code and the expected text.
struct KeyCase {
    const char* name;
    std::optional<RegistryValue> value32;
    std::optional<RegistryValue> value64;
    SysInfo::KeyRead read;
    std::string result;
};

class SysInfoKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SysInfoKeyTest, ReadsTheValueAsTheHostLookupDoes) {
    const KeyCase& c = GetParam();
    MemoryRegistry registry;
    registry.SetWinePrefix("/prefix");
    if (c.value32) {
        registry.Set(RegistryView::Bits32, kMsinfoKey, "PATH", *c.value32);
    }
    if (c.value64) {
        registry.Set(RegistryView::Bits64, kMsinfoKey, "PATH", *c.value64);
    }
    const FileServices files{PathMapper()};
    const RecordingLauncher launcher;
    const SysInfo sysInfo(registry, files, launcher);
    // Seeded so each case shows whether GetKeyValue empties the result, keeps it or replaces it.
    std::string text = "before";
    // The key and value names differ in case from the stored ones, so the lookup is expected to
    // ignore case.
    EXPECT_EQ(sysInfo.GetKeyValue("software\\microsoft\\shared tools\\msinfo", "Path", text),
              c.read);
    EXPECT_EQ(text, c.result);
}

using R = SysInfo::KeyRead;
const std::optional<RegistryValue> kNone;

// Rows whose outcome is not obvious: the 32-bit view wins when both views hold the value. A DWORD
// comes back as hex after &h, with the last data byte first. A binary value counts as read but
// leaves the text as it was. 1023 characters plus the terminator are read whole, while 1024 count
// as missing.
INSTANTIATE_TEST_SUITE_P(
    Values, SysInfoKeyTest,
    ::testing::Values(
        KeyCase{"MissingEmptiesTheResult", kNone, kNone, R::Missing, ""},
        KeyCase{"Text", Text(R"(C:\a\b.exe)"), kNone, R::Read, R"(C:\a\b.exe)"},
        KeyCase{"TextInThe64BitView", kNone, Text("x64"), R::Read, "x64"},
        KeyCase{"The32BitViewFirst", Text("x86"), Text("x64"), R::Read, "x86"},
        KeyCase{"TextWithoutTerminator", RegistryValue{kRegSz, "abc"}, kNone, R::Read, "abc"},
        KeyCase{"Number", RegistryValue{kRegDword, std::string("\x10\x32\x54\x76", 4)}, kNone,
                R::Read, "&h76543210"},
        KeyCase{"OtherTypeLeavesTheResult", RegistryValue{kRegBinary, "\x01"}, kNone, R::Read,
                "before"},
        KeyCase{"NoDataAtAll", RegistryValue{kRegSz, ""}, kNone, R::NoData, ""},
        KeyCase{"LongerThanTheBuffer", Text(std::string(1024, 'a')), kNone, R::Missing, ""},
        KeyCase{"ExactlyTheBuffer", Text(std::string(1023, 'a')), kNone, R::Read,
                std::string(1023, 'a')}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Without a window: what Start runs and in which prefix, or that it runs nothing.
TEST(SysInfoStartTest, RunsThePathUnderWineInItsPrefixOrNothing) {
    MemoryRegistry registry;
    // Not the prefix wine would choose by itself, nor ours.
    const std::string prefix = "/srv/prefixes/host";
    registry.SetWinePrefix(prefix);
    const FileServices files{PathMapper()};
    const RecordingLauncher launcher;
    const SysInfo sysInfo(registry, files, launcher);
    // With neither value present, Start fails and the launcher is never called.
    EXPECT_FALSE(sysInfo.Start()) << "neither value";
    EXPECT_TRUE(launcher.started.empty());

    // A quoted program followed by an argument. It should reach the launcher split in two, with
    // wine in front off Windows and WINEPREFIX set to the prefix the registry reports.
    registry.Set(RegistryView::Bits32, kMsinfoKey, "PATH", Text(R"("C:\m\msinfo32.exe" /a)"));
    EXPECT_TRUE(sysInfo.Start());
#ifndef _WIN32
    const std::vector<std::string> expected{"wine", R"(C:\m\msinfo32.exe)", "/a"};
#else
    const std::vector<std::string> expected{R"(C:\m\msinfo32.exe)", "/a"};
#endif
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], expected);
#ifndef _WIN32
    const ProgramLauncher::Environment environment{{"WINEPREFIX", prefix}};
#else
    const ProgramLauncher::Environment environment;
#endif
    EXPECT_EQ(launcher.environments[0], environment);

#ifndef _WIN32
    // An empty prefix makes Start fail before it reaches the launcher, so the count stays at one.
    registry.SetWinePrefix("");
    EXPECT_FALSE(sysInfo.Start()) << "no Wine prefix to run it in";
    EXPECT_EQ(launcher.started.size(), 1u);
#endif
}

} // namespace
} // namespace korvix
