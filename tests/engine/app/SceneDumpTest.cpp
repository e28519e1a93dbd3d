/*
 * Checks the JSON description of a node tree: which keys a node gets, how components add their own
 * state, and which nodes are left out. The tests build small trees on the scaled canvas, dump one
 * node and compare the result, with rectangles in screen pixels.
 */
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/app/SceneDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// A component of a game kind that shows its state.
class Counter : public eng::Component {
 public:
  std::string_view TypeName() const override { return "Counter"; }
  void Dump(nlohmann::json& out) const override {
    out["count"] = count;
    // The dump's own type entry must win over this one, as the comparison with "Counter" below
    // shows.
    out["type"] = "NotMyName";  // cannot rename itself
  }
  int count = 3;
};

class Dump : public UiFixture {};

TEST_F(Dump, EachNodeShowsNameShownStateRectTextPictureComponentsAndChildren) {
  eng::Node* panel = Box(canvas, "panel", 0, 0, 768, 200);
  panel->GetComponent<eng::Image>()->SetPicture("UIpicture/panel");
  panel->AddComponent<Counter>();
  eng::Node* title = panel->CreateChild("title");
  title->AddComponent<eng::Text>()->SetText("关卡 3");
  // A hidden node is still listed with its text; only its active state differs.
  title->SetActive(false);

  const nlohmann::ordered_json d = eng::DumpNode(scene, *panel);
  EXPECT_EQ(d["name"], "panel");
  EXPECT_EQ(d["active"], true);
  EXPECT_EQ(d["image"], "UIpicture/panel");
  // Keys for text and image are left out, not set to null, when a node has no such component.
  EXPECT_FALSE(d.contains("text"));
  // The panel spans the screen's width and is centred vertically; 200 units are 140.625 px.
  EXPECT_EQ(d["rect"], nlohmann::ordered_json::parse("[0, 409.7, 540, 140.6]"));
  // Components appear in the order they were added, the box's image first.
  ASSERT_EQ(d["components"].size(), 2u);
  EXPECT_EQ(d["components"][0]["type"], "Image");
  EXPECT_EQ(d["components"][0]["picture"], "UIpicture/panel");
  EXPECT_EQ(d["components"][1], nlohmann::ordered_json::parse(R"({"type":"Counter","count":3})"));
  ASSERT_EQ(d["children"].size(), 1u);
  const nlohmann::ordered_json& t = d["children"][0];
  EXPECT_EQ(t["name"], "title");
  EXPECT_EQ(t["active"], false);
  EXPECT_EQ(t["text"], "关卡 3");
  EXPECT_FALSE(t.contains("image"));
  EXPECT_EQ(t["children"], nlohmann::ordered_json::array());

  // Hidden by a parent counts as not shown.
  eng::Node* child = title->CreateChild("deep");
  title->SetActive(true);
  panel->SetActive(false);
  EXPECT_EQ(eng::DumpNode(scene, *child)["active"], false);
}

TEST_F(Dump, NodesQueuedForDestructionAreLeftOut) {
  eng::Node* a = canvas->CreateChild("a");
  canvas->CreateChild("b");
  // No frame runs after this, so the node is still queued when the dump is made.
  scene.Destroy(a);
  const nlohmann::ordered_json d = eng::DumpNode(scene, *canvas);
  ASSERT_EQ(d["children"].size(), 1u);
  EXPECT_EQ(d["children"][0]["name"], "b");
}

}  // namespace
