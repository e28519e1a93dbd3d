#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

using eng::Node;

namespace {

// ---- UI scaler ----

TEST(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
  const eng::Vec2 ref{768, 1366};
  struct Case {
    float w, h, match, want;
  } cases[] = {
      {540, 960, 0, 540.0f / 768},                                    // phone, width decides
      {768, 1366, 0.5f, 1.0f},                                        // the reference itself
      {768, 1024, 1, 1024.0f / 1366},                                 // a pad matching height
      {768, 1024, 0, 1.0f},                                           // the same pad matching width
      {1080, 1920, 0.5f, std::sqrt(1080.0f / 768 * 1920.0f / 1366)},  // halfway: geometric mean
      {540, 960, 7, 960.0f / 1366},                                   // match beyond 1 counts as 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(eng::CanvasScale(c.w, c.h, ref, c.match), c.want, 1e-5)
        << c.w << "x" << c.h << " match " << c.match;
}

class Widgets : public UiFixture {};

TEST_F(Widgets, ScalerSetsTheCanvasScaleAndSizesItsNodeToTheScreen) {
  EXPECT_NEAR(scene.Screen().canvasScale, 540.0f / 768, 1e-6);
  // A pad switches to matching height, with the scaler off while it changes.
  auto* scaler = canvas->GetComponent<eng::CanvasScaler>();
  scene.Screen().width = 768;
  scene.Screen().height = 1024;
  scaler->enabled = false;
  scaler->match = 1;
  scaler->enabled = true;
  scene.Frame(1.0f / 60.0f);
  const float k = 1024.0f / 1366;
  EXPECT_NEAR(scene.Screen().canvasScale, k, 1e-6);
  EXPECT_NEAR(canvas->RectSize().x, 768 / k, 1e-2);
  EXPECT_NEAR(canvas->RectSize().y, 1366, 1e-2);
  // A child stretched over the canvas covers the whole screen.
  Node* full = canvas->CreateChild("full");
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  full->size = {0, 0};
  EXPECT_NEAR(scene.WorldToScreen(full->LocalToWorld({full->LocalRect().x, full->LocalRect().y})).y, 1024,
              1e-2);
}

// ---- Slider ----

class SliderTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Node* n = Box(canvas, "slider", 0, 0, 400, 40);  // x from -200 to 200
    slider = n->AddComponent<eng::Slider>();
    fill = n->CreateChild("fill");
    slider->fillRect = fill;
    slider->onChanged = [this](float v) { changes.push_back(v); };
  }
  eng::Slider* slider = nullptr;
  Node* fill = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValueClampedToTheEnds) {
  auto& in = eng::PointerInput::Get();
  in.Push(eng::PointerAction::Press, Px(-100, 0));
  in.Process(scene);
  EXPECT_NEAR(slider->Value(), 0.25f, 1e-4);
  EXPECT_NEAR(fill->anchorMax.x, 0.25f, 1e-4);
  // Dragging past either end stops at the end.
  in.Push(eng::PointerAction::Move, Px(500, 0));
  in.Process(scene);
  EXPECT_EQ(slider->Value(), 1.0f);
  in.Push(eng::PointerAction::Move, Px(-900, 0));
  in.Push(eng::PointerAction::Release, Px(-900, 0));
  in.Process(scene);
  EXPECT_EQ(slider->Value(), 0.0f);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes.back(), 0.0f);
}

TEST_F(SliderTest, HandlersRunOnlyWhenTheValueChanges) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValueWithoutNotify(0.7f);
  slider->SetValue(2.0f);
  slider->SetValue(1.0f);
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(fill->anchorMax.x, 1.0f);
}

// ---- Scroll area ----

class ScrollTest : public UiFixture {
 protected:
  // A 400×400 area at the canvas centre holding content of the given height, its top at
  // the area's top.
  void Make(float contentHeight, bool useInertia = true) {
    Node* view = Box(canvas, "view", 0, 0, 400, 400);
    scroll = view->AddComponent<eng::ScrollRect>();
    content = view->CreateChild("content");
    content->anchorMin = content->anchorMax = {0.5f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    content->size = {400, contentHeight};
    scroll->content = content;
    scroll->inertia = useInertia;
  }
  // How far the content has been scrolled up, in canvas units.
  float Offset() const { return content->localPosition.y; }

  eng::ScrollRect* scroll = nullptr;
  Node* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentAndStopsAtEitherEnd) {
  Make(1000, false);
  // Dragging up by 100 canvas units scrolls the content up by as much.
  Drag(Px(0, -100), Px(0, 0));
  EXPECT_NEAR(Offset(), 100, 0.5);
  // Far past the bottom end: 600 is all there is to scroll.
  Drag(Px(0, -150), Px(0, 150));
  Drag(Px(0, -150), Px(0, 150));
  Drag(Px(0, -150), Px(0, 150));
  EXPECT_NEAR(Offset(), 600, 1e-3);
  // And back past the top.
  Drag(Px(0, 150), Px(0, -150));
  Drag(Px(0, 150), Px(0, -150));
  Drag(Px(0, 150), Px(0, -150));
  EXPECT_NEAR(Offset(), 0, 1e-3);
}

TEST_F(ScrollTest, ContentSmallerThanTheAreaStaysAtTheTop) {
  Make(200, false);
  Drag(Px(0, -100), Px(0, 100));
  EXPECT_NEAR(Offset(), 0, 1e-3);
  scroll->ScrollBy({0, -50});
  EXPECT_NEAR(Offset(), 0, 1e-3);
}

TEST_F(ScrollTest, ReleasedDragGlidesOnSlowsDownAndStopsAtTheEnd) {
  Make(5000);
  Drag(Px(0, -150), Px(0, 150), 3);
  const float atRelease = Offset();
  ASSERT_GT(scroll->Velocity().y, 0.0f);
  scene.Frame(1.0f / 60.0f);
  const float v1 = scroll->Velocity().y;
  scene.Frame(1.0f / 60.0f);
  EXPECT_GT(Offset(), atRelease);
  EXPECT_LT(scroll->Velocity().y, v1);
  // Long enough to glide to a stop; it never passes the end.
  for (int i = 0; i < 600; ++i) scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(scroll->Velocity().y, 0.0f);
  EXPECT_LE(Offset(), 4600 + 1e-3);

  // A fling towards a near end stops there.
  Make(700);
  Drag(Px(0, -150), Px(0, 150), 2);
  for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60.0f);
  EXPECT_NEAR(Offset(), 300, 1e-3);
  EXPECT_EQ(scroll->Velocity().y, 0.0f);
}

TEST_F(ScrollTest, ATapInsideStillReachesButtonsInTheContent) {
  Make(1000);
  Node* item = Box(content, "item", 0, -50, 300, 80);
  item->anchorMin = item->anchorMax = {0.5f, 1.0f};  // 50 below the content's top
  int taps = 0;
  item->AddComponent<eng::Button>()->onClick = [&] { ++taps; };
  Tap(Px(0, 150));
  EXPECT_EQ(taps, 1);
  // A drag that starts on the button scrolls instead of tapping it.
  Drag(Px(0, 150), Px(0, 190));
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(Offset(), 40, 0.5);
}

// ---- Text input ----

class TextInputTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Node* n = Box(canvas, "input", 0, 0, 400, 60);
    input = n->AddComponent<eng::TextInput>();
    input->placeholder = "Tell us";
    label = n->CreateChild("label")->AddComponent<eng::Text>();
    input->onEndEditFn = [this](const std::string& t) { ended.push_back(t); };
    Box(canvas, "elsewhere", 0, -300, 100, 100);
    scene.Frame(1.0f / 60.0f);
  }
  eng::TextInput* input = nullptr;
  eng::Text* label = nullptr;
  std::vector<std::string> ended;
};

TEST_F(TextInputTest, TapFocusesTypingAppendsAndATapElsewhereEndsTheEdit) {
  EXPECT_EQ(label->GetText(), "Tell us");
  Tap(Px(0, 0));
  EXPECT_TRUE(input->IsFocused());
  input->InsertText("héllo");
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(label->GetText(), "héllo|");
  Tap(Px(0, -300));
  EXPECT_FALSE(input->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"héllo"}));
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(label->GetText(), "héllo");
}

TEST_F(TextInputTest, EditingWorksOnWholeCharactersOnOneLine) {
  struct Case {
    const char* what;
    const char* typed;
    int limit;
    int backspaces;
    const char* want;
  } cases[] = {
      {"plain text", "abc", 0, 0, "abc"},
      {"backspace removes a whole CJK character", "好玩", 0, 1, "好"},
      {"backspace removes a whole accented letter", "café", 0, 1, "caf"},
      {"backspace on empty text", "", 0, 3, ""},
      {"line breaks and tabs are dropped", "a\nb\tc", 0, 0, "abc"},
      {"the limit counts characters, not bytes", "好玩的游戏", 3, 0, "好玩的"},
  };
  for (const auto& c : cases) {
    input->SetText("");
    input->characterLimit = c.limit;
    input->InsertText(c.typed);
    for (int i = 0; i < c.backspaces; ++i) input->Backspace();
    EXPECT_EQ(input->GetText(), c.want) << c.what;
  }
}

TEST_F(TextInputTest, OnlyOneFieldHasTheKeyboard) {
  Node* other = Box(canvas, "other", 0, 300, 400, 60);
  auto* second = other->AddComponent<eng::TextInput>();
  input->Focus();
  input->InsertText("first");
  Tap(Px(0, 300));
  EXPECT_TRUE(second->IsFocused());
  EXPECT_FALSE(input->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"first"}));
  // A destroyed field lets go of the keyboard.
  scene.Destroy(other);
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(eng::TextInput::Focused(), nullptr);
}

// ---- Small helpers ----

TEST(TextHelpers, CjkIsFoundByCharacterRange) {
  struct Case {
    const char* text;
    bool cjk;
  } cases[] = {{"Level 12", false}, {"café ÷ ©", false}, {"— dash €", false},
               {"关卡", true},      {"Go ゲーム", true}, {"（全角）", true}};
  for (const auto& c : cases) EXPECT_EQ(eng::HasCjk(c.text), c.cjk) << c.text;
}

TEST(TextHelpers, ColoursShowAsHexWithAlphaOnlyWhenNotOpaque) {
  EXPECT_EQ(eng::ColorToText({1, 0.5f, 0, 1}), "#ff8000");
  EXPECT_EQ(eng::ColorToText({0, 0, 0, 0.5f}), "#00000080");
  EXPECT_EQ(eng::ColorToText({2, -1, 0, 1}), "#ff0000");
}

}  // namespace
