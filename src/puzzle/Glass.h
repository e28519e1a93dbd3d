#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "puzzle/WaterType.h"

namespace eng {
class Node;
}
class Element;
class GameManager;

// One glass on the board: up to four units drawn in four stacked slots, lifted and lowered
// when the player picks it, celebrated when it holds four units of one colour. Glasses are
// pooled by the GameManager; Init prepares one for a new board.
class Glass : public eng::Component {
 public:
  static constexpr float kSlotBaseY = 47.0f;
  static constexpr float kSlotStepY = 40.0f;
  static constexpr float kLiftSeconds = 0.1f;
  static constexpr float kFinishEffectSeconds = 2.0f;
  static constexpr const char* kFinishEffect = "effect/fx_prefabs/Fx_caidai";
  // The light behind a completed glass, and the glass's own bounce with its units' hops.
  static constexpr const char* kFinishGlow = "effect/fx_prefabs/Fx_glow";
  static constexpr float kFinishBounce = 1.08f;
  static constexpr float kFinishBounceSeconds = 0.3f;
  static constexpr float kFinishHopStep = 0.06f;

  ENG_COMPONENT("Glass")
  void Awake() override;
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  void Init(GameManager* manager, int index, const std::vector<eng::Vec2>& posList,
            const std::vector<WaterType>& waterList);
  void UpdateScale(int allNum);
  void UpdatePos(const std::vector<eng::Vec2>& posList);

  WaterType getTopWaterType() const;
  int getLeftNum() const;
  bool isEmpty() const { return myWaterList.empty(); }
  bool IsFinish() const { return isFinish; }
  std::vector<WaterType>& getWaterList() { return myWaterList; }

  void OnClick();
  void Refresh();
  void RefreshIndex(int i);
  void RefreshIndexImage(int i);
  void CheckFinish();

  void MoveUp();
  void MoveDown();
  void QuickDown();
  Element* CreateTopMoveElement();
  void RemoveMoveElement(Element* ele);
  Element* GetMoveElement() const;
  eng::Vec3 GetMoveEndPos() const;
  eng::Vec3 GetMovePassPos() const { return flyPassPos; }
  eng::Vec3 GetMoveUpPos() const { return moveUpPos; }
  void SetIsMoveUp(bool value) { isMoveUp = value; }

  void AddMat();
  void RemoveMat();

  // Ends the glass's own tweens and its finish effect at once, removing the effect's copies;
  // the board calls it when it takes the glass back.
  void StopEverything();

  // Set in the template.
  eng::Ref<eng::Node> moveUpObj;
  eng::Ref<eng::Node> flyPass;
  std::vector<eng::Ref<eng::Node>> imageList;
  // Run-time state.
  std::vector<WaterType> myWaterList;
  std::array<float, 4> startXList{};
  int myIndex = 0;
  bool isFinish = false;
  bool isMoveUp = false;
  bool isPlayingAnim = false;
  eng::Ref<GameManager> myManager;
  eng::Ref<Element> moveElement;
  eng::Ref<eng::Node> curMat;
  int useMatNum = 0;
  eng::Vec3 flyPassPos{};
  eng::Vec3 moveUpPos{};

 private:
  Element* SlotElement(int i) const;
  eng::Node* Slot(int i) const;
  eng::Node* BoardLayer() const;
  void ReadMarkers();
  eng::Routine FinishEffect(bool celebrate);
  // The completed glass swells a little and settles while its units hop one after another,
  // bottom first. Taps go on as usual; a new layout ends it at the new scale.
  void PlayFinishBounce();
  // Effect copies still shown, so stopping the glass can take them away.
  std::vector<eng::Ref<eng::Node>> effects_;
  // The running lift or drop, and whether it holds the mat (a bottom-slot movement).
  eng::TweenHandle liftTween_;
  eng::TweenHandle finishBounce_;
  // Init's first drawing is under way: a glass complete in the file is not celebrated.
  bool building_ = false;
  bool liftHoldsMat_ = false;
};
