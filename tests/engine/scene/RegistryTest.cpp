#include <gtest/gtest.h>

#include "engine/scene/Registry.h"

namespace {

// The engine's types register themselves from their own source files, which nothing in this
// binary calls: linking only the engine must still bring every one of them.
TEST(RegistryTest, EngineTypesAreRegisteredWithoutACall) {
  struct Case {
    const char* name;
    const char* field;  // one field templates bind, or none
  };
  const Case cases[] = {
      {"Image", "picture"},  {"Text", "text"},           {"Button", "onClick"},
      {"Slider", "value"},   {"TextInput", "onEndEdit"}, {"ScrollRect", "content"},
      {"RectMask", nullptr}, {"CanvasScaler", "match"},  {"Animation", "clips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const eng::ComponentType* type = eng::Registry::Get().Find(c.name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, c.name);
    // What the registry makes answers to the name it was made by.
    EXPECT_EQ(type->create()->TypeName(), c.name);
    if (c.field) {
      EXPECT_EQ(type->fields.count(c.field), 1u);
    }
  }
}

}  // namespace
