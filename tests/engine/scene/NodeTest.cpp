/*
 * Checks the node tree without components: finding nodes by path, sibling order, the conversions
 * between local, world and screen positions, and moves between parents. The expected positions
 * follow from the anchors, pivot, size, rotation and scale set on the nodes, worked out by hand.
 * The parameterized test moves a node between two differently placed parents and compares its
 * place before and after.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace eng;

namespace {

class NodeTest : public EngineTest {};

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(NodeTest, FindWalksNamesAndCountsSameNamedChildren) {
  Node* list = Root()->CreateChild("list");
  Node* items[3];
  for (Node*& it : items) it = list->CreateChild("item");
  items[1]->CreateChild("label");
  Node* odd = list->CreateChild("a#b");
  Node* hashNum = list->CreateChild("no#");

  struct Case {
    const char* path;
    Node* want;
  };
  // The number after '#' counts from zero among children of the same name, so "item#2" is the
  // third. A bare name means the first match, and the search doesn't go back to try the next one:
  // "list/item/label" fails although the second item has a label. Empty parts between slashes are
  // skipped.
  const Case cases[] = {
      {"", Root()},
      {"list", list},
      {"list/item", items[0]},
      {"list/item#0", items[0]},
      {"list/item#2", items[2]},
      {"list/item#3", nullptr},
      {"list/item#1/label", items[1]->Child(0)},
      {"list/item/label", nullptr},  // the first item has no label
      {"list//item#2", items[2]},
      {"list/a#b", odd},  // a '#' not followed by a count is part of the name
      {"list/no#", hashNum},
      {"missing/item", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(Root()->Find(c.path), c.want) << c.path;
  // Path() leaves out the '#' count, so for a child of a later same-named sibling it doesn't lead
  // back through Find.
  EXPECT_EQ(items[1]->Child(0)->Path(), "list/item/label");
}

TEST_F(NodeTest, SiblingOrder) {
  Node* p = Root()->CreateChild("p");
  Node* a = p->CreateChild("a");
  Node* b = p->CreateChild("b");
  Node* c = p->CreateChild("c");
  // The order goes from a b c to b c a, then c b a.
  a->SetAsLastSibling();
  EXPECT_EQ(p->Child(2), a);
  c->SetAsFirstSibling();
  EXPECT_EQ(p->Child(0), c);
  EXPECT_EQ(b->SiblingIndex(), 1);
  // An index past the end is clamped to the last place, giving c a b.
  b->SetSiblingIndex(99);
  EXPECT_EQ(p->Child(2), b);
}

TEST_F(NodeTest, WorldAndScreenPositions) {
  scene->Screen() = {540, 960, 0.5f};
  Node* canvas = Root()->CreateChild("canvas");
  canvas->size = {1080, 1920};
  Node* box = canvas->CreateChild("box");
  box->anchorMin = box->anchorMax = {1, 1};  // top-right corner of the canvas
  box->pivot = {1, 1};
  box->size = {100, 50};
  box->localPosition = {-10, -20, 0};
  // The canvas is centred on the origin, so its top-right corner is (540, 960), and the offset
  // (-10, -20) gives (530, 940).
  EXPECT_EQ(box->WorldPosition(), (Vec3{530, 940, 0}));
  // The world origin lies at the middle of the screen and screen y runs downwards: x is 270 + 530
  // * 0.5 = 535 and y is 480 - 940 * 0.5 = 10.
  ExpectNear(scene->WorldToScreen({530, 940}), {540 * 0.5f + 265, 480 - 470});
  ExpectNear(scene->ScreenToWorld(scene->WorldToScreen({12, -34})), {12, -34});
  // Local (0,0) is the pivot; the rect's bottom-left corner is at (-100,-50) from it.
  const Rect r = box->LocalRect();
  ExpectNear(box->LocalToWorld({r.x, r.y}), {430, 890});
  ExpectNear(box->WorldToLocal({430, 890}), {-100, -50});

  box->SetWorldPosition({0, 0, 5});
  EXPECT_EQ(box->WorldPosition(), (Vec3{0, 0, 5}));

  // Stretched anchors add the parent's span to the size.
  Node* fill = canvas->CreateChild("fill");
  fill->anchorMin = {0, 0};
  fill->anchorMax = {1, 1};
  fill->size = {-40, 0};
  // The width is 1080 - 40 = 1040, and the height is the parent's full 1920.
  ExpectNear(fill->RectSize(), {1040, 1920});
}

TEST_F(NodeTest, ParentTransformsCompose) {
  Node* p = Root()->CreateChild("p");
  p->localPosition = {100, 0, 1};
  p->rotation = 90;
  p->localScale = {2, 2, 1};
  p->alpha = 0.5f;
  Node* c = p->CreateChild("c");
  c->localPosition = {10, 0, 2};
  c->alpha = 0.5f;
  // The child's (10, 0) is scaled to (20, 0), turned 90 degrees to (0, 20), then shifted by the
  // parent to (100, 20). Depths add up to 1 + 2 = 3, and alphas multiply.
  const Vec3 w = c->WorldPosition();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 20, 1e-3);
  EXPECT_FLOAT_EQ(w.z, 3);
  EXPECT_FLOAT_EQ(c->WorldAlpha(), 0.25f);
  EXPECT_EQ(c->LossyScale(), (Vec3{2, 2, 1}));
}

struct ReparentCase {
  const char* name;
  Vec3 fromPos;
  float fromRot;
  Vec2 fromScale;
  Vec3 toPos;
  float toRot;
  Vec2 toScale;
  Vec2 anchor;  // the moved node's anchors (both)
};

class ReparentTest : public EngineTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepWorldKeepsThePlaceOnScreen) {
  const ReparentCase& c = GetParam();
  Node* from = Root()->CreateChild("from");
  from->size = {200, 300};
  from->localPosition = c.fromPos;
  from->rotation = c.fromRot;
  from->localScale = {c.fromScale.x, c.fromScale.y, 1};
  Node* to = Root()->CreateChild("to");
  to->size = {50, 80};
  to->localPosition = c.toPos;
  to->rotation = c.toRot;
  to->localScale = {c.toScale.x, c.toScale.y, 1};
  Node* n = from->CreateChild("n");
  n->anchorMin = n->anchorMax = c.anchor;
  n->localPosition = {15, -25, 4};
  n->rotation = 10;

  const Vec3 before = n->WorldPosition();
  // A point away from the pivot also catches a wrong rotation or scale, which the node's own
  // position would not show.
  const Vec2 cornerBefore = n->LocalToWorld({20, 10});
  n->SetParent(to, true);
  ASSERT_EQ(n->Parent(), to);
  const Vec3 after = n->WorldPosition();
  EXPECT_NEAR(after.x, before.x, 1e-2);
  EXPECT_NEAR(after.y, before.y, 1e-2);
  EXPECT_NEAR(after.z, before.z, 1e-4);
  ExpectNear(n->LocalToWorld({20, 10}), cornerBefore, 1e-2f);
}

// The scales are uniform on both axes: under an uneven one a rotated child would be skewed, which
// a position, rotation and scale can't reproduce. CornerAnchors ties the node to the parent's
// corner, so the differing parent sizes (200 by 300 and 50 by 80) enter the result.
INSTANTIATE_TEST_SUITE_P(
    Moves, ReparentTest,
    ::testing::Values(
        ReparentCase{"Plain", {0, 0, 0}, 0, {1, 1}, {300, -40, 0}, 0, {1, 1}, {0.5f, 0.5f}},
        ReparentCase{"Rotated", {10, 20, 1}, 30, {1, 1}, {-50, 60, 2}, -45, {1, 1}, {0.5f, 0.5f}},
        ReparentCase{"Scaled", {10, 20, 0}, 0, {2, 2}, {-50, 60, 0}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}},
        ReparentCase{"CornerAnchors", {10, 20, 0}, 15, {1.5f, 1.5f}, {-50, 60, 0}, 0, {1, 1}, {0, 1}}),
    [](const ::testing::TestParamInfo<ReparentCase>& p) { return std::string(p.param.name); });

TEST_F(NodeTest, SetParentRefusesCyclesAndMovesWithoutKeepWorld) {
  Node* a = Root()->CreateChild("a");
  Node* b = a->CreateChild("b");
  a->SetParent(b);  // would make a cycle: nothing happens
  EXPECT_EQ(a->Parent(), Root());
  b->localPosition = {5, 6, 0};
  a->localPosition = {100, 0, 0};
  Node* c = Root()->CreateChild("c");
  b->SetParent(c);
  EXPECT_EQ(b->Parent(), c);
  // Without keepWorld the local position stays and the world position changes, here from (105, 6)
  // to (5, 6).
  EXPECT_EQ(b->localPosition, (Vec3{5, 6, 0}));
  b->SetParent(nullptr);  // the top of the scene
  EXPECT_EQ(b->Parent(), Root());
}

}  // namespace
