#include "puzzle/GuideManager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "storage/StorageManager.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<GuideManager> registrar;

// One row of the pour script: the tap it accepts.
struct ScriptRow {
  bool lifted;  // whether a glass must already be lifted
  int glass;    // the glass that must be tapped
};
constexpr ScriptRow kScript[] = {{false, 2}, {true, 1}, {false, 2}, {true, 0}};

// What each step of the script shows while it waits for its tap: the glass under the hand
// and the picture (0: hidden).
struct StepShow {
  int hand;
  int picture;
};
constexpr StepShow kStepShows[] = {{2, 1}, {1, 2}, {2, 3}, {0, 0}};

void ShowFinger(eng::Node* target, eng::Vec3 start, eng::Vec3 end, float scale, int tip) {
  // A null target shows nothing, so callers can pass a lookup result unchecked.
  if (!target) return;
  if (UIManager* ui = UIManager::Instance()) ui->ShowGuide(target, start, end, -20.0f, scale, tip);
}
}  // namespace

eng::Node* GuideManager::GlassNode(int index) {
  GameManager* game = GameManager::Instance();
  if (!game || index < 0 || index >= static_cast<int>(game->glassList.size())) return nullptr;
  Glass* glass = game->glassList[static_cast<size_t>(index)];
  return glass ? glass->GetNode() : nullptr;
}

void GuideManager::StartLevel(int level) {
  if (level == 1) {
    isGuiding = true;
    guideIndex = 0;
    ShowStep(0);
  } else {
    // Another level laid out in the middle of the script (a restored record, the level
    // list) must not keep its picture and hand over the new board.
    isGuiding = false;
    HideHand();
    HideGuidePic();
  }
  ShowGuide1();
}

void GuideManager::ShowStep(int step) {
  const StepShow& show = kStepShows[step];
  ShowHand(GlassNode(show.hand));
  if (show.picture > 0)
    ShowGuidePic(show.picture);
  else
    HideGuidePic();
}

void GuideManager::OnUndo(int pours) {
  if (!isGuiding || guideIndex >= kDoneIndex) return;
  // Two steps per pour (lift, then pour); an undo leaves no glass lifted.
  guideIndex = std::clamp(pours * 2, 0, kDoneIndex - 1);
  ShowStep(guideIndex);
}

bool GuideManager::SelectOne(int selectIndex, int curIndex) {
  eng::Log::Info("SelectOne selectIndex=" + std::to_string(selectIndex));
  eng::Log::Info("SelectOne curIndex=" + std::to_string(curIndex));
  if (!isGuiding || guideIndex < 0 || guideIndex >= kDoneIndex) return false;
  const ScriptRow& row = kScript[guideIndex];
  const bool lifted = selectIndex != NOT_SELECT;
  if (lifted != row.lifted || curIndex != row.glass) return true;
  guideIndex += 1;
  if (guideIndex < kDoneIndex)
    ShowStep(guideIndex);
  else
    HideHand();
  return false;
}

void GuideManager::ShowHand(eng::Node* target) {
  HideHand();
  UIManager* ui = UIManager::Instance();
  eng::Node* layer = ui ? ui->uiLayer.Get() : nullptr;
  if (!target || !layer) return;
  eng::Node* hand = eng::Instantiate(kHandPrefab, layer);
  if (!hand) {
    eng::Log::Error(std::string("QADEBUG GuideManager ShowHand: no template ") + kHandPrefab);
    return;
  }
  curHand = hand;
  hand->SetWorldPosition(target->WorldPosition());
  const eng::Vec3 p = hand->localPosition;
  // The local position is read after the world position is set, so the offsets are relative to the
  // target. The hand starts at y - 150, goes to y - 50 and returns, 0.8 seconds each way; ending
  // where it began keeps the loop from jumping.
  hand->localPosition = {p.x + 70.0f, p.y - 150.0f, 0.0f};
  eng::TweenSpec bob = eng::TweenSpec::LocalMoveY(hand, p.y - 50.0f, kHandMoveSeconds);
  bob.Append(eng::TweenSpec::LocalMoveY(hand, p.y - 150.0f, kHandMoveSeconds)).SetLoops(-1);
  if (eng::Scene* scene = hand->GetScene()) scene->Tweens().Play(hand, std::move(bob));
}

void GuideManager::HideHand() {
  if (eng::Node* hand = curHand.Get())
    if (eng::Scene* scene = hand->GetScene()) scene->Destroy(hand);
  curHand = nullptr;
}

void GuideManager::ShowGuidePic(int index) {
  if (Hud* hud = UIManager::CurrentHud()) hud->ShowGuidePicture(kGuidePicture + std::to_string(index));
}

void GuideManager::HideGuidePic() {
  if (Hud* hud = UIManager::CurrentHud()) hud->HideGuidePicture();
}

bool GuideManager::needGuideTicket() const {
  StorageManager* storage = StorageManager::Instance();
  return storage && storage->playerData.maxLevel >= Common::guideTicketLevel &&
         storage->playerData.buyIdList.empty();
}

// The finger's mask leaves only the shop button to tap: without a shop to open, the player
// would be held on the board for good.
void GuideManager::ShowGuide1() {
  if (!needGuideTicket() || !eng::TemplateExists(Hud::kShopPanel)) return;
  UIManager* ui = UIManager::Instance();
  ShowFinger(ui ? ui->shopObj.Get() : nullptr, {150, -80, 0}, {200, -130, 0}, 1.0f, 0);
}

void GuideManager::ShowGuide2(eng::Node* shopTarget0) {
  if (!needGuideTicket()) return;
  ShowFinger(shopTarget0, {-150, 50, 0}, {-200, 50, 0}, -1.0f, -1);
}

void GuideManager::ShowGuide3(eng::Node* shopTarget1) {
  eng::Log::Info("ShowGuide3");
  if (!needGuideTicket()) return;
  ShowFinger(shopTarget1, {150, 0, 0}, {200, 0, 0}, 1.0f, -1);
}

void GuideManager::ShowGuide4(eng::Node* shopTarget2) {
  eng::Log::Info("ShowGuide4");
  ShowFinger(shopTarget2, {150, -80, 0}, {200, -120, 0}, 1.0f, 1);
}

void GuideManager::Dump(nlohmann::json& out) const {
  out["isGuiding"] = isGuiding;
  out["guideIndex"] = guideIndex;
  out["curHand"] = curHand ? nlohmann::json(curHand->Path()) : nlohmann::json(nullptr);
}
