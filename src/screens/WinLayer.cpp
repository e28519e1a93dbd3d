#include "screens/WinLayer.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "services/AdManager.h"
#include "services/VirateManager.h"
#include "storage/StorageManager.h"
#include "ui/EffectManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<WinLayer> registrar([](auto& type) {
  type.Field("oneBtn", &WinLayer::oneBtn)
      .Field("twoBtn", &WinLayer::twoBtn)
      .Field("rewardObj", &WinLayer::rewardObj)
      .Field("finishAllObj", &WinLayer::finishAllObj)
      .Field("progressRoot", &WinLayer::progressRoot)
      .Field("progress", &WinLayer::progress)
      .Field("catRoot", &WinLayer::catRoot)
      .Field("catStartObj", &WinLayer::catStartObj)
      .Field("catEndObj", &WinLayer::catEndObj)
      .Field("beiguang", &WinLayer::beiguang)
      .Field("m_Animation", &WinLayer::m_Animation)
      .Field("rewardTxt", &WinLayer::rewardTxt)
      .Field("parObj", &WinLayer::parObj)
      .Field("parTxt", &WinLayer::parTxt)
      .Field("parMark", &WinLayer::parMark)
      .Handler("ClickGetReward", &WinLayer::ClickGetReward)
      .Handler("ClickNextLevel", &WinLayer::ClickNextLevel)
      .Handler("OnClickFinish", &WinLayer::OnClickFinish);
});

void SetShown(const eng::Ref<eng::Node>& node, bool shown) {
  if (eng::Node* n = node.Get()) n->SetActive(shown);
}

// The card is as tall as what it shows: the title ribbon on its top edge, then the shown
// parts stacked in their template order, each as tall as its node.
constexpr float kCardHeader = 110.0f;
// Counted between two shown parts only, so a single part adds no gap.
constexpr float kCardGap = 30.0f;
constexpr float kCardFooter = 50.0f;
// Under this height the full card's picture would be squashed; a short one is drawn for it.
constexpr float kShortCardHeight = 400.0f;

// Two shown parts 120 and 80 tall give 110 + 50 + 120 + 30 + 80 = 390, which is under 400 and
// picks the short picture. The top edge is then at 195 and the stack starts at 85. The parts are
// centred at 25 and -105, and the last one ends at -145, exactly the footer's 50 above the bottom
// edge.
void FitCard(eng::Node& card, std::initializer_list<const eng::Ref<eng::Node>*> parts) {
  std::vector<eng::Node*> shown;
  float height = kCardHeader + kCardFooter;
  for (const eng::Ref<eng::Node>* part : parts)
    if (eng::Node* n = part->Get(); n && n->ActiveSelf()) {
      if (!shown.empty()) height += kCardGap;
      height += n->size.y;
      shown.push_back(n);
    }
  card.size.y = height;
  // Positions are measured from the card's centre, so the top edge lies half the height above
  // zero.
  const float top = height * 0.5f;
  if (eng::Node* title = card.FindChild("title")) title->localPosition.y = top - 28.0f;
  if (eng::Node* text = card.FindChild("titleTxt")) text->localPosition.y = top - 22.0f;
  float cursor = top - kCardHeader;
  for (eng::Node* n : shown) {
    n->localPosition.y = cursor - n->size.y * 0.5f;
    cursor -= n->size.y + kCardGap;
  }
  if (eng::Image* image = card.GetComponent<eng::Image>())
    image->SetPicture(height < kShortCardHeight ? "UIpicture/panel_bg_short" : "UIpicture/panel_bg");
}

// The mark just left of the centred line, the two centred together; the line's width is
// estimated from its characters, since the font is measured only when it is drawn.
void BesideLine(eng::Text& line, eng::Node& mark) {
  size_t chars = 0;
  for (unsigned char c : line.GetText()) chars += (c & 0xC0) != 0x80 ? 1 : 0;
  const float width = static_cast<float>(chars) * WinLayer::kLineEm * line.size;
  const float shift = (mark.size.x + WinLayer::kMarkGap) * 0.5f;
  line.GetNode()->localPosition.x = shift;
  mark.localPosition.x = shift - width * 0.5f - WinLayer::kMarkGap - mark.size.x * 0.5f;
}

// Reads the stored level afresh, unlike the member curLevel, which keeps the level that was won.
// The 0 for missing storage fails the level test for ads in ClickNextLevel.
int CurrentLevel() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->GetCurLevel() : 0;
}
}  // namespace

// The arguments are empty and not used.
void WinLayer::Init(const std::vector<std::any>& openArgs) { PanelBase::Init(openArgs); }

void WinLayer::OnShowing() {
  StorageManager* storage = StorageManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!storage || !game) return;
  needGetCoin = false;
  isWatchVideo = false;
  noAd = false;
  done_ = false;
  curLevel = storage->GetCurLevel();
  SetShown(beiguang, false);

  const int maxLevel = storage->GetMaxLevel();
  if (curLevel < maxLevel) {
    SetShown(rewardObj, false);
  } else {
    needGetCoin = true;
    SetShown(rewardObj, true);
    if (eng::Text* text = rewardTxt.Get()) text->SetText("+" + std::to_string(Common::winAddCoin));
  }
  SetShown(finishAllObj, curLevel == game->GetMaxLevel());
  // The screen opened without a win on the board (the debug panel's next level) has no pours
  // to tell.
  const LevelWin& win = game->lastWin;
  const bool won = win.level > 0 && win.level == curLevel;
  SetShown(parObj, won);
  SetShown(parMark, won && SolvedAtPar(win.pours, win.par));
  if (eng::Text* text = parTxt.Get(); text && won) {
    text->SetText(SolvedLine(win.pours, win.par.pours, win.best));
    if (eng::Node* mark = parMark.Get(); mark && mark->ActiveSelf()) BesideLine(*text, *mark);
  }

  if (needGetCoin) {
    int i = maxLevel % kChestSteps;
    if (i != 0) {
      SetShown(oneBtn, true);
      SetShown(twoBtn, false);
    } else {
      SetShown(beiguang, true);
      noAd = true;
      SetShown(oneBtn, false);
      SetShown(twoBtn, true);
      i = kChestSteps;
    }
    SetShown(progressRoot, true);
    PlayAnim(i);
  } else {
    SetShown(progressRoot, false);
    SetShown(oneBtn, true);
    SetShown(twoBtn, false);
  }
  if (eng::Node* card = GetNode()->FindChild("panel"))
    FitCard(*card, {&progressRoot, &parObj, &rewardObj, &oneBtn, &twoBtn, &finishAllObj});
  game->AddLevel();
  if (VirateManager* vibration = VirateManager::Instance()) vibration->Vibrate();
}

std::string WinLayer::SolvedLine(int pours, int par, int best) {
  std::string line = "Solved in " + std::to_string(pours) + (pours == 1 ? " pour" : " pours");
  if (par <= 0) return line;
  const int shown = best > 0 && best < par ? best : par;
  return line + " \u2014 best " + std::to_string(shown);
}

// Moves the bar and the cat over the same fraction in the same time, so they stay side by side.
// Expects i from 1 to kChestSteps: step 2 runs from 0.2 to 0.4.
void WinLayer::PlayAnim(int i) {
  eng::Scene* scene = GetNode()->GetScene();
  const float from = static_cast<float>(i - 1) / kChestSteps;
  const float to = static_cast<float>(i) / kChestSteps;
  if (eng::Slider* bar = progress.Get()) {
    bar->SetValueWithoutNotify(from);
    if (scene) {
      // The tween outlives this call, so its lambdas hold a reference that they test on each use
      // in case the slider is gone.
      eng::Ref<eng::Slider> ref(bar);
      scene->Tweens().Play(bar->GetNode(), eng::TweenSpec::Float([ref] { return ref ? ref->Value() : 0.0f; },
                                                                 [ref](float v) {
                                                                   if (eng::Slider* s = ref.Get())
                                                                     s->SetValueWithoutNotify(v);
                                                                 },
                                                                 to, kStepSeconds));
    }
  }
  eng::Node* cat = catRoot.Get();
  const eng::Node* start = catStartObj.Get();
  const eng::Node* end = catEndObj.Get();
  if (cat && start && end) {
    const float x0 = start->localPosition.x;
    const float x1 = end->localPosition.x;
    // With the ends at -200 and 200, step 2 puts the cat at -120 and walks it to -40. Without a
    // scene there is no tween, and it stays at the starting point.
    cat->localPosition = {x0 + (x1 - x0) * from, cat->localPosition.y, 0.0f};
    if (scene) scene->Tweens().Play(cat, eng::TweenSpec::LocalMoveX(cat, x0 + (x1 - x0) * to, kStepSeconds));
  }
  // The step is appended to the clip's prefix, so step 2 plays "Clear_baoxiang_02".
  if (eng::AnimationPlayer* anim = m_Animation.Get()) anim->Play(kChestClip + std::to_string(i));
}

// Does not set done_, so the player can try again or simply go on after a video that gave no
// reward.
void WinLayer::ClickGetReward() {
  if (done_ || !IsOpen()) return;
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  eng::Ref<WinLayer> self(this);
  ads->ShowRewardedAd([self](bool rewarded) {
    WinLayer* win = self.Get();
    if (!rewarded) {
      eng::Log::Info("QADEBUG WinLayer GetReward fail");
      return;
    }
    eng::Log::Info("QADEBUG WinLayer GetReward Success");
    if (!win) return;
    // Set before the call, because ClickNextLevel reads it to skip the interstitial and to pick
    // the coin amount. That call tests done_ again, so a reward arriving after the player has
    // moved on pays nothing.
    win->isWatchVideo = true;
    win->ClickNextLevel();
  });
}

void WinLayer::ClickNextLevel() {
  if (done_ || !IsOpen()) return;
  done_ = true;
  eng::Log::Info("QADEBUG WinLayer ClickCloseBtn=" + std::to_string(CurrentLevel()));
  Close();
  AdManager* ads = AdManager::Instance();
  // An interstitial asked for while one is loaded opens in a moment: the coins wait for it.
  bool adOpening = false;
  auto showInterstitial = [ads, &adOpening] {
    adOpening = ads->interstitialState == AdManager::AdState::Loaded;
    ads->ShowInterstitialAd(false);
  };
  if (!isWatchVideo && ads && ads->CanShowAd() && CurrentLevel() > 5) {
    if (CurrentLevel() == 8) {
      eng::Log::Info("播放第8关广告");
      showInterstitial();
    } else if (!noAd) {
      if (std::uniform_int_distribution<int>(1, 2)(random_) == 1) showInterstitial();
    }
    if (curLevel % 10 == 0)
      if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kEnjoyPanel);
  }
  PayDue(adOpening);
  if (GameManager* game = GameManager::Instance()) game->StartGame();
}

// The coins take off before they are added, so the counters count up as they land. After
// the video, whose reward comes while it still shows, they fly once it has closed.
void WinLayer::PayDue(bool adOpening) {
  if (!needGetCoin) return;
  StorageManager* storage = StorageManager::Instance();
  EffectManager* effects = EffectManager::Instance();
  if (effects) effects->PlayCoinAnim(isWatchVideo ? kVideoCoinsFlown : kCoinsFlown, adOpening);
  if (storage) storage->AddCoin(isWatchVideo ? Common::winVideoCoin : Common::winAddCoin);
}

// Closes and leaves the finished board: no ad and no new level (the record already names the
// next level). The win of the newest level still pays what it showed: an OK that forfeits
// the shown reward would be a trap.
void WinLayer::OnClickFinish() {
  if (done_ || !IsOpen()) return;
  done_ = true;
  Close();
  PayDue();
}

void WinLayer::Dump(nlohmann::json& out) const {
  PanelBase::Dump(out);
  out["curLevel"] = curLevel;
  out["needGetCoin"] = needGetCoin;
  out["isWatchVideo"] = isWatchVideo;
  out["noAd"] = noAd;
  const eng::Node* line = parObj.Get();
  const eng::Text* text = parTxt.Get();
  out["solvedLine"] =
      line && line->ActiveSelf() && text ? nlohmann::json(text->GetText()) : nlohmann::json(nullptr);
  out["atPar"] = parMark.Get() && parMark->ActiveSelf();
}
