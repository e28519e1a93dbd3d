#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Registry.h"

namespace {

namespace fs = std::filesystem;

// Every component type named under "components" anywhere in a template.
void CollectTypes(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_array()) {
    for (const auto& item : node) CollectTypes(item, out);
    return;
  }
  if (!node.is_object()) return;
  if (auto list = node.find("components"); list != node.end() && list->is_array())
    for (const auto& entry : *list)
      if (auto type = entry.find("type"); entry.is_object() && type != entry.end() && type->is_string())
        out.insert(type->get<std::string>());
  for (const auto& [key, value] : node.items()) CollectTypes(value, out);
}

// The game's and the engine's types register themselves from their own files, named by the
// templates only as text: every type the shipped scene and templates name is there, under the
// name its instances report.
TEST(RegistrationTest, EveryTypeTheTemplatesNameIsRegistered) {
  std::set<std::string> types;
  for (const char* folder : {"Scenes", "Prefabs", "effect"}) {
    const fs::path root = fs::path(CUPFUL_SOURCE_RESOURCES) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
      if (file.path().extension() != ".json") continue;
      std::ifstream in(file.path());
      const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << file.path();
      CollectTypes(doc, types);
    }
  }
  // The scene, the board, the HUD and the panels: far more than a handful.
  EXPECT_GT(types.size(), 30u);
  for (const std::string& name : types) {
    SCOPED_TRACE(name);
    const eng::ComponentType* type = eng::Registry::Get().Find(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->create()->TypeName(), name);
  }
}

}  // namespace
