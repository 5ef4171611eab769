// The host lookup against the real Windows registry and file system. tools/windows-check.sh
// fills the registry of a fresh prefix with `reg add` before it runs this under wine64.
#ifdef _WIN32

#include "FileServices.h"
#include "FindHostIni.h"
#include "RegFunctions.h"
#include "Win32Registry.h"
#include "WinFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korvix;

namespace {

bool Filled(const Win32Registry& registry) {
    return registry.Query("SOFTWARE\\Halverd\\v17", "KorvixUserPath", RegistryView::Bits64)
        .has_value();
}

} // namespace

TEST(Win32Registry, ThirtyTwoBitViewComesFirst) {
    const Win32Registry registry;
    if (!Filled(registry)) {
        GTEST_SKIP() << "the registry was not filled by tools/windows-check.sh";
    }
    std::string result;
    ASSERT_TRUE(
        RegFunctions::QueryRegValue(registry, "SOFTWARE\\Halverd\\v17", "KorvixUserPath", result));
    EXPECT_EQ(result, "C:\\korvixtest\\view32");
    // A value only the 64-bit view holds is still found.
    ASSERT_TRUE(
        RegFunctions::QueryRegValue(registry, "SOFTWARE\\KorvixTest\\only64", "Value", result));
    EXPECT_EQ(result, "sixty-four");
    ASSERT_TRUE(
        RegFunctions::QueryRegValue(registry, "SOFTWARE\\KorvixTest\\v17", "Number", result));
    EXPECT_EQ(result, "&h00012C"); // 300, its zero top byte dropped
    result = "unchanged";
    EXPECT_FALSE(
        RegFunctions::QueryRegValue(registry, "SOFTWARE\\KorvixTest\\v17", "Missing", result));
    EXPECT_FALSE(
        RegFunctions::QueryRegValue(registry, "SOFTWARE\\KorvixTest\\nokey", "Value", result));
    EXPECT_EQ(result, "unchanged");
}

TEST(Win32Registry, FindsTheHostFileThroughTheRegistry) {
    const Win32Registry registry;
    if (!Filled(registry)) {
        GTEST_SKIP() << "the registry was not filled by tools/windows-check.sh";
    }
    const std::string windows = WinFunctions::GetWindowsDir(PathMapper());
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(std::filesystem::path(windows).filename().string().size(), 7u); // "windows"

    const std::filesystem::path dir = "C:\\korvixtest\\view32";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Halverd.ini") << "[ColorTable]\r\n";
    const FileServices files{PathMapper()};
    Globals g;
    std::string loaded;
    const HostLookupServices services{registry, files, [&] { return windows; }};
    FindHostIni(g, services, [&](const std::string& path) {
        loaded = path;
        return LoadResult{};
    });
    EXPECT_EQ(loaded, "C:\\korvixtest\\view32\\Halverd.ini");
    EXPECT_TRUE(g.NewerHost); // found under v17
    std::filesystem::remove_all("C:\\korvixtest");
}

#endif
