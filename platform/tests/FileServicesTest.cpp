#include "FileServices.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvix {
namespace {

namespace fs = std::filesystem;

class FileServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fileservices-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer, so the template is passed through data()
        // and then read back from it.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_prefix = tmpl;
        m_dir = m_prefix + "/drive_c/users/bob";
        fs::create_directories(m_dir + "/Folder.ini");
        fs::create_directories(m_prefix + "/dosdevices");
        // The link target is relative, so c: resolves inside this prefix wherever mkdtemp placed
        // it.
        fs::create_directory_symlink("../drive_c", m_prefix + "/dosdevices/c:");
        Write(m_dir + "/Halverd.ini", "[Gui]\nMenuOnRight=1\n");
        Write(m_dir + "/.Hidden.ini", "x");
        fs::create_symlink("Halverd.ini", m_dir + "/Link.ini");
        // Its target is never created, which makes this link dangle.
        fs::create_symlink("Missing.ini", m_dir + "/Dangling.ini");
    }
    void TearDown() override { fs::remove_all(m_prefix); }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_prefix;
    std::string m_dir;
};

TEST_F(FileServicesTest, VisibleFilesAreFilesThatAreNotHidden) {
    const FileServices files{PathMapper(m_prefix)};
    const struct {
        const char* name;
        std::string path;
        bool visible;
        bool exists;
    } cases[] = {
        {"native file", m_dir + "/Halverd.ini", true, true},
        {"DOS path in other case", "C:\\USERS\\BOB\\halverd.ini", true, true},
        {"link to a file", m_dir + "/Link.ini", true, true},
        {"dangling link", m_dir + "/Dangling.ini", false, false},
        {"directory", "C:\\users\\bob\\Folder.ini", false, false},
        {"dot name", m_dir + "/.Hidden.ini", false, true},
        {"missing", "C:\\users\\bob\\Korvix.ini", false, false},
        {"unmapped drive", "Q:\\Halverd.ini", false, false},
    };
    // Per the table, visible requires an existing regular file that is not hidden. Exists is false
    // for folders, dangling links and unmapped drives, but true for the dot name, which is only
    // hidden. The other-case DOS path shows that names match without regard to case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.FileExistsVisible(c.path), c.visible);
        EXPECT_EQ(files.FileExists(c.path), c.exists);
    }
}

#ifdef __linux__
TEST_F(FileServicesTest, WineHiddenAndSystemAttributesHideAFile) {
    const FileServices files{PathMapper(m_prefix)};
    const struct {
        const char* attributes;
        bool visible;
    } cases[] = {{"0x2", false}, {"0x4", false}, {"0x21", true}, {"0x20", true}, {"0x22", false}};
    const std::string path = m_dir + "/Halverd.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case overwrites the same attribute on the same file, so no case depends on an
        // earlier one. Without user attributes the whole test is skipped.
        if (setxattr(path.c_str(), "user.DOSATTRIB", c.attributes, std::strlen(c.attributes), 0) !=
            0) {
            GTEST_SKIP() << "no user attributes on this file system";
        }
        EXPECT_EQ(files.FileExistsVisible(path), c.visible);
    }
}
#endif

TEST_F(FileServicesTest, CopyKeepsContentAndPermissionsAndLeavesNoTemporary) {
    const FileServices files{PathMapper(m_prefix)};
    // The source gets 0640 so that the check below can tell copied permissions apart from the
    // default mode of a new file.
    fs::permissions(m_dir + "/Halverd.ini", fs::perms(0640));
    Write(m_dir + "/Old.ini", "old content");

    // The second target differs in case from Old.ini. It must resolve to the existing file and
    // overwrite it, which the later count of 7 entries confirms.
    for (const char* target : {"C:\\users\\bob\\New.ini", "C:\\users\\bob\\old.ini"}) {
        SCOPED_TRACE(target);
        std::string why;
        ASSERT_TRUE(files.CopyFile("C:\\users\\bob\\Halverd.ini", target, &why)) << why;
        // ToNative returns an optional, and these C: paths are expected to map.
        const std::string native = *files.Mapper().ToNative(target);
        EXPECT_EQ(Read(native), "[Gui]\nMenuOnRight=1\n");
        EXPECT_EQ(fs::status(native).permissions(), fs::perms(0640));
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 7); // the setup's five, New.ini and Old.ini
}

// As a save does: the file the link leads to gets the copy, and the link stays.
TEST_F(FileServicesTest, CopyOntoALinkWritesTheLinkedFile) {
    const FileServices files{PathMapper(m_prefix)};
    Write(m_dir + "/Target.ini", "target");
    fs::create_symlink("Target.ini", m_dir + "/ToTarget.ini");
    std::string why;
    ASSERT_TRUE(files.CopyFile(m_dir + "/Halverd.ini", m_dir + "/ToTarget.ini", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(m_dir + "/ToTarget.ini"));
    EXPECT_EQ(Read(m_dir + "/Target.ini"), "[Gui]\nMenuOnRight=1\n");
}

TEST_F(FileServicesTest, FailedCopyGivesAReasonAndTouchesNothing) {
    const FileServices files{PathMapper(m_prefix)};
    Write(m_dir + "/Target.ini", "target");
    const struct {
        const char* name;
        std::string from;
        std::string to;
    } cases[] = {
        {"missing source", m_dir + "/Missing.ini", m_dir + "/Target.ini"},
        {"source is a folder", m_dir + "/Folder.ini", m_dir + "/Target.ini"},
        {"missing target folder", m_dir + "/Halverd.ini", m_dir + "/NoSuchFolder/Target.ini"},
        {"target is a folder", m_dir + "/Halverd.ini", m_dir + "/Folder.ini"},
        {"unmapped target", m_dir + "/Halverd.ini", "Q:\\Target.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Every failing case must leave a reason in why. Target.ini and the folder must keep their
        // state, and no new entry may appear.
        EXPECT_FALSE(files.CopyFile(c.from, c.to, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(Read(m_dir + "/Target.ini"), "target");
        EXPECT_TRUE(fs::is_directory(m_dir + "/Folder.ini"));
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 6); // the setup's five and Target.ini
}

} // namespace
} // namespace korvix

#endif
