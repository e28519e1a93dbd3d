#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasScaler.h"

namespace {

// The canvas scale read from a template's file ahead of building it is the one the built
// tree's CanvasScaler sets as it wakes (the pictures decoded ahead are made for it), fields
// left out included; 0 where the file has no scaler or cannot be read.
TEST(CanvasScaler, TheScaleReadFromTheFileIsTheOneTheBuiltTreeSets) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    bool hasScaler;
  };
  const Case cases[] = {
      {"written in full", R"({"name": "S", "children": [{"name": "Canvas", "components": [
         {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0.5}]}]})",
       true},
      {"its defaults", R"({"name": "S", "components": [{"type": "CanvasScaler"}]})", true},
      {"the last of two to wake, one deep in the tree", R"({"name": "S", "children": [
         {"name": "a", "children": [{"name": "b", "components": [{"type": "Image"},
           {"type": "CanvasScaler", "referenceResolution": [640, 480], "match": 1}]}]},
         {"name": "c", "components": [{"type": "CanvasScaler", "referenceResolution": [100, 100]}]}]})",
       true},
      {"the deep one last", R"({"name": "S", "children": [
         {"name": "c", "components": [{"type": "CanvasScaler", "referenceResolution": [100, 100]}]},
         {"name": "a", "children": [{"name": "b", "components": [
           {"type": "CanvasScaler", "referenceResolution": [640, 480], "match": 1}]}]}]})",
       true},
      {"no scaler", R"({"name": "S", "children": [{"name": "a", "components": [{"type": "Image"}]}]})",
       false},
      {"not JSON", R"({"name": "S", "children": [)", false},
      {"a component's type not a text", R"({"name": "S", "components": [{"type": 5}]})", false},
      {"no file", nullptr, false},
  };
  eng::test::TempDir dir;
  const std::vector<std::string> saved = eng::Resources::Roots();
  eng::Resources::SetRoots({dir.Path().string()});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file of its own each: built templates are kept by path.
    const std::string path = "Scene" + std::to_string(n++);
    if (c.file) std::ofstream(dir.File(path + ".json")) << c.file;
    const float read = eng::TemplateCanvasScale(path, 540.0f, 960.0f);
    if (!c.hasScaler) {
      EXPECT_EQ(read, 0.0f);
      continue;
    }
    eng::Scene scene;
    eng::Scene::SetCurrent(&scene);
    scene.Screen().width = 540;
    scene.Screen().height = 960;
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate(path);
    ASSERT_NE(tree, nullptr);
    scene.Root()->AddChild(std::move(tree));
    EXPECT_GT(read, 0.0f);
    EXPECT_EQ(read, scene.Screen().canvasScale);
    eng::Scene::SetCurrent(nullptr);
  }
  eng::Resources::SetRoots(saved);
}

}  // namespace
