/*
 * Checks that a rect mask limits both what is drawn and what the raycast finds. The scene is drawn
 * into a surface in memory, one pixel is read back for its colour, and the raycast is asked about
 * the same point.
 */
#include <gtest/gtest.h>

#include "SoftwareCanvas.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/RectMask.h"

namespace {

// A scroll area's viewport: a 200×200 mask at the canvas centre over a 600×600 child.
class RectMaskTest : public SoftwareCanvas {
 protected:
  void SetUp() override {
    SoftwareCanvas::SetUp();
    viewport = Box(canvas, "viewport", 0, 0, 200, 200);
    viewport->GetComponent<eng::Image>()->color = {0, 0, 1, 1};
    viewport->AddComponent<eng::RectMask>();
    row = Box(viewport, "row", 0, 0, 600, 600);
    row->GetComponent<eng::Image>()->color = {1, 0, 0, 1};
  }
  // Draws anew on each call, so colours and masks changed since the last one count. p must lie on
  // the surface, as nothing here checks it.
  bool Red(eng::Vec2 p) {
    renderer->Draw(scene);
    // pitch counts bytes and may include padding, so the line is found on a byte pointer before x
    // is counted in 4-byte pixels.
    const auto* line = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(line)[static_cast<int>(p.x)], surface->format, &r, &g, &b);
    return r > 200 && g < 50 && b < 50;
  }
  eng::Node* viewport = nullptr;
  eng::Node* row = nullptr;
};

TEST_F(RectMaskTest, ChildrenShowAndTakeTapsOnlyInsideTheMask) {
  struct Case {
    const char* label;
    eng::Vec2 at;
    bool inside;
  } cases[] = {{"centre", {0, 0}, true},
               {"just inside", {95, -95}, true},
               {"beyond the right", {150, 0}, false},
               {"above", {0, 250}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Red(Px(c.at.x, c.at.y)), c.inside) << c.label;
    EXPECT_EQ(eng::RaycastTop(scene, Px(c.at.x, c.at.y)) == row, c.inside) << c.label;
  }
  // A mask inside a mask clips to both.
  eng::Node* inner = Box(row, "inner", 100, 0, 100, 600);
  // inner spans x 50 to 150 and viewport -100 to 100, so deep may show only from 50 to 100.
  inner->AddComponent<eng::RectMask>();
  eng::Node* deep = Box(inner, "deep", 0, 0, 600, 600);
  deep->GetComponent<eng::Image>()->color = {1, 0, 0, 1};
  // Green keeps row, still visible at x = 25, from passing for deep.
  row->GetComponent<eng::Image>()->color = {0, 1, 0, 1};
  EXPECT_TRUE(Red(Px(75, 0))) << "inside both";
  EXPECT_FALSE(Red(Px(25, 0))) << "inside the outer only";
  EXPECT_FALSE(Red(Px(125, 0))) << "inside the inner only";
  // Switched off, the mask hides nothing.
  viewport->GetComponent<eng::RectMask>()->enabled = false;
  inner->GetComponent<eng::RectMask>()->enabled = false;
  EXPECT_TRUE(Red(Px(150, 0)));
}

}  // namespace
