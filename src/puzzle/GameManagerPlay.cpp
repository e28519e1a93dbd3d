// The rule of play: taps on glasses, the pour, undo and the undo budget.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "puzzle/BoardSound.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "puzzle/GuideManager.h"
#include "puzzle/NoMovesHint.h"
#include "engine/scene/Template.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/VirateManager.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
// Units equal to the top, counted down from the top without a break.
int TopRun(const std::vector<WaterType>& units) {
  // The back of the list is the top of the glass, so the count runs from the end: [A, B, B] gives
  // 2, [B, A, B] gives 1, and an empty glass gives 0.
  if (units.empty()) return 0;
  int run = 0;
  for (auto it = units.rbegin(); it != units.rend() && *it == units.back(); ++it) ++run;
  return run;
}
}  // namespace

// Handles a tap in two stages: the first lifts a glass's top unit, the second puts it back, pours
// it, or moves the selection to the tapped glass. The guide is asked first, with the selection as
// it stood before this tap, and when it returns true the tap ends there.
void GameManager::SelectOne(int index) {
  if (index < 0 || index >= static_cast<int>(glassList.size())) return;
  if (winLock) return;
  if (GuideManager* guide = GuideManager::Instance())
    if (guide->SelectOne(selectIndex, index)) return;

  Glass* tapped = glassList[static_cast<size_t>(index)];
  if (!tapped) return;
  // A pour adds its units to the destination's list before they land, so a glass may hold units
  // that are still in the air. Such a glass can receive more but must not be lifted.
  const bool flightsIn = FlightsInto(index) > 0;
  if (selectIndex == NOT_SELECT) {
    if (flightsIn || tapped->isEmpty()) return;
    selectIndex = index;
    tapped->MoveUp();
    PlayBoardSound(AudioManager::kClickSound);
    return;
  }
  Glass* lifted = selectIndex >= 0 && selectIndex < static_cast<int>(glassList.size())
                      ? glassList[static_cast<size_t>(selectIndex)]
                      : nullptr;
  // A selection that no longer names a glass is dropped, and this tap does nothing more.
  if (!lifted) {
    selectIndex = NOT_SELECT;
    return;
  }
  if (index == selectIndex) {
    selectIndex = NOT_SELECT;
    lifted->MoveDown();
    PlayBoardSound("tan");
    return;
  }
  // The lifted unit is still rising. The tap is ignored and the selection stays, so the same tap
  // works once the lift has ended.
  if (lifted->isPlayingAnim) return;

  const bool full = tapped->getLeftNum() <= 0;
  if (!full && (tapped->isEmpty() || tapped->getTopWaterType() == lifted->getTopWaterType())) {
    Pour(index);
    return;
  }
  // A full glass or a different top colour refuses the pour: the selection moves to the
  // tapped glass, unless units are still flying into it. The refusal is heard and felt.
  lifted->MoveDown();
  if (flightsIn) {
    selectIndex = NOT_SELECT;
  } else {
    tapped->MoveUp();
    selectIndex = index;
  }
  PlayBoardSound(AudioManager::kRefuseSound);
  if (VirateManager* vibration = VirateManager::Instance()) vibration->VibrateShort();
}

// Moves as much of the top run as fits: a run of 3 over 2 free places moves 2 and leaves 1 behind.
// The colour and the room are read first because the animation calls change both lists at once,
// and selectIndex is cleared last because the history entry still needs it.
void GameManager::Pour(int desIndex) {
  Glass* src = glassList[static_cast<size_t>(selectIndex)];
  Glass* des = glassList[static_cast<size_t>(desIndex)];
  if (!src || !des) return;
  const WaterType colour = src->getTopWaterType();
  const int room = des->getLeftNum();
  const int moveNum = std::min(TopRun(src->myWaterList), room);
  if (moveNum <= 0) return;
  BeforeBoardChange(false);
  if (moveNum == 1)
    PlayMoveAnim(selectIndex, desIndex, colour);
  else
    PlayLinkAnim(selectIndex, desIndex, colour, moveNum);
  history.push_back({selectIndex, desIndex, moveNum});
  selectIndex = NOT_SELECT;
}

// Tells whether play can go on. An empty glass counts as a move; otherwise some glass's whole top
// run must fit on an equal colour elsewhere. This is stricter than Pour, which also moves part of
// a run: a run of 2 facing one free place does not count here.
bool GameManager::checkCanMove() const {
  for (size_t i = 0; i < glassList.size(); ++i) {
    const Glass* a = glassList[i];
    if (!a) continue;
    if (a->isEmpty()) return true;
    const int run = TopRun(a->myWaterList);
    for (size_t j = 0; j < glassList.size(); ++j) {
      if (j == i) continue;
      const Glass* b = glassList[j];
      if (!b) continue;
      if (b->isEmpty()) return true;
      if (b->getTopWaterType() == a->getTopWaterType() &&
          Common::maxWaterNum - static_cast<int>(b->myWaterList.size()) >= run)
        return true;
    }
  }
  return false;
}

// Takes back the last pour. The budget is tested before the history, so once it is spent the call
// leads to WatchAddBack even when there is nothing to undo.
void GameManager::BackPath() {
  if (curBackNum > MAX_BACK_NUM - 1) {
    eng::Log::Info("QADEBUG UiLayer OnClickBack");
    WatchAddBack();
    return;
  }
  if (history.empty()) return;
  // QuickDown finds the slot to show from the current length of the list, so a lifted unit has to
  // go back before any units change glass.
  if (selectIndex != NOT_SELECT) {
    if (selectIndex >= 0 && selectIndex < static_cast<int>(glassList.size()))
      if (Glass* lifted = glassList[static_cast<size_t>(selectIndex)]) lifted->QuickDown();
    selectIndex = NOT_SELECT;
  }
  BeforeBoardChange(false);
  curBackNum += 1;
  RefreshBackTxt();

  const MovePath p = history.back();
  history.pop_back();
  const int count = static_cast<int>(glassList.size());
  if (p.src < 0 || p.src >= count || p.des < 0 || p.des >= count) return;
  Glass* src = glassList[static_cast<size_t>(p.src)];
  Glass* des = glassList[static_cast<size_t>(p.des)];
  if (!src || !des) return;
  // A pour moves units of one colour only, so popping them one at a time restores the source
  // exactly. The loop also stops if the destination runs empty.
  for (int i = 0; i < p.num && !des->myWaterList.empty(); ++i) {
    src->myWaterList.push_back(des->myWaterList.back());
    des->myWaterList.pop_back();
  }
  // Refresh can set isFinish but never clears it, and a finished glass ignores clicks, so the flag
  // is cleared here before the redraw.
  des->isFinish = false;
  src->Refresh();
  des->Refresh();
  HideNoMoves();
  if (GuideManager* guide = GuideManager::Instance()) guide->OnUndo(static_cast<int>(history.size()));
}

void GameManager::ShowNoMoves() {
  Hud* hud = UIManager::CurrentHud();
  if (hud) hud->ShowTishi();
  // A won board has no move left either; it needs no hint.
  if (winLock || !hud) return;
  const bool undo = HasBackNum() && !history.empty();
  eng::Node* button = undo ? hud->BackButton() : hud->RestartButton();
  if (!button) return;
  // The hint is built on first need and then reused; if the reference reads null, a new one is
  // made under the current HUD.
  NoMovesHint* hint = noMovesHint_.Get();
  if (!hint) {
    eng::Node* node = eng::Instantiate(NoMovesHint::kPrefab, hud->GetNode());
    hint = node ? node->GetComponent<NoMovesHint>() : nullptr;
    if (!hint) {
      eng::Log::Error("GameManager: " + std::string(NoMovesHint::kPrefab) + " has no NoMovesHint");
      return;
    }
    noMovesHint_ = hint;
  }
  hint->PointAt(*button, button->Name());
}

void GameManager::HideNoMoves() {
  if (Hud* hud = UIManager::CurrentHud()) hud->HideTishi();
  if (NoMovesHint* hint = noMovesHint_.Get()) hint->Hide();
}

// HideNoMoves keeps the object for reuse, so its existence alone does not mean it is on screen;
// the active flag decides.
NoMovesHint* GameManager::ShownNoMovesHint() const {
  NoMovesHint* hint = noMovesHint_.Get();
  return hint && hint->GetNode()->ActiveSelf() ? hint : nullptr;
}

void GameManager::AddBackNum() {
  curBackNum = 0;
  RefreshBackTxt();
}

// Refills the undo budget, at once where the platform has no ads, otherwise only when the ad
// reports a reward. curBackNum counts undos used, so 0 means all five are available again.
void GameManager::WatchAddBack() {
  if (!AdManager::PlatformHasAds()) {
    eng::Log::Info("QADEBUG WatchAddBack 11");
    curBackNum = 0;
    RefreshBackTxt();
    return;
  }
  eng::Log::Info("QADEBUG WatchAddBack ShowRewardedAd");
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // The ad answers later, when the manager may be gone, so the callback holds a reference it can
  // test instead of a bare pointer.
  eng::Ref<GameManager> self(this);
  ads->ShowRewardedAd([self](bool rewarded) {
    GameManager* manager = self.Get();
    if (!manager) return;
    if (!rewarded) {
      eng::Log::Info("QADEBUG WatchAddBack fail");
      return;
    }
    manager->curBackNum = 0;
    manager->RefreshBackTxt();
  });
}

void GameManager::RefreshBackTxt() {
  if (Hud* hud = UIManager::CurrentHud()) hud->ShowBackCount(MAX_BACK_NUM - curBackNum);
}
