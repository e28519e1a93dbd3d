/*
 * Checks that the resource paths the game uses have something behind them. Two tests run on the
 * real project: one looks up every member of the numbered families in the manifest's paths, the
 * other scans the source tree and passes what it finds to MissingPaths. A third runs the same scan
 * and comparison on a tiny tree written to a temporary folder, where the right answer is known in
 * full.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>

#include "AssetFiles.h"
#include "ResourceScan.h"
#include "TempDir.h"

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

// Paths carry no extension here, so names must be compared in that form: "UIpicture/mat", not
// "UIpicture/mat.png".
std::set<std::string> Produced() {
  const std::vector<std::string> paths = ManifestResourcePaths();
  return {paths.begin(), paths.end()};
}

// Each entry brings its own leading newline, so the list starts below the message it is appended
// to; an empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

// The numbered families are what the code builds at run time; they must exist whole
// even before any code that names them is written.
TEST(ResourceCoverage, EveryNumberedFamilyIsProduced) {
  const std::set<std::string> produced = Produced();
  std::vector<std::string> missing;
  for (const Family& family : Families()) {
    for (const std::string& member : family.members) {
      if (produced.count(member) == 0) missing.push_back(member);
    }
  }
  EXPECT_TRUE(missing.empty()) << "not produced:" << Join(missing);
}

TEST(ResourceCoverage, EveryPathTheGameNamesIsProduced) {
  const std::vector<FoundPath> found = ScanResourcePaths(SourceRoot());
  const std::vector<std::string> missing = MissingPaths(found, Produced(), SourceRoot() / "resources");
  EXPECT_TRUE(missing.empty()) << "named in code or data but not produced:" << Join(missing);
}

// A small tree with one good and one bad name of each kind shows that the scan finds
// literals in code and templates, sound names, prefixes and extensions.
class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.Path();
    fs::create_directories(root / "src/screens");
    fs::create_directories(root / "resources/Prefabs");
    fs::create_directories(root / "resources/effect/fx_prefabs");
    Write("src/screens/Hud.cpp",
          "image->SetPicture(\"UIpicture/btn_undo\");\n"
          "image->SetPicture(\"UIpicture/btn_nothing.png\");\n"
          "AudioManager::Instance()->PlaySound(\"tan\");\n"
          "AudioManager::Instance()->PlaySound(\"boing\");\n"
          "auto bg = std::string(\"UIpicture/game_bg_\") + id;\n");
    Write("resources/Prefabs/Mat.json", R"({"components":[{"type":"Image","picture":"UIpicture/mat"}]})");
    Write("resources/Prefabs/Glass.json", R"({"components":[{"type":"Image","picture":"UIpicture/glas"}]})");
    Write("resources/effect/fx_prefabs/Fx_caidai.json", "{}");
    // This path is in no produced set; it counts as found because its template was written under
    // resources just above.
    Write("src/puzzle/Glass.cpp", "eng::Instantiate(\"effect/fx_prefabs/Fx_caidai\", layer);\n");
  }
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // scan reads it.
    std::ofstream(root / relative) << text;
  }
  eng::test::TempDir temp;
  fs::path root;
};

TEST_F(ScanFixture, ReportsExactlyTheMissingNames) {
  std::set<std::string> produced = {"UIpicture/btn_undo", "UIpicture/mat", "Music/tan"};
  // Backgrounds 01 to 08 exist and 09 is left out, so the prefix in Hud.cpp must yield exactly one
  // missing name.
  for (int i = 1; i <= 8; ++i) produced.insert("UIpicture/game_bg_0" + std::to_string(i));
  const std::vector<std::string> missing =
      MissingPaths(ScanResourcePaths(root), produced, root / "resources");
  const std::vector<std::string> expected = {
      "Music/boing (src/screens/Hud.cpp)",
      "UIpicture/btn_nothing (src/screens/Hud.cpp)",
      "UIpicture/game_bg_09 (src/screens/Hud.cpp, built from the prefix)",
      "UIpicture/glas (resources/Prefabs/Glass.json)",
  };
  // Vectors compare in order, so the result must also come in this sequence, without repeats or
  // extras.
  EXPECT_EQ(missing, expected);
}

}  // namespace
