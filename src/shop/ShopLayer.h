#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandler.h"
#include "ui/PanelBase.h"

namespace eng {
class Node;
class Image;
class Text;
}  // namespace eng
class ShopView;

// The shop: one full-screen panel with three pages side by side on a horizontal strip (cup
// skins, backgrounds, tickets). Tabs or a sideways swipe change the page; a vertical drag
// scrolls the page's list. It remembers the skin and background in use when it opened, so
// that closing redraws only what changed.
class ShopLayer : public PanelBase, public eng::PointerHandler {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/ShopLayer";
  // A sideways swipe longer than this (screen pixels) turns the page.
  static constexpr float kPageSwipe = 150.0f;
  static constexpr float kPageMoveTime = 0.2f;
  // dragDir of a drag begun while a page's confirmation was open: it moves nothing.
  static constexpr int kDragIgnored = -1;

  // The open shop; none while no shop has had its first frame.
  static ShopLayer* Inst();

  ENG_COMPONENT("ShopLayer")
  void Start() override;
  // The back key while the tutorial's finger holds the close button above its mask.
  void Update(float dt) override;
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  void OnBeginDrag(eng::Vec2 screen) override;
  void OnDrag(eng::Vec2 screen, eng::Vec2 delta) override;
  void OnEndDrag(eng::Vec2 screen) override;

  void OnClickTap1() { ScrollToTap(0); }
  void OnClickTap2() { ScrollToTap(1); }
  void OnClickTap3() { ScrollToTap(2); }
  void OnClickOk();
  void OnClickClose() override;

  void ScrollToTap(int index);
  void RefreshTap();

  // The page shown, or none.
  ShopView* CurrentView() const;
  float StripX() const;
  // The guide target `index`, or none.
  eng::Node* GuideObj(size_t index) const;
  // The guide target the tutorial's finger points at now; -1 for none.
  int GuideTarget() const;
  // A page's confirmation is open.
  bool ModalShown() const;

  eng::Ref<eng::Text> titleTxt;
  eng::Ref<eng::Node> viewRoot;
  std::vector<eng::Ref<ShopView>> viewList;
  std::vector<eng::Ref<eng::Image>> tapList;
  int tapNum = 3;
  std::vector<eng::Ref<eng::Node>> guideObjs;
  int enterElement = 0;
  int enterBg = 0;
  float dragOffset = 100.0f;
  float minDragPosX = 0.0f;
  float maxDragPosX = 0.0f;
  std::vector<float> viewPosXList;
  int curViewIndex = 0;
  eng::Vec3 beginDragTouchPos{};
  eng::Vec3 beginDragViewPos{};
  int dragDir = 0;
  float contentWidth = 0.0f;

 private:
  void MoveStrip(float x, bool thenGuide);
  // The close button, lifted out of the panel under the tutorial's finger.
  bool CloseButtonLifted() const;
  eng::TweenHandle stripTween_;
};
