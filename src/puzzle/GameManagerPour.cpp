// The pour animation: each unit flies from the source glass over the destination and down into
// its slot; its landing shows the unit, sounds and runs the tests that may end the level.
#include <memory>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "puzzle/BoardSound.h"
#include "puzzle/Element.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

// One flying unit from its start to its landing. The units of one multi-unit pour share
// `unitsLeft`; a single-unit pour has none and tests the destination at its one landing.
struct GameManager::Landing {
  eng::Ref<Glass> des;
  int desIndex = 0;
  eng::Ref<Element> element;
  int slot = 0;
  bool wasEmpty = false;
  std::shared_ptr<int> unitsLeft;
};

namespace {
// The content move: the unit counts as in the destination from the moment it leaves.
void MoveOneUnit(Glass& src, Glass& des, WaterType type) {
  des.myWaterList.push_back(type);
  if (!src.myWaterList.empty()) src.myWaterList.pop_back();
}
}  // namespace

void GameManager::LandUnit(const Landing& landing) {
  Glass* des = landing.des.Get();
  if (landing.wasEmpty && des) des->RemoveMat();
  eng::Log::Info("我已经执行完毕");
  moveElementNum -= 1;
  bool lastOfPour = true;
  if (landing.unitsLeft) {
    *landing.unitsLeft -= 1;
    lastOfPour = *landing.unitsLeft <= 0;
  }
  if (Element* element = landing.element.Get()) CacheMoveElement(element);
  if (des) {
    des->RefreshIndex(landing.slot);
    if (lastOfPour) des->CheckFinish();
  }
  // A multi-unit pour tests for moves left after its last landing, before the sound; a
  // single unit after its sound and flight count.
  if (landing.unitsLeft && lastOfPour && !checkCanMove()) ShowNoMoves();
  PlayBoardSound("tan");
  if (auto it = moveIndexMap.find(landing.desIndex); it != moveIndexMap.end()) {
    it->second -= 1;
    if (it->second <= 0) moveIndexMap.erase(it);
  }
  if (!landing.unitsLeft && !checkCanMove()) ShowNoMoves();
}

void GameManager::PlayMoveAnim(int srcIndex, int desIndex, WaterType srcType) {
  Glass* src = glassList[static_cast<size_t>(srcIndex)];
  Glass* des = glassList[static_cast<size_t>(desIndex)];
  if (!src || !des) return;
  moveIndexMap[desIndex] += 1;

  Element* element = src->GetMoveElement();
  // The lifted unit normally flies; without one (its template failed) a stand-in is made.
  if (!element) element = src->CreateTopMoveElement();
  Landing landing;
  landing.des = des;
  landing.desIndex = desIndex;
  landing.element = element;
  landing.wasEmpty = des->isEmpty();
  const eng::Vec3 end = des->GetMoveEndPos();

  MoveOneUnit(*src, *des, srcType);
  src->RemoveMoveElement(element);
  src->SetIsMoveUp(false);
  landing.slot = static_cast<int>(des->myWaterList.size()) - 1;
  moveElementNum += 1;

  eng::Node* node = element ? element->GetNode() : nullptr;
  eng::Scene* scene = GetNode()->GetScene();
  if (!node || !scene) {
    LandUnit(landing);
    return;
  }
  FlyToLanding(*scene, *node, eng::TweenSpec::Interval(0.0f), landing, end);
}

void GameManager::FlyToLanding(eng::Scene& scene, eng::Node& node, eng::TweenSpec flight,
                               const Landing& landing, eng::Vec3 end) {
  Glass* des = landing.des.Get();
  if (!des) return;
  eng::Ref<GameManager> self(this);
  eng::Ref<Glass> desRef(des);
  const bool wasEmpty = landing.wasEmpty;
  flight.Append(eng::TweenSpec::Move(&node, des->GetMovePassPos(), kFlightStepSeconds));
  // An empty destination gets its mat as the unit comes over it.
  flight.AppendCallback([desRef, wasEmpty] {
    if (Glass* d = desRef.Get(); d && wasEmpty) d->AddMat();
  });
  flight.Append(eng::TweenSpec::Move(&node, end, kFlightStepSeconds));
  flight.OnComplete([self, landing] {
    if (GameManager* manager = self.Get()) manager->LandUnit(landing);
  });
  scene.Tweens().Play(&node, std::move(flight));
}

void GameManager::PlayLinkAnim(int srcIndex, int desIndex, WaterType srcType, int moveNum) {
  Glass* src = glassList[static_cast<size_t>(srcIndex)];
  Glass* des = glassList[static_cast<size_t>(desIndex)];
  if (!src || !des) return;
  moveIndexMap[desIndex] += moveNum;
  auto unitsLeft = std::make_shared<int>(moveNum);
  eng::Scene* scene = GetNode()->GetScene();

  for (int i = 1; i <= moveNum; ++i) {
    const eng::Vec3 end = des->GetMoveEndPos();
    Landing landing;
    landing.des = des;
    landing.desIndex = desIndex;
    landing.unitsLeft = unitsLeft;
    Element* element = nullptr;
    if (i == 1) {
      element = src->GetMoveElement();
      if (!element) element = src->CreateTopMoveElement();
      landing.wasEmpty = des->isEmpty();
      MoveOneUnit(*src, *des, srcType);
      src->RemoveMoveElement(element);
      src->SetIsMoveUp(false);
    } else {
      element = src->CreateTopMoveElement();
      MoveOneUnit(*src, *des, srcType);
      landing.wasEmpty = false;
    }
    landing.element = element;
    landing.slot = static_cast<int>(des->myWaterList.size()) - 1;
    moveElementNum += 1;

    eng::Node* node = element ? element->GetNode() : nullptr;
    if (!node || !scene) {
      LandUnit(landing);
      continue;
    }
    eng::TweenSpec flight = eng::TweenSpec::Interval(0.0f);
    if (i >= 2) {
      // The later units wait their turn, then rise to the source's lift point first.
      flight = eng::TweenSpec::Interval(static_cast<float>(i - 2) * kFlightStepSeconds);
      flight.Append(eng::TweenSpec::Move(node, src->GetMoveUpPos(), kFlightStepSeconds));
    }
    FlyToLanding(*scene, *node, std::move(flight), landing, end);
  }
}
