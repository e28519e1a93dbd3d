// A node keeps its world matrix, its "active in the tree" and its component lookups between
// calls. Whatever changes in the tree (a field written directly, a parent's size, a move to
// another parent, a component added or destroyed), the kept answers must equal the ones
// worked out afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// The tree covers what a kept matrix can depend on: stretched anchors (panel), corner anchors and
// pivot (row), scale and rotation (icon), and a second rotated branch (other) to move nodes into.
class NodeCacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = Root()->CreateChild("canvas");
    canvas->size = {768, 1366};
    panel = canvas->CreateChild("panel");
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    // Under anchors stretched from 0 to 1 the size is added to the parent's span, so the panel
    // measures 768 - 40 = 728 by 1366 - 40 = 1326 and changes whenever the canvas does.
    panel->size = {-40, -40};
    row = panel->CreateChild("row");
    row->anchorMin = row->anchorMax = {1, 1};
    row->pivot = {1, 1};
    row->localPosition = {-10, -20, 0};
    row->size = {200, 60};
    icon = row->CreateChild("icon");
    icon->localScale = {2, 2, 1};
    icon->rotation = 30;
    other = canvas->CreateChild("other");
    other->localPosition = {100, -300, 0};
    other->rotation = -45;
  }

  // The world matrix as the parents' local matrices multiplied up, with nothing kept.
  static Affine Afresh(const Node* n) {
    Affine m = n->LocalMatrix();
    // Each parent's matrix goes on the left, so a point passes through the node's own transform
    // first and the topmost one last.
    for (const Node* p = n->Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
  }
  static bool ShownAfresh(const Node* n) {
    for (; n; n = n->Parent())
      if (!n->ActiveSelf()) return false;
    return true;
  }

  // Reading the kept values here also fills them again, so the next change in a test meets answers
  // that are already stored. Without that, a missing invalidation could go unnoticed.
  void ExpectFresh(const std::string& what) {
    for (Node* n : {canvas, panel, row, icon, other}) {
      const Affine kept = n->WorldMatrix(), fresh = Afresh(n);
      for (auto [a, b] : {std::pair{kept.a, fresh.a},
                          {kept.b, fresh.b},
                          {kept.c, fresh.c},
                          {kept.d, fresh.d},
                          {kept.tx, fresh.tx},
                          {kept.ty, fresh.ty}})
        EXPECT_NEAR(a, b, 1e-3f) << what << ": " << n->Name();
      EXPECT_EQ(n->ActiveInHierarchy(), ShownAfresh(n)) << what << ": " << n->Name();
    }
  }

  Node* canvas = nullptr;
  Node* panel = nullptr;
  Node* row = nullptr;
  Node* icon = nullptr;
  Node* other = nullptr;
};

TEST_F(NodeCacheTest, KeptTransformsAndShownStateFollowEveryChange) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes pile up on one tree, so their order matters: the icon leaves the row before the
  // row moves, and "the new parent shown" needs the step that hid it.
  const std::vector<Case> cases = {
      {"a position written directly", [&] { row->localPosition.x -= 35; }},
      {"a grandparent's size under stretching anchors",
       [&] {
         // The panel's rect becomes 500 by 920 with no write to the panel itself, so the row,
         // anchored to its corner, has to move as well.
         canvas->size = {540, 960};
       }},
      {"a parent's pivot",
       [&] {
         panel->pivot = {0, 1};
       }},
      {"a rotation", [&] { row->rotation = 90; }},
      {"a scale", [&] { row->localScale.y = 0.5f; }},
      {"anchors",
       [&] {
         icon->anchorMin = icon->anchorMax = {0, 0};
       }},
      {"a parent hidden", [&] { panel->SetActive(false); }},
      {"a child hidden under a hidden parent", [&] { icon->SetActive(false); }},
      {"the parent shown again", [&] { panel->SetActive(true); }},
      {"the child shown again", [&] { icon->SetActive(true); }},
      {"moved under another parent", [&] { icon->SetParent(other); }},
      {"moved under a hidden parent",
       [&] {
         other->SetActive(false);
         row->SetParent(other);
       }},
      {"moved back keeping its place on screen", [&] { row->SetParent(panel, true); }},
      {"the new parent moved", [&] { other->localPosition.y += 50; }},
      {"the new parent shown", [&] { other->SetActive(true); }},
  };
  ExpectFresh("at the start");
  for (const Case& c : cases) {
    c.change();
    ExpectFresh(c.what);
  }
}

TEST_F(NodeCacheTest, ReparentingKeepingScreenPlaceUsesTheNewParentsCurrentMatrix) {
  const Affine before = icon->WorldMatrix();
  other->localPosition = {-200, 400, 0};  // after its matrix was last asked for
  // The local transform that keeps the place is worked out from the new parent's matrix. One kept
  // from before the write above would put the icon off by the distance the parent moved.
  icon->SetParent(other, true);
  const Affine after = icon->WorldMatrix();
  EXPECT_NEAR(after.tx, before.tx, 1e-2f);
  EXPECT_NEAR(after.ty, before.ty, 1e-2f);
  EXPECT_NEAR(after.a, before.a, 1e-3f);
  EXPECT_NEAR(after.b, before.b, 1e-3f);
}

TEST_F(NodeCacheTest, ComponentLookupsFollowAddsAndDestroys) {
  // A lookup that finds nothing is also an answer that may be kept, so adding the component has to
  // discard it.
  EXPECT_EQ(row->GetComponent<Image>(), nullptr);
  auto* image = row->AddComponent<Image>();
  EXPECT_EQ(row->GetComponent<Image>(), image) << "added after a lookup found none";
  EXPECT_EQ(row->GetComponent<Text>(), nullptr);
  auto* text = row->AddComponent<Text>();
  EXPECT_EQ(row->GetComponent<Text>(), text);
  EXPECT_EQ(row->GetComponent<Component>(), image) << "the first of a base type";
  // The image is still alive until the frame ends, but lookups must skip it from this call on, and
  // the base type lookup moves on to the text.
  scene->Destroy(image);
  EXPECT_EQ(row->GetComponent<Image>(), nullptr) << "queued for destruction";
  EXPECT_EQ(row->GetComponent<Component>(), text);
  Frames(1);
  EXPECT_EQ(row->GetComponent<Image>(), nullptr) << "destroyed";
  auto* again = row->AddComponent<Image>();
  EXPECT_EQ(row->GetComponent<Image>(), again);
}

}  // namespace
