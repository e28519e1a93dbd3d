/*
 * Keeps one glass's stack of units, draws it in the slot nodes, and animates its top unit when it
 * is picked up or put down. The unit list runs from bottom to top and is the truth; the slots are
 * redrawn from it, while a lifted or flying unit is shown by a pooled element in place of its
 * slot. Clicks go to the manager, which calls back to lift, lower or pour. Each full redraw, and
 * the last landing of a pour, tests whether the glass is complete, and a complete one starts its
 * effects and has the manager run its own test. Pooled glasses are reused, so Init must run before
 * each use on a board.
 */
#include "puzzle/Glass.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "puzzle/BoardSound.h"
#include "app/Common.h"
#include "puzzle/Element.h"
#include "puzzle/GameManager.h"

namespace {
const eng::Registrar<Glass> registrar([](auto& type) {
  type.Field("moveUpObj", &Glass::moveUpObj)
      .Field("flyPass", &Glass::flyPass)
      .Field("imageList", &Glass::imageList)
      .Handler("OnClick", &Glass::OnClick);
});

// Gives null for a node outside a scene; callers then skip the animation.
eng::TweenSystem* Tweens(const eng::Node* node) {
  eng::Scene* scene = node ? node->GetScene() : nullptr;
  return scene ? &scene->Tweens() : nullptr;
}
}  // namespace

void Glass::Awake() {
  // Despite the name, these are local heights: slot 2 sits two steps above the base.
  for (size_t i = 0; i < startXList.size(); ++i)
    startXList[i] = kSlotBaseY + kSlotStepY * static_cast<float>(i);
  if (imageList.size() != startXList.size())
    eng::Log::Error("Glass '" + GetNode()->Name() + "' has " + std::to_string(imageList.size()) +
                    " unit slots in imageList; it needs 4");
}

void Glass::OnDestroy() { effects_.clear(); }

// An index outside the slots gives null, which callers rely on: an empty glass asks for slot -1
// and a full one for the slot past its top.
eng::Node* Glass::Slot(int i) const {
  if (i < 0 || i >= static_cast<int>(imageList.size())) return nullptr;
  return imageList[static_cast<size_t>(i)].Get();
}

Element* Glass::SlotElement(int i) const {
  eng::Node* slot = Slot(i);
  return slot ? slot->GetComponent<Element>() : nullptr;
}

eng::Node* Glass::BoardLayer() const {
  GameManager* manager = myManager.Get();
  return manager ? manager->BoardLayer() : GetNode()->Parent();
}

// Caches the markers' world positions, which go stale whenever the glass moves or changes scale,
// so this must run after each such change. MoveUp takes its target height from here.
void Glass::ReadMarkers() {
  if (eng::Node* pass = flyPass.Get()) flyPassPos = pass->WorldPosition();
  if (eng::Node* up = moveUpObj.Get()) moveUpPos = up->WorldPosition();
}

// Puts a pooled glass into its place with new contents and clears what the last use left. curMat
// and moveElement are only forgotten, not handed back, so both must have been returned to their
// pools before this call.
void Glass::Init(GameManager* manager, int index, const std::vector<eng::Vec2>& posList,
                 const std::vector<WaterType>& waterList) {
  curMat = nullptr;
  useMatNum = 0;
  isPlayingAnim = false;
  isFinish = false;
  isMoveUp = false;
  moveElement = nullptr;
  myManager = manager;
  myIndex = index;
  myWaterList.clear();

  UpdateScale(static_cast<int>(posList.size()));
  eng::Vec2 p{};
  if (index >= 0 && index < static_cast<int>(posList.size())) {
    p = posList[static_cast<size_t>(index)];
  } else {
    eng::Log::Error("Glass.Init: index " + std::to_string(index) + " has no place in a layout of " +
                    std::to_string(posList.size()));
  }
  GetNode()->localPosition = {p.x, p.y, 0.0f};

  for (WaterType unit : waterList) myWaterList.push_back(unit);
  for (size_t i = 0; i < startXList.size(); ++i)
    startXList[i] = kSlotBaseY + kSlotStepY * static_cast<float>(i);
  // The markers are read before the completeness test, so a board won while it is built
  // already has them in place.
  ReadMarkers();
  building_ = true;
  Refresh();
  building_ = false;
  ReadMarkers();
}

// Sets the scale from the number of glasses in the layout, not from the glass's own index. Up to 8
// glasses give 1.0; 12 glasses give 0.9 on a pad and 0.95 elsewhere.
void Glass::UpdateScale(int allNum) {
  // A bounce still under way would put the old scale back when it settles.
  if (finishBounce_.IsSet()) {
    if (eng::TweenSystem* tweens = Tweens(GetNode())) tweens->Kill(finishBounce_);
    finishBounce_ = {};
  }
  const bool pad = myManager ? myManager->IsPad() : false;
  float s = 1.0f;
  if (allNum > 8) {
    if (!pad)
      s = 0.95f;
    else if (allNum <= 10)
      s = 0.98f;
    else if (allNum <= 12)
      s = 0.9f;
    else if (allNum <= 14)
      s = 0.8f;
    else
      s = 0.7f;
  }
  GetNode()->localScale = {s, s, s};
}

// Moves a glass to its place in a new layout while keeping its contents. Scale and position come
// first, since the markers are read from the result.
void Glass::UpdatePos(const std::vector<eng::Vec2>& posList) {
  UpdateScale(static_cast<int>(posList.size()));
  if (myIndex >= 0 && myIndex < static_cast<int>(posList.size())) {
    const eng::Vec2 p = posList[static_cast<size_t>(myIndex)];
    GetNode()->localPosition = {p.x, p.y, 0.0f};
  }
  ReadMarkers();
  // The lifted element lives under the board layer, not under the glass, so it does not follow by
  // itself and is placed at the new lift point.
  if (isMoveUp) {
    if (Element* e = moveElement.Get()) {
      e->GetNode()->localScale = GetNode()->localScale;
      e->GetNode()->SetWorldPosition(moveUpPos);
    }
  }
}

WaterType Glass::getTopWaterType() const {
  return myWaterList.empty() ? WaterType::Empty : myWaterList.back();
}

// Units still flying in are already in the list, so their places count as taken and two quick
// pours cannot claim the same slot.
int Glass::getLeftNum() const { return Common::maxWaterNum - static_cast<int>(myWaterList.size()); }

// A finished glass, or one whose unit is rising or sinking, does not take taps itself.
void Glass::OnClick() {
  if (isPlayingAnim || isFinish) return;
  if (GameManager* manager = myManager.Get()) manager->SelectOne(myIndex);
}

// Redraws every slot from the list, then tests for completion, so a plain redraw can also start
// the finish effects and the manager's win test.
void Glass::Refresh() {
  const int n = static_cast<int>(myWaterList.size());
  const int h = moveElement ? 1 : 0;
  for (int i = 0; i < static_cast<int>(imageList.size()); ++i) {
    RefreshIndexImage(i);
    eng::Node* slot = Slot(i);
    if (!slot) continue;
    // Hides the free slots, and the top one too while its unit is held up by an element. With 3
    // units and one lifted, slots 0 and 1 show and slot 2 is hidden, or the unit would be seen
    // twice.
    if (i >= n - h) slot->SetActive(false);
    slot->localPosition = {0.0f, startXList[static_cast<size_t>(i) % startXList.size()], 0.0f};
  }
  CheckFinish();
}

void Glass::RefreshIndexImage(int i) {
  if (i < 0 || i >= static_cast<int>(myWaterList.size())) return;
  eng::Node* slot = Slot(i);
  if (!slot) return;
  slot->SetActive(true);
  if (Element* e = slot->GetComponent<Element>()) e->Refresh(myWaterList[static_cast<size_t>(i)]);
}

// Shows a unit that has just landed. An undo during the flight may already have taken it out of
// the list; the index is then past the end and nothing is drawn.
void Glass::RefreshIndex(int i) {
  if (i < 0 || i >= static_cast<int>(myWaterList.size())) return;
  RefreshIndexImage(i);
  if (Element* e = SlotElement(i)) e->PlayAnim();
}

// A glass is complete when it is full and every unit equals the bottom one. This method only sets
// isFinish; Init and an undo clear it.
void Glass::CheckFinish() {
  if (static_cast<int>(myWaterList.size()) < Common::maxWaterNum) return;
  for (size_t i = 1; i < myWaterList.size(); ++i)
    if (myWaterList[i] != myWaterList[0]) return;
  // The bounce and the light are for a glass that fills up in play, not one that is complete
  // in the file or drawn again.
  const bool becameComplete = !isFinish && !building_;
  isFinish = true;
  PlayBoardSound("chenggong");
  StartRoutine(FinishEffect(becameComplete));
  if (GameManager* manager = myManager.Get()) manager->CheckFinish();
}

// Shows the finish effect, with bounce and light only when celebrating, and removes it after a
// wait. The nodes sit under the board layer and are listed in effects_, so StopEverything can
// still destroy them if this routine is ended during the wait.
eng::Routine Glass::FinishEffect(bool celebrate) {
  if (celebrate) PlayFinishBounce();
  eng::Node* glow = celebrate ? eng::Instantiate(kFinishGlow, BoardLayer()) : nullptr;
  eng::Node* effect = eng::Instantiate(kFinishEffect, BoardLayer());
  for (eng::Node* e : {glow, effect}) {
    if (!e) continue;
    e->SetWorldPosition(GetNode()->WorldPosition());
    e->localScale = GetNode()->localScale;
    effects_.emplace_back(e);
  }
  // The light stands behind every glass.
  if (glow) glow->SetAsFirstSibling();
  co_await eng::WaitSeconds{kFinishEffectSeconds};
  eng::Scene* scene = GetNode()->GetScene();
  for (eng::Node* e : {glow, effect}) {
    if (!e) continue;
    // Also drops references whose node has gone in the meantime.
    std::erase_if(effects_, [e](const eng::Ref<eng::Node>& r) { return r.Get() == e || !r; });
    if (scene) scene->Destroy(e);
  }
}

// Swells the glass in x and y for the first 40% of the time and returns it to its resting scale in
// the other 60%. The handle is kept so that UpdateScale can end the bounce.
void Glass::PlayFinishBounce() {
  eng::Node* node = GetNode();
  eng::TweenSystem* tweens = Tweens(node);
  if (!tweens) return;
  if (finishBounce_.IsSet()) tweens->Kill(finishBounce_);
  const eng::Vec3 rest = node->localScale;
  const eng::Vec3 big{rest.x * kFinishBounce, rest.y * kFinishBounce, rest.z};
  eng::TweenSpec bounce =
      eng::TweenSpec::Scale(node, big, kFinishBounceSeconds * 0.4f).SetEase(eng::Ease::OutSine);
  bounce.Append(eng::TweenSpec::Scale(node, rest, kFinishBounceSeconds * 0.6f).SetEase(eng::Ease::OutSine));
  eng::Ref<Glass> self(this);
  bounce.OnComplete([self] {
    if (Glass* glass = self.Get()) glass->finishBounce_ = {};
  });
  finishBounce_ = tweens->Play(node, std::move(bounce));
  for (int i = 0; i < static_cast<int>(imageList.size()); ++i) {
    // The units hop one after another from the bottom: slot 0 at once, slot 2 after two steps.
    eng::TweenSpec hop = eng::TweenSpec::Interval(kFinishHopStep * static_cast<float>(i));
    hop.AppendCallback([self, i] {
      Glass* glass = self.Get();
      // An undo may reopen the glass before its turn comes; the remaining hops are then skipped.
      if (!glass || !glass->isFinish) return;
      if (Element* e = glass->SlotElement(i)) e->PlayAnim();
    });
    tweens->Play(node, std::move(hop));
  }
}

void Glass::StopEverything() {
  // The routines stop first, so that FinishEffect cannot wake up and use the nodes destroyed
  // below.
  StopAllRoutines();
  if (eng::Scene* scene = GetNode()->GetScene()) {
    for (auto& ref : effects_)
      if (eng::Node* effect = ref.Get()) scene->Destroy(effect);
    scene->Tweens().KillAllOf(GetNode(), true);
  }
  effects_.clear();
  liftTween_ = {};
  finishBounce_ = {};
  liftHoldsMat_ = false;
}

// Lifts the top unit for show only: its slot is hidden and a pooled element rises in its place,
// but the unit stays in myWaterList until a pour moves it. An empty glass is only marked as
// lifted.
void Glass::MoveUp() {
  isMoveUp = true;
  const int k = static_cast<int>(myWaterList.size()) - 1;
  GameManager* manager = myManager.Get();
  if (k < 0 || !manager) return;
  if (eng::Node* slot = Slot(k)) slot->SetActive(false);
  Element* e = manager->GetMoveElement();
  if (!e) return;
  moveElement = e;
  eng::Node* node = e->GetNode();
  node->localScale = GetNode()->localScale;
  node->SetActive(true);
  e->Refresh(myWaterList[static_cast<size_t>(k)]);
  if (eng::Node* slot = Slot(k)) node->SetWorldPosition(slot->WorldPosition());
  // Lifting the only unit takes a mat for the length of the tween. liftHoldsMat_ records that, so
  // whichever ends the lift, its completion or QuickDown, releases the mat once.
  if (k == 0) AddMat();
  isPlayingAnim = true;
  liftHoldsMat_ = k == 0;
  eng::Ref<Glass> self(this);
  if (eng::TweenSystem* tweens = Tweens(node)) {
    liftTween_ = tweens->Play(node, eng::TweenSpec::MoveY(node, moveUpPos.y, kLiftSeconds).OnComplete([self] {
      Glass* glass = self.Get();
      if (!glass) return;
      glass->isPlayingAnim = false;
      glass->liftTween_ = {};
      if (glass->liftHoldsMat_) {
        glass->liftHoldsMat_ = false;
        glass->RemoveMat();
      }
    }));
  }
}

// Lowers the held unit back to its slot. Clicks on the glass stay blocked until the element has
// landed and gone back to the pool, so the next lift starts with moveElement empty.
void Glass::MoveDown() {
  isMoveUp = false;
  const int k = static_cast<int>(myWaterList.size()) - 1;
  Element* e = moveElement.Get();
  if (k < 0 || !e) return;
  if (k == 0) AddMat();
  isPlayingAnim = true;
  liftHoldsMat_ = k == 0;
  eng::Node* slot = Slot(k);
  const float y = slot ? slot->WorldPosition().y : GetNode()->WorldPosition().y;
  eng::Node* node = e->GetNode();
  eng::Ref<Glass> self(this);
  if (eng::TweenSystem* tweens = Tweens(node)) {
    liftTween_ = tweens->Play(node, eng::TweenSpec::MoveY(node, y, kLiftSeconds).OnComplete([self, k] {
      Glass* glass = self.Get();
      if (!glass) return;
      glass->liftTween_ = {};
      if (glass->liftHoldsMat_) {
        glass->liftHoldsMat_ = false;
        glass->RemoveMat();
      }
      // An undo may have changed the contents while the unit went down.
      if (k < static_cast<int>(glass->myWaterList.size())) {
        if (eng::Node* s = glass->Slot(k)) s->SetActive(true);
        if (Element* slotElement = glass->SlotElement(k)) slotElement->PlayAnim();
      }
      // The slot is already visible again here, so the element can go back to the pool without the
      // unit vanishing.
      if (Element* held = glass->moveElement.Get())
        if (GameManager* manager = glass->myManager.Get()) manager->CacheMoveElement(held);
      glass->moveElement = nullptr;
      glass->isPlayingAnim = false;
    }));
  }
}

// Puts the held unit back at once, without animation, for an undo. Call it before the contents
// change, because the slot to show is taken from the list's length.
void Glass::QuickDown() {
  if (myWaterList.empty() || !moveElement) return;
  if (eng::Node* slot = Slot(static_cast<int>(myWaterList.size()) - 1)) slot->SetActive(true);
  // A lift still under way would go on moving the element after it is back in the pool,
  // where the next lift may already have taken it: end it here and release its mat.
  if (liftTween_.IsSet()) {
    if (eng::TweenSystem* tweens = Tweens(GetNode())) tweens->Kill(liftTween_);
    liftTween_ = {};
    if (liftHoldsMat_) {
      liftHoldsMat_ = false;
      RemoveMat();
    }
  }
  if (GameManager* manager = myManager.Get()) manager->CacheMoveElement(moveElement.Get());
  moveElement = nullptr;
  isPlayingAnim = false;
  // The glass rests again: it must not read as lifted (the dump, a later re-layout).
  isMoveUp = false;
}

// Makes a flying copy of the top unit at its slot and hides the slot. It neither removes the unit
// from the list nor stores the element in moveElement; the caller does the move. PlayLinkAnim
// calls it again after each removal, so every call picks up the next unit down.
Element* Glass::CreateTopMoveElement() {
  const int k = static_cast<int>(myWaterList.size()) - 1;
  GameManager* manager = myManager.Get();
  if (k < 0 || !manager) return nullptr;
  Element* e = manager->GetMoveElement();
  if (!e) return nullptr;
  eng::Node* node = e->GetNode();
  node->localScale = GetNode()->localScale;
  node->SetActive(true);
  e->Refresh(myWaterList[static_cast<size_t>(k)]);
  eng::Node* slot = Slot(k);
  if (slot) {
    slot->SetActive(false);
    node->SetWorldPosition(slot->WorldPosition());
  }
  return e;
}

// Lets go of the held element without returning it to the pool, because it is now in flight and
// LandUnit returns it. An element this glass does not hold is ignored.
void Glass::RemoveMoveElement(Element* ele) {
  if (ele && moveElement.Get() == ele) moveElement = nullptr;
}

Element* Glass::GetMoveElement() const { return moveElement.Get(); }

// Gives the place for the next unit, so it must be asked before that unit is added: with 2 units
// in the list the answer is slot 2.
eng::Vec3 Glass::GetMoveEndPos() const {
  const int n = static_cast<int>(myWaterList.size());
  if (eng::Node* slot = Slot(n)) return slot->WorldPosition();
  // A full glass has no free slot; its top slot is the nearest place.
  if (eng::Node* top = Slot(n - 1)) return top->WorldPosition();
  return GetNode()->WorldPosition();
}

// One mat serves all users of the glass, and useMatNum counts them. Lifts and incoming pours can
// overlap: after two calls here and one RemoveMat the count is 1 and the mat stays. It becomes the
// last sibling again on each call, since other nodes may have been added after it.
void Glass::AddMat() {
  useMatNum += 1;
  GameManager* manager = myManager.Get();
  if (!curMat && manager) {
    curMat = manager->GetMat();
    if (eng::Node* mat = curMat.Get()) mat->localScale = GetNode()->localScale;
  }
  if (eng::Node* mat = curMat.Get()) {
    mat->SetAsLastSibling();
    mat->SetWorldPosition(GetNode()->WorldPosition());
  }
}

void Glass::RemoveMat() {
  useMatNum -= 1;
  // The last user gives the mat back to the pool, and the reference is cleared so that the next
  // AddMat fetches one again.
  if (useMatNum <= 0) {
    if (eng::Node* mat = curMat.Get())
      if (GameManager* manager = myManager.Get()) manager->CacheMat(mat);
    curMat = nullptr;
  }
}

// Units are written from bottom to top as numbers, and those still flying in are included.
void Glass::Dump(nlohmann::json& out) const {
  out["myIndex"] = myIndex;
  nlohmann::json units = nlohmann::json::array();
  for (WaterType unit : myWaterList) units.push_back(static_cast<int>(unit));
  out["myWaterList"] = std::move(units);
  out["isFinish"] = isFinish;
  out["isMoveUp"] = isMoveUp;
  out["isPlayingAnim"] = isPlayingAnim;
}
