/*
 * Checks which node a pointer reaches in a UI tree and how positions convert between canvas units,
 * screen pixels and a node's own coordinates. SetUp builds a set of overlapping boxes, and the
 * buttons on them write their labels into a shared list when they run, so a tap is judged by what
 * the list holds afterwards. Other tests ask the raycast directly or compare converted points.
 * Canvas positions have y upwards and pass through Px to become pointer positions.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitTest.h"

using eng::Button;
using eng::Node;

namespace {

class HitTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Later siblings lie on top, so back has to be added first to be what a tap falls through to.
    // It reaches 350 to each side and 600 up and down, which leaves (370, 640) outside every rect.
    AddButton(Box(canvas, "back", 0, 0, 700, 1200), "back");
    Node* left = Box(canvas, "left", -200, 0, 200, 200);
    AddButton(left, "left");
    Box(left, "icon", 0, 0, 60, 60);
    // Spans x from -150 to -50 while left spans -300 to -100, so both lie under -125 and only left
    // under -275.
    AddButton(Box(canvas, "cover", -100, 0, 100, 100), "cover");
    Node* noRay = Box(canvas, "noRaycast", 200, 0, 200, 200);
    noRay->GetComponent<eng::Image>()->raycast = false;
    AddButton(noRay, "noRaycast");
    Node* hidden = Box(canvas, "hidden", 200, 300, 100, 100);
    AddButton(hidden, "hidden");
    hidden->SetActive(false);
    Box(canvas, "blocker", 0, -300, 200, 200);
    AddButton(Box(canvas, "disabled", 0, 300, 100, 100), "disabled")->interactable = false;
  }

  Button* AddButton(Node* n, const std::string& label) {
    auto* b = n->AddComponent<Button>();
    // label is copied into the handler, since the reference would dangle by the time a tap runs
    // it.
    b->onClick = [this, label] { clicks.push_back(label); };
    return b;
  }

  std::vector<std::string> clicks;
};

struct TapCase {
  const char* what;
  float x, y;           // canvas units
  const char* clicked;  // "" = no button runs
};

TEST_F(HitTest, TapReachesTheTopMostButtonUnderThePoint) {
  const TapCase cases[] = {
      {"a later sibling covers an earlier one", -125, 0, "cover"},
      {"the earlier sibling where it is not covered", -275, 0, "left"},
      {"a child without a button reaches its parent's button", -200, 0, "left"},
      {"an image with raycast off lets the tap through", 200, 0, "back"},
      {"a hidden node takes no taps", 200, 300, "back"},
      {"a raycast image without a button swallows the tap", 0, -300, ""},
      {"a button that is not interactable swallows the tap", 0, 300, ""},
      {"outside every rect", 370, 640, ""},
  };
  for (const TapCase& c : cases) {
    clicks.clear();
    Tap(Px(c.x, c.y));
    // Comparing the whole list also fails a tap that runs two buttons, or one button twice.
    const std::vector<std::string> want =
        *c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{};
    EXPECT_EQ(clicks, want) << c.what;
  }
}

// The distance is in screen pixels, not canvas units. 80 px is about 114 units (80 / 0.703), so
// that release lands near x = -161, still on left and short of cover: the distance voids the tap,
// not leaving the button.
TEST_F(HitTest, PressAndReleaseFarApartIsNoTap) {
  struct Case {
    float movedPx;
    bool taps;
  } cases[] = {{0, true},
               {eng::PointerInput::kTapSlop - 1, true},
               {eng::PointerInput::kTapSlop + 8, false},
               {80, false}};
  for (const Case& c : cases) {
    clicks.clear();
    const eng::Vec2 p = Px(-275, 0);
    auto& in = eng::PointerInput::Get();
    in.Push(eng::PointerAction::Press, p);
    in.Push(eng::PointerAction::Release, {p.x + c.movedPx, p.y});
    in.Process(scene);
    EXPECT_EQ(clicks.size(), c.taps ? 1u : 0u) << "moved " << c.movedPx << " px";
  }
}

TEST_F(HitTest, BoundHandlerRunsBeforeTheCodeHandlerAndNotAfterItsTargetIsGone) {
  Node* n = Box(canvas, "bound", 250, -450, 100, 100);
  auto* b = n->AddComponent<Button>();
  // The target sits on a node of its own, so destroying it later leaves the button in place to be
  // tapped again.
  auto* owner = canvas->CreateChild("owner")->AddComponent<eng::Image>();
  std::vector<std::string> order;
  b->boundClick.target = owner;
  b->boundClick.fn = [&](eng::Component&) { order.push_back("bound"); };
  b->onClick = [&] { order.push_back("code"); };
  Tap(Px(250, -450));
  EXPECT_EQ(order, (std::vector<std::string>{"bound", "code"}));

  order.clear();
  scene.Destroy(owner->GetNode());
  scene.Frame(1.0f / 60.0f);
  Tap(Px(250, -450));
  EXPECT_EQ(order, (std::vector<std::string>{"code"}));
}

TEST_F(HitTest, RotatedAndScaledRectsAreHitInTheirOwnShape) {
  // A thin bar turned 90°: it now stands upright, so a point above its centre is inside
  // and a point beside it, inside its unturned shape, is not.
  Node* bar = Box(canvas, "bar", 0, -500, 300, 20);
  bar->rotation = 90;
  // Turned, the bar spans x ±10 and y -650 to -350. The point also touches blocker's lower edge at
  // -400, but the bar was added later and lies on top.
  EXPECT_EQ(eng::RaycastTop(scene, Px(0, -400)), bar);
  EXPECT_NE(eng::RaycastTop(scene, Px(100, -500)), bar);
  // A parent's scale grows the child's rect with it.
  Node* holder = canvas->CreateChild("holder");
  holder->localPosition = {-300, -550, 0};
  holder->localScale = {2, 2, 1};
  Node* small = Box(holder, "small", 0, 0, 40, 40);
  // Scale 2 makes the 40-wide box reach 40 to each side instead of 20, so 35 hits and 45 misses.
  EXPECT_EQ(eng::RaycastTop(scene, Px(-300 + 35, -550)), small);
  EXPECT_NE(eng::RaycastTop(scene, Px(-300 + 45, -550)), small);
}

TEST_F(HitTest, ScreenRectIsInPixelsFromTheTopLeft) {
  Node* n = Box(canvas, "r", -384 + 50, 683 - 50, 100, 100);  // near the top-left corner
  const eng::Rect r = eng::ScreenRect(scene, *n);
  // Pixels per canvas unit, about 0.703: the box is about 70.3 px wide, and its top comes out near
  // -0.23 px, just above the screen.
  const float k = 540.0f / 768.0f;
  EXPECT_NEAR(r.w, 100 * k, 1e-3);
  EXPECT_NEAR(r.h, 100 * k, 1e-3);
  EXPECT_NEAR(r.x, 0.0f, 1e-3);
  // The canvas is 960/k tall; its top edge sits at 683 units, a third of a unit above.
  EXPECT_NEAR(r.y, (960.0f / k / 2 - 683) * k, 1e-3);
}

TEST_F(HitTest, ScreenPointsReachANodesOwnCoordinatesThroughTheUiPlane) {
  // A turned, scaled node inside a moved holder: a point given in its own coordinates, drawn
  // to the screen, comes back as the same point.
  Node* holder = canvas->CreateChild("holder");
  holder->localPosition = {120, -80, 0};
  holder->localScale = {1.5f, 1.5f, 1};
  Node* n = Box(holder, "target", 30, 40, 200, 100);
  n->rotation = 30;
  n->pivot = {0, 1};
  for (const eng::Vec2 local : {eng::Vec2{0, 0}, eng::Vec2{150, -60}, eng::Vec2{-20, 10}}) {
    const eng::Vec2 screen = scene.WorldToScreen(n->LocalToWorld(local));
    const eng::Vec2 onPlane = eng::ScreenToUiPlane(scene, canvas, screen);
    const eng::Vec2 back = eng::UiPlaneToLocal(canvas, *n, onPlane);
    EXPECT_NEAR(back.x, local.x, 1e-2f);
    EXPECT_NEAR(back.y, local.y, 1e-2f);
    // Both calls need the same canvas argument, since the second reads the plane point the first
    // one made.
    const eng::Vec2 plain = eng::UiPlaneToLocal(nullptr, *n, eng::ScreenToUiPlane(scene, nullptr, screen));
    EXPECT_NEAR(plain.x, local.x, 1e-2f) << "without a canvas the plane is the canvas space";
  }
  EXPECT_EQ(eng::FindNodeNamed(scene.Root(), "target"), n);
  EXPECT_EQ(eng::FindNodeNamed(scene.Root(), "nowhere"), nullptr);
}

}  // namespace
