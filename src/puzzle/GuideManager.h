#pragma once

#include <string>

#include "app/Singleton.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
}

// The two tutorials. The pour tutorial runs on level 1: a hand points at the glass to tap
// next and a picture on the HUD explains the step; taps off the script are swallowed until
// the player has made its two pours. The ticket tutorial, once the player has reached level 8
// without ever owning a no-ad ticket, points the screen manager's finger from the HUD's shop
// button through the shop to a free ticket.
class GuideManager : public Singleton<GuideManager> {
 public:
  ENG_COMPONENT("GuideManager")
  static constexpr int NOT_SELECT = -1;
  static constexpr const char* kHandPrefab = "Prefabs/Hand";
  static constexpr const char* kGuidePicture = "UIpicture/new_tanban_0";
  static constexpr int kDoneIndex = 4;
  static constexpr float kHandMoveSeconds = 0.8f;

  // At the end of every level build.
  void StartLevel(int level);
  // The first check of every tap on a glass; true swallows the tap.
  bool SelectOne(int selectIndex, int curIndex);
  // After an undo on the board, which now holds `pours` pours and no lifted glass: the
  // pour script goes back to the step that board stands at, so that the hand never asks for
  // a tap that the script (or the rules) would refuse.
  void OnUndo(int pours);
  void ShowHand(eng::Node* target);
  void HideHand();
  void ShowGuidePic(int index);
  void HideGuidePic();

  bool needGuideTicket() const;
  // The ticket tutorial's steps: the HUD's shop button; then, as the shop drives them, the
  // shop's three guide targets (its guideObjs 0, 1 and 2). The first three show only while
  // the tutorial is due; the fourth always.
  void ShowGuide1();
  void ShowGuide2(eng::Node* shopTarget0);
  void ShowGuide3(eng::Node* shopTarget1);
  void ShowGuide4(eng::Node* shopTarget2);

  void Dump(nlohmann::json& out) const override;

  bool isGuiding = false;
  int guideIndex = 0;
  eng::Ref<eng::Node> curHand;

 private:
  // Glass `index` of the board, none when the board has fewer.
  static eng::Node* GlassNode(int index);
  // Shows the hand and picture of pour-script step `step` (0 … 3).
  void ShowStep(int step);
};
