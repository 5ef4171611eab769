/*
 * Tests FindHostIni, which picks the host's settings file from registry values, user folders and
 * the Windows folder, inside a throwaway Wine prefix on disk. Each parameterised lookup case fills
 * a MemoryRegistry and creates files, folders and hidden files in the prefix. It then runs
 * FindHostIni with a load callback that only records the path, and checks the Globals it sets and
 * the single path it loaded. The Wine test writes a real system.reg and reads it through
 * WineRegistry, so registry parsing, case-insensitive folder matching and the 32/64-bit views work
 * together. Everything is compiled only off Windows, since the prefix needs mkdtemp, symlinks and
 * extended attributes.
 */
#include "FindHostIni.h"

#include "MemoryRegistry.h"
#include "WinFunctions.h"
#include "WineRegistry.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace korvix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The two registry views a seeded value can live in; the cases expect the 32-bit view to win when
// both hold a value (see v17_32bit_view_before_64bit_view).
constexpr RegistryView k32 = RegistryView::Bits32;
constexpr RegistryView k64 = RegistryView::Bits64;

// A Wine prefix: drive C: behind dosdevices/c:, with its Windows folder.
class WinePrefix {
public:
    // mkdtemp replaces the XXXXXX in place, so tmpl must be a writable buffer; on failure errno
    // holds the reason, which becomes the thrown filesystem_error.
    WinePrefix() {
        std::string tmpl = (fs::temp_directory_path() / "findhostini-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        }
        m_root = tmpl;
        fs::create_directories(m_root + "/drive_c/windows");
        fs::create_directories(m_root + "/dosdevices");
        // The link target is relative to dosdevices, so c: resolves to drive_c wherever the temp
        // folder lives, as in a prefix Wine itself creates.
        fs::create_directory_symlink("../drive_c", m_root + "/dosdevices/c:");
    }
    // Removes the whole prefix, link included, when the test ends; copying is deleted so that no
    // two objects remove the same folder.
    ~WinePrefix() { fs::remove_all(m_root); }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    const std::string& Root() const { return m_root; }

    // The file of a DOS path on drive C:, written as the test spells it.
    std::string Native(std::string dosPath) const {
        dosPath = dosPath.substr(dosPath.find('\\') + 1);
        for (char& c : dosPath) {
            c = c == '\\' ? '/' : c;
        }
        return m_root + "/drive_c/" + dosPath;
    }
    // Creates missing parent folders first; the lookup cases only need the file to exist, so the
    // default text is just a section header.
    void AddFile(const std::string& dosPath, const std::string& text = "[ColorTable]\n") const {
        const fs::path native = Native(dosPath);
        fs::create_directories(native.parent_path());
        std::ofstream(native) << text;
    }
    void AddDir(const std::string& dosPath) const { fs::create_directories(Native(dosPath)); }

private:
    std::string m_root;
};

// One value to seed into the registry: its view, key path, value name and typed data.
struct Reg {
    RegistryView view;
    std::string key;
    std::string name;
    RegistryValue value;
};

// The data is stored as raw bytes, so a string value carries its terminating zero explicitly, as
// the registry holds it.
Reg CurrentVersion(const std::string& text) {
    return {k32, "SOFTWARE\\Halverd", "CurrentVersion", {kRegSz, text + '\0'}};
}
// The per-version value under the host's key that names the folder searched for the host's file;
// the view defaults to 32-bit.
Reg UserPath(const std::string& version, const RegistryValue& value, RegistryView view = k32) {
    return {view, "SOFTWARE\\Halverd\\" + version, "KorvixUserPath", value};
}
Reg UserPath(const std::string& version, const std::string& text, RegistryView view = k32) {
    return UserPath(version, {kRegSz, text + '\0'}, view);
}

// Shared pieces of the case paths: the user folder, and the two files that are probed in the
// Windows folder, the host's first and kWinKorvix second.
const std::string U = "C:\\users\\bob\\";
const std::string kWinHalverd = "C:\\windows\\Halverd.ini";
const std::string kWinKorvix = "C:\\windows\\Korvix.ini";

// One lookup scenario. loaded is the one path the callback must receive, or nothing. newerHost and
// startupIniPath are the Globals FindHostIni must set. dirs become folders, hiddenFiles become
// files with DOS attributes, and windowsDirFails makes the Windows folder lookup return an empty
// string.
struct LookupCase {
    const char* name;
    std::vector<Reg> registry;
    std::vector<std::string> files;
    std::optional<std::string> loaded; // nothing: no file found, nothing loaded
    bool newerHost;
    std::string startupIniPath;
    std::vector<std::string> dirs = {};
    std::vector<std::string> hiddenFiles = {};
    bool windowsDirFails = false;
};

class FindHostIniTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindHostIniTest, FindsAndLoadsTheHostsFile) {
    const LookupCase& c = GetParam();
    const WinePrefix prefix;
    MemoryRegistry registry;
    for (const Reg& r : c.registry) {
        registry.Set(r.view, r.key, r.name, r.value);
    }
    for (const std::string& f : c.files) {
        prefix.AddFile(f);
    }
    for (const std::string& d : c.dirs) {
        prefix.AddDir(d);
    }
    for (const std::string& f : c.hiddenFiles) {
        prefix.AddFile(f);
        // Wine keeps DOS attributes in the user.DOSATTRIB extended attribute; where the file
        // system refuses user attributes the case cannot be built, so it is skipped rather than
        // failed.
        if (setxattr(prefix.Native(f).c_str(), "user.DOSATTRIB", "0x22", 4, 0) != 0) {
            GTEST_SKIP() << "no user attributes on this file system";
        }
    }
    const PathMapper mapper(prefix.Root());
    const FileServices files(mapper);
    // The third service yields the Windows folder; an empty string stands for a failed lookup,
    // after which the file is probed at the root of the current drive, as in
    // windows_dir_unknown_probes_drive_root, where "\Halverd.ini" is loaded.
    const HostLookupServices services{
        registry, files,
        [&] { return c.windowsDirFails ? std::string() : WinFunctions::GetWindowsDir(mapper); }};

    // Each flag starts opposite to what FindHostIni must leave, so the checks below prove that it
    // writes IsDirty, LayoutDirty and NewerHost rather than keeping defaults.
    Globals g;
    g.IsDirty = true;
    g.LayoutDirty = false;
    g.NewerHost = !c.newerHost;
    std::vector<std::string> loads;
    // The callback records each path instead of reading a file, so the test sees how many loads
    // ran and with which path; its tagged result must come back from FindHostIni as it was.
    const std::optional<LoadResult> result = FindHostIni(g, services, [&](const std::string& path) {
        loads.push_back(path);
        LoadResult r;
        r.file = path;
        r.reason = "from the fake load";
        return r;
    });

    EXPECT_FALSE(g.IsDirty);
    EXPECT_TRUE(g.LayoutDirty);
    EXPECT_EQ(g.NewerHost, c.newerHost);
    EXPECT_EQ(g.StartupIniPath, c.startupIniPath);
    // FindHostIni must leave IniPath empty even when it loads a file; only StartupIniPath names
    // the file it found.
    EXPECT_EQ(g.IniPath, "");
    // Exactly one load of the expected path; when nothing is found, no load runs and no result
    // comes back, yet StartupIniPath is still set, to kWinKorvix in the cases that find nothing.
    if (c.loaded) {
        EXPECT_EQ(loads, std::vector<std::string>{*c.loaded});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->file, *c.loaded);
        EXPECT_EQ(result->reason, "from the fake load");
    } else {
        EXPECT_TRUE(loads.empty());
        EXPECT_FALSE(result.has_value());
    }
}

// Names of the cases: the host versions the registry holds, then what is special.
INSTANTIATE_TEST_SUITE_P(
    Lookup, FindHostIniTest,
    ::testing::Values(
        LookupCase{"current_version",
                   {CurrentVersion("v17"), UserPath("v17", U + "v17")},
                   {U + "v17\\Halverd.ini"},
                   U + "v17\\Halverd.ini",
                   true,
                   U + "v17\\Halverd.ini"},
        LookupCase{"current_version_before_v18",
                   {CurrentVersion("v17"), UserPath("v18", U + "v18"), UserPath("v17", U + "v17")},
                   {U + "v18\\Halverd.ini", U + "v17\\Halverd.ini"},
                   U + "v17\\Halverd.ini",
                   true,
                   U + "v17\\Halverd.ini"},
        LookupCase{"current_version_empty",
                   {CurrentVersion(""), UserPath("v18", U + "v18")},
                   {U + "v18\\Halverd.ini"},
                   U + "v18\\Halverd.ini",
                   true,
                   U + "v18\\Halverd.ini"},
        LookupCase{"current_version_names_key_without_value",
                   {CurrentVersion("v19"), UserPath("v16", U + "v16")},
                   {U + "v16\\Halverd.ini"},
                   U + "v16\\Halverd.ini",
                   true,
                   U + "v16\\Halverd.ini"},
        LookupCase{"v18_before_v17",
                   {UserPath("v17", U + "v17"), UserPath("v18", U + "v18")},
                   {U + "v18\\Halverd.ini", U + "v17\\Halverd.ini"},
                   U + "v18\\Halverd.ini",
                   true,
                   U + "v18\\Halverd.ini"},
        LookupCase{"v16_before_v15",
                   {UserPath("v15", U + "v15"), UserPath("v16", U + "v16")},
                   {U + "v16\\Halverd.ini", U + "v15\\Halverd.ini"},
                   U + "v16\\Halverd.ini",
                   true,
                   U + "v16\\Halverd.ini"},
        LookupCase{"only_v15_is_older_host",
                   {UserPath("v15", U + "v15")},
                   {U + "v15\\Halverd.ini"},
                   U + "v15\\Halverd.ini",
                   false,
                   U + "v15\\Halverd.ini"},
        LookupCase{"v15_before_v12",
                   {UserPath("v12", U + "v12"), UserPath("v15", U + "v15")},
                   {U + "v15\\Halverd.ini", U + "v12\\Halverd.ini"},
                   U + "v15\\Halverd.ini",
                   false,
                   U + "v15\\Halverd.ini"},
        LookupCase{"only_v12",
                   {UserPath("v12", U + "v12")},
                   {U + "v12\\Halverd.ini"},
                   U + "v12\\Halverd.ini",
                   false,
                   U + "v12\\Halverd.ini"},
        LookupCase{"v16_without_file_falls_back_to_windows_dir",
                   {UserPath("v16", U + "v16")},
                   {kWinHalverd},
                   kWinHalverd,
                   true,
                   kWinHalverd,
                   {U + "v16"}},
        LookupCase{"v17_korvix_ini_in_user_dir_is_never_looked_for",
                   {UserPath("v17", U + "v17")},
                   {U + "v17\\Korvix.ini"},
                   std::nullopt,
                   true,
                   kWinKorvix},
        LookupCase{"halverd_before_korvix_in_windows_dir",
                   {},
                   {kWinKorvix, kWinHalverd},
                   kWinHalverd,
                   false,
                   kWinHalverd},
        LookupCase{"korvix_in_windows_dir", {}, {kWinKorvix}, kWinKorvix, false, kWinKorvix},
        LookupCase{"nothing_found", {}, {}, std::nullopt, false, kWinKorvix},
        LookupCase{"v17_trailing_backslash",
                   {UserPath("v17", U + "v17\\")},
                   {U + "v17\\Halverd.ini"},
                   U + "v17\\Halverd.ini",
                   true,
                   U + "v17\\Halverd.ini"},
        LookupCase{"v17_drive_root",
                   {UserPath("v17", "C:\\")},
                   {"C:\\Halverd.ini"},
                   "C:\\Halverd.ini",
                   true,
                   "C:\\Halverd.ini"},
        LookupCase{"v17_hidden_file_is_absent",
                   {UserPath("v17", U + "v17")},
                   {kWinHalverd},
                   kWinHalverd,
                   true,
                   kWinHalverd,
                   {},
                   {U + "v17\\Halverd.ini"}},
        LookupCase{"v17_folder_named_like_the_file_is_absent",
                   {UserPath("v17", U + "v17")},
                   {},
                   std::nullopt,
                   true,
                   kWinKorvix,
                   {U + "v17\\Halverd.ini"}},
        LookupCase{"v18_number_names_no_folder",
                   {UserPath("v18", RegistryValue{kRegDword, "\x2C\x01\0\0"s}),
                    UserPath("v17", U + "v17")},
                   {U + "v17\\Halverd.ini", kWinHalverd},
                   kWinHalverd,
                   true,
                   kWinHalverd},
        LookupCase{
            "v18_binary_reads_as_not_found",
            {UserPath("v18", RegistryValue{kRegBinary, "C:\\x"s}), UserPath("v17", U + "v17")},
            {U + "v17\\Halverd.ini"},
            U + "v17\\Halverd.ini",
            true,
            U + "v17\\Halverd.ini"},
        LookupCase{"v18_of_1024_bytes_is_read",
                   {UserPath("v18", "C:\\" + std::string(1020, 'x')), UserPath("v17", U + "v17")},
                   {U + "v17\\Halverd.ini", kWinHalverd},
                   kWinHalverd,
                   true,
                   kWinHalverd},
        LookupCase{"v18_longer_than_1024_bytes_is_absent",
                   {UserPath("v18", "C:\\" + std::string(1021, 'x')), UserPath("v17", U + "v17")},
                   {U + "v17\\Halverd.ini", kWinHalverd},
                   U + "v17\\Halverd.ini",
                   true,
                   U + "v17\\Halverd.ini"},
        // The kept zero character ends the path where the file system sees it: a folder.
        LookupCase{"v17_two_trailing_zeros",
                   {UserPath("v17", U + "v17\0"s)},
                   {U + "v17\\Halverd.ini", kWinHalverd},
                   kWinHalverd,
                   true,
                   kWinHalverd},
        LookupCase{"v17_in_64bit_view",
                   {UserPath("v17", U + "v17", k64)},
                   {U + "v17\\Halverd.ini"},
                   U + "v17\\Halverd.ini",
                   true,
                   U + "v17\\Halverd.ini"},
        LookupCase{"v17_32bit_view_before_64bit_view",
                   {UserPath("v17", U + "x64", k64), UserPath("v17", U + "x86", k32)},
                   {U + "x64\\Halverd.ini", U + "x86\\Halverd.ini"},
                   U + "x86\\Halverd.ini",
                   true,
                   U + "x86\\Halverd.ini"},
        LookupCase{"windows_dir_unknown_probes_drive_root",
                   {},
                   {"C:\\Halverd.ini"},
                   "\\Halverd.ini",
                   false,
                   "\\Halverd.ini",
                   {},
                   {},
                   true}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// The whole way on Linux: the prefix's system.reg, its folders in other case, its Windows folder.
class FindHostIniWineTest : public ::testing::TestWithParam<const char*> {};

// Runs once for a 64-bit and once for a 32-bit prefix; in the 64-bit one the host's keys sit under
// Wow6432Node, and a second value for the same version in the other view must lose to it.
TEST_P(FindHostIniWineTest, ReadsThePrefix) {
    const std::string arch = GetParam();
    const bool win64 = arch == "win64";
    const WinePrefix prefix;
    // A 32-bit host in a 64-bit prefix has its keys under Wow6432Node.
    const std::string hostKey =
        win64 ? "Software\\\\Wow6432Node\\\\Halverd" : "Software\\\\Halverd";
    // A minimal system.reg in Wine's text format, where backslashes in key names and strings are
    // doubled, so each one in the file is four in the C++ literal.
    std::ofstream reg(prefix.Root() + "/system.reg");
    reg << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=" << arch
        << "\n\n[" << hostKey << "] 1700000000\n#time=1d9c8a7b6e5f4a3\n\"CurrentVersion\"=\"v17\"\n"
        << "\n[" << hostKey << "\\\\v17] 1700000000\n"
        << "\"KorvixUserPath\"=\"C:\\\\users\\\\bob\\\\Halverd 17\"\n";
    if (win64) {
        // What a 64-bit host of the same version would leave in the other view.
        reg << "\n[Software\\\\Halverd\\\\v17] 1700000000\n"
            << "\"KorvixUserPath\"=\"C:\\\\users\\\\bob\\\\x64\"\n";
    }
    reg.close();
    // Folder and file are created in another case than the registry spells them, so the lookup
    // must match names regardless of case; the expected StartupIniPath keeps the registry's
    // spelling, not the disk's.
    prefix.AddFile("C:\\users\\Bob\\HALVERD 17\\halverd.INI", "the host's file");
    // A decoy for the other view's value; choosing it would put its text into content.
    prefix.AddFile("C:\\users\\Bob\\x64\\Halverd.ini", "a 64-bit host's file");
    // A decoy in the Windows folder, which must not be chosen while the user folder holds the
    // host's file.
    prefix.AddFile(kWinHalverd, "the Windows folder's file");

    const WineRegistry registry(prefix.Root());
    const PathMapper mapper(prefix.Root());
    const FileServices files(mapper);
    const HostLookupServices services{registry, files,
                                      [&] { return WinFunctions::GetWindowsDir(mapper); }};
    Globals g;
    std::string content;
    // Maps the chosen DOS path back to a native file and reads its first line, so content shows
    // which file on disk was picked; an unmappable path opens nothing and leaves content empty.
    const std::optional<LoadResult> result = FindHostIni(g, services, [&](const std::string& path) {
        std::ifstream in(mapper.ToNative(path).value_or(""));
        std::getline(in, content);
        return LoadResult{};
    });

    EXPECT_TRUE(result.has_value());
    EXPECT_TRUE(g.NewerHost);
    EXPECT_EQ(g.StartupIniPath, "C:\\users\\bob\\Halverd 17\\Halverd.ini");
    EXPECT_EQ(content, "the host's file");
}

INSTANTIATE_TEST_SUITE_P(Arch, FindHostIniWineTest, ::testing::Values("win64", "win32"));

} // namespace
} // namespace korvix

#endif
