/*
 * Checks that MappedFile::Open exposes a file's whole content together with the same stamp StampOf
 * reports, and that a mapping still shows those bytes after move construction and after move
 * assignment. An empty file opens as an empty view, while a missing path or a folder gives no
 * value.
 */
#include "MappedFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace korvix {
namespace {

using testsupport::ScratchDir;
using testsupport::WriteAll;

TEST(MappedFileTest, ShowsTheWholeFileWithItsStamp) {
    ScratchDir dir("mappedfile");
    // The distinct markers at the start and end of a large file make a view that dropped or
    // shifted bytes at either edge fail the comparison.
    std::string bytes(200000, 'x');
    bytes.replace(0, 5, "first");
    bytes.replace(bytes.size() - 4, 4, "last");
    const std::string path = dir.File("system.reg");
    WriteAll(path, bytes);

    auto file = MappedFile::Open(path, true);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Bytes(), bytes);
    EXPECT_EQ(file->Stamp(), StampOf(path));

    // A moved mapping stays valid in its new owner.
    MappedFile moved = std::move(*file);
    EXPECT_EQ(moved.Bytes(), bytes);
    file = MappedFile::Open(path, false);
    ASSERT_TRUE(file.has_value());
    // Move assignment replaces the mapping the target already held; only the newly moved-in one is
    // checked.
    moved = std::move(*file);
    EXPECT_EQ(moved.Bytes(), bytes);
}

TEST(MappedFileTest, EmptyFileIsEmptyAndMissingOrFolderIsNothing) {
    ScratchDir dir("mappedfile");
    WriteAll(dir.File("empty.reg"), "");
    const auto empty = MappedFile::Open(dir.File("empty.reg"), true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->Bytes().empty());

    EXPECT_FALSE(MappedFile::Open(dir.File("missing.reg"), true).has_value());
    // A folder exists but cannot be mapped, so it counts as nothing, like a missing file.
    EXPECT_FALSE(MappedFile::Open(dir.Path().string(), true).has_value());
}

} // namespace
} // namespace korvix
