/*
 * Tests how PathMapper turns DOS-style paths into native ones through a Wine prefix. On Windows,
 * paths pass through unchanged. Elsewhere each test builds a prefix in a fresh temporary folder,
 * with a dosdevices/c: link to drive_c and folders whose case differs from the DOS paths. The
 * cases cover case-insensitive matching of existing names, separators, dot segments, names not yet
 * on disk, code-page names, an embedded zero and paths that cannot map. Further tests cover a
 * mapper with no prefix, WindowsDirectory's need for the folder, and how FromEnvironment finds the
 * prefix.
 */
#include "PathMapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace korvix {
namespace {

#ifdef _WIN32

TEST(PathMapperTest, PathsAreNativeOnWindows) {
    const PathMapper mapper = PathMapper::FromEnvironment();
    EXPECT_EQ(mapper.ToNative("C:\\Users\\x.ini"), "C:\\Users\\x.ini");
    EXPECT_EQ(mapper.ToNative("\\\\server\\share\\x.ini"), "\\\\server\\share\\x.ini");
}

#else

namespace fs = std::filesystem;

// A Wine prefix with drive C: and a few folders whose names differ in case from the DOS paths.
class PathMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pathmapper-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so tmpl holds the unique folder name afterwards;
        // a null result stops SetUp before anything is created.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_prefix = tmpl;
        fs::create_directories(m_prefix + "/drive_c/users/Bob/Documents");
        fs::create_directories(m_prefix + "/drive_c/users/Jos\u00E9");
        // A name on disk that is not UTF-8: its bytes read as the code page's characters.
        fs::create_directories(m_prefix + "/drive_c/users/R\xC9NE");
        fs::create_directories(m_prefix + "/drive_c/Windows");
        fs::create_directories(m_prefix + "/dosdevices");
        // The relative target resolves from dosdevices to its sibling drive_c, and the expected
        // results keep the dosdevices/c: spelling rather than following the link.
        fs::create_directory_symlink("../drive_c", m_prefix + "/dosdevices/c:");
        // Only this file exists, so the "new file" case shows that a last name with no match on
        // disk keeps the case it was typed in.
        std::ofstream(m_prefix + "/drive_c/users/Bob/Documents/Halverd.ini") << "[Gui]\n";
    }
    void TearDown() override { fs::remove_all(m_prefix); }

    // Builds the expected native path: the prefix, the drive link, then the rest spelled with the
    // case found on disk.
    std::string C(const std::string& rest) const { return m_prefix + "/dosdevices/c:" + rest; }

    std::string m_prefix;
};

TEST_F(PathMapperTest, MapsDosPathsThroughThePrefix) {
    const PathMapper mapper(m_prefix);
    // A nullopt in native means the path cannot be mapped; the zero-character case gives an
    // explicit length so the string keeps the zero and the junk after it.
    const struct {
        const char* name;
        std::string path;
        std::optional<std::string> native;
    } cases[] = {
        {"exact case", "C:\\users\\Bob\\Documents\\Halverd.ini",
         C("/users/Bob/Documents/Halverd.ini")},
        {"any case", "c:\\USERS\\bob\\DOCUMENTS\\halverd.INI",
         C("/users/Bob/Documents/Halverd.ini")},
        {"forward slashes", "C:/users/bob/documents", C("/users/Bob/Documents")},
        {"rooted on C", "\\Users\\BOB", C("/users/Bob")},
        {"drive root", "C:\\", C("")},
        {"trailing and doubled separators", "C:\\users\\\\bob\\", C("/users/Bob")},
        {"dot and dot-dot", "C:\\users\\.\\nobody\\..\\bob", C("/users/Bob")},
        {"new file keeps its name", "C:\\users\\bob\\New Name.ini", C("/users/Bob/New Name.ini")},
        {"ANSI name", "C:\\users\\Jos\xE9", C("/users/Jos\u00E9")},
        {"ANSI name in other case", "C:\\USERS\\JOS\xC9", C("/users/Jos\u00E9")},
        {"non-UTF-8 name on disk in other case", "C:\\users\\r\xE9ne", C("/users/R\xC9NE")},
        {"zero character ends the path", std::string("C:\\users\\bob\0\\junk", 19),
         C("/users/Bob")},
        {"drive without a link", "D:\\data\\Halverd.ini", std::nullopt},
        {"UNC path", "\\\\server\\share\\Halverd.ini", std::nullopt},
        {"native absolute path", "/tmp/Some/File.ini", "/tmp/Some/File.ini"},
        {"native relative path", "Halverd.ini", "Halverd.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ToNative returns an optional, so a mismatch between a mapping and no mapping also fails.
        EXPECT_EQ(mapper.ToNative(c.path), c.native);
    }
}

TEST_F(PathMapperTest, WithoutPrefixOnlyNativePathsMap) {
    // A default mapper has no prefix: DOS paths, even ones rooted without a drive, give nothing,
    // native paths pass through and there is no Windows directory.
    const PathMapper mapper;
    EXPECT_EQ(mapper.ToNative("C:\\users\\Bob"), std::nullopt);
    EXPECT_EQ(mapper.ToNative("\\users\\Bob"), std::nullopt);
    EXPECT_EQ(mapper.ToNative("/tmp/x.ini"), "/tmp/x.ini");
    EXPECT_EQ(mapper.WindowsDirectory(), "");
}

TEST_F(PathMapperTest, WindowsDirectoryNeedsTheFolderInThePrefix) {
    // The answer is the fixed lower-case DOS name although the folder on disk is spelled
    // "Windows"; it appears only while that folder exists.
    EXPECT_EQ(PathMapper(m_prefix).WindowsDirectory(), "C:\\windows");
    fs::remove(m_prefix + "/drive_c/Windows");
    EXPECT_EQ(PathMapper(m_prefix).WindowsDirectory(), "");
}

// Remembers a variable at construction and at destruction restores it, or unsets it if it was
// unset, so one test's changes to the environment do not reach later tests.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_saved = value;
        }
    }
    ~ScopedEnv() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST_F(PathMapperTest, FindsThePrefixInTheEnvironment) {
    const ScopedEnv winePrefix("WINEPREFIX");
    const ScopedEnv home("HOME");
    fs::create_directories(m_prefix + "/home/.wine");
    fs::create_directories(m_prefix + "/bare");

    setenv("WINEPREFIX", m_prefix.c_str(), 1);
    setenv("HOME", (m_prefix + "/home").c_str(), 1);
    EXPECT_EQ(PathMapper::FromEnvironment().WinePrefix(), m_prefix);

    // An empty WINEPREFIX is not taken as a prefix; the lookup falls back to .wine under HOME,
    // which exists here.
    setenv("WINEPREFIX", "", 1);
    EXPECT_EQ(PathMapper::FromEnvironment().WinePrefix(), m_prefix + "/home/.wine");

    unsetenv("WINEPREFIX");
    // The bare home has no .wine folder, so with WINEPREFIX unset no prefix is found.
    setenv("HOME", (m_prefix + "/bare").c_str(), 1);
    EXPECT_EQ(PathMapper::FromEnvironment().WinePrefix(), "");
}

#endif

} // namespace
} // namespace korvix
