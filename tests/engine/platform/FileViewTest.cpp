#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "TempDir.h"
#include "engine/platform/FileView.h"

namespace eng {
namespace {

// A view holds the file's bytes as they are, an empty file as no bytes, and moving it hands
// the same bytes on (the mapping is let go once, by the last owner).
TEST(FileViewTest, HoldsTheFilesBytes) {
  test::TempDir dir;
  std::string big(3 * 4096 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""}, {"short", "{\"a\":[]}"}, {"pages", big}};
  for (const auto& [name, bytes] : files) std::ofstream(dir.File(name), std::ios::binary) << bytes;
  for (const auto& [name, bytes] : files) {
    const std::string path = dir.File(name);
    FileView view;
    ASSERT_TRUE(view.Open(path)) << name;
    EXPECT_EQ(view.Text(), bytes) << name;
    FileView moved = std::move(view);
    EXPECT_EQ(moved.Text(), bytes) << name << ", moved";
    EXPECT_TRUE(view.Text().empty()) << name << ", moved from";
    FileView assigned;
    ASSERT_TRUE(assigned.Open(dir.File("short")));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Text(), bytes) << name << ", assigned over another view";
  }
}

TEST(FileViewTest, AFileThatCannotBeReadLeavesTheViewEmpty) {
  test::TempDir dir;
  std::ofstream(dir.File("held"), std::ios::binary) << "held";
  for (const std::string& path : {dir.File("missing"), dir.Path().string()}) {
    FileView view;
    ASSERT_TRUE(view.Open(dir.File("held")));
    EXPECT_FALSE(view.Open(path)) << path;
    EXPECT_TRUE(view.Text().empty()) << path;
  }
}

}  // namespace
}  // namespace eng
