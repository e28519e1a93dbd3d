/*
 * Flies pooled coins from random places to the shop button and reports how far the pay-out has
 * come. PlayCoinAnim starts the flight at once or, around a full-screen ad, through the
 * FlyAfterAds routine; both end in Fly. There flying_ and landed_ are reset, and each coin's tween
 * raises landed_ on arrival. IsPayingOut and LandedShare turn these counts and waiting_ into what
 * a coin counter needs. Init has to fill the pool first, since Fly moves nothing without it.
 */
#include "ui/EffectManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
int Uniform(std::mt19937& random, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(random);
}

// A rewarded video or an interstitial is over the whole screen.
bool FullScreenAdShown() {
  const AdManager* ads = AdManager::Existing();
  return ads && (ads->rewardedState == AdManager::AdState::Showing ||
                 ads->interstitialState == AdManager::AdState::Showing);
}
}  // namespace

void EffectManager::Init() {
  initialised = true;
  // A filled pool is kept, while a call that found no UI layer can be repeated later.
  if (!coinList.empty()) return;
  UIManager* ui = UIManager::Instance();
  eng::Node* parent = ui ? ui->uiLayer.Get() : nullptr;
  if (!parent) {
    eng::Log::Error("QADEBUG EffectManager Init: no UI layer for the coins");
    return;
  }
  for (int i = 0; i < coinNum; ++i) {
    eng::Node* coin = eng::Instantiate(COIN_PREFAB, parent);
    if (!coin) {
      eng::Log::Error(std::string("QADEBUG EffectManager Init: no template ") + COIN_PREFAB);
      return;
    }
    coin->SetActive(false);
    coinList.emplace_back(coin);
  }
}

void EffectManager::PlayCoinAnim(int num, bool adOpening) {
  // The first coin to land clears isPlayAnim, so a new pay-out may start while other coins are
  // still in the air.
  if (isPlayAnim) return;
  isPlayAnim = true;
  if (adOpening || FullScreenAdShown()) {
    // Set before the routine starts, so IsPayingOut is already true and LandedShare 0 while the ad
    // holds the coins back.
    waiting_ = true;
    StartRoutine(FlyAfterAds(num, adOpening));
    return;
  }
  Fly(num);
}

eng::Routine EffectManager::FlyAfterAds(int num, bool adOpening) {
  float waited = 0.0f;
  // An announced ad may not be showing yet, so this waits for it to appear, but gives up after
  // kAdOpeningSeconds so the coins still fly if it never does. The next loop then waits for it to
  // close.
  while (adOpening && !FullScreenAdShown() && waited < kAdOpeningSeconds) {
    co_await eng::WaitFrame{};
    if (const eng::Scene* scene = GetNode()->GetScene()) waited += scene->GetClock().deltaTime;
  }
  while (FullScreenAdShown()) co_await eng::WaitFrame{};
  waiting_ = false;
  Fly(num);
}

bool EffectManager::IsPayingOut() const {
  if (waiting_) return true;
  // All coins landed, or none started: both counts at 0 also end here.
  if (landed_ >= flying_) return false;
  // A coin that was stopped on its way never lands: the pay-out ends with the last one shown.
  for (const auto& ref : coinList)
    if (const eng::Node* coin = ref.Get(); coin && coin->ActiveSelf()) return true;
  return false;
}

float EffectManager::LandedShare() const {
  // Waiting reads as 0 and no flight as 1, which also avoids dividing by zero; 3 of 10 landed
  // gives 0.3.
  if (waiting_ || flying_ <= 0) return waiting_ ? 0.0f : 1.0f;
  return static_cast<float>(landed_) / static_cast<float>(flying_);
}

void EffectManager::Fly(int num) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("coin");
  UIManager* ui = UIManager::Instance();
  // The HUD's shop button; the scene's own reference to it while no HUD is there.
  const Hud* hud = ui ? ui->uiController.Get() : nullptr;
  const eng::Node* shop = hud ? hud->ShopButton() : nullptr;
  const eng::Node* target = shop ? shop : ui ? ui->shopObj.Get() : nullptr;
  eng::Scene* scene = eng::Scene::Current();
  // More than the pool flies the whole pool rather than reading past it.
  const int count = std::clamp(num, 0, static_cast<int>(coinList.size()));
  flying_ = 0;
  landed_ = 0;
  // Nothing can fly, so isPlayAnim is released here; no coin would land to do it, and later calls
  // would be ignored.
  if (!target || !scene || count == 0) {
    isPlayAnim = false;
    return;
  }

  const eng::Vec3 goal = target->WorldPosition();
  for (int i = 0; i < count; ++i) {
    eng::Node* coin = coinList[static_cast<size_t>(i)].Get();
    if (!coin) continue;
    // A coin still flying from the previous pay-out starts over from its new place.
    scene->Tweens().KillAllOf(coin);
    coin->SetActive(true);
    coin->localPosition = {static_cast<float>(Uniform(random_, -334, 333)),
                           static_cast<float>(Uniform(random_, -300, 99)), 0.0f};
    // Each coin leaves after its own 0.05 to 0.199 seconds, so they do not all set off together.
    const float delay = static_cast<float>(Uniform(random_, 50, 199)) / 1000.0f;
    // The tween may outlive the coin or this manager, so the callback holds references and checks
    // both.
    eng::Ref<eng::Node> ref(coin);
    eng::Ref<EffectManager> self(this);
    eng::TweenSpec spec = eng::TweenSpec::Move(coin, goal, kFlySeconds);
    spec.SetDelay(delay).OnComplete([self, ref] {
      if (EffectManager* effects = self.Get()) {
        effects->isPlayAnim = false;
        // The cap matters when a coin left over from a larger, earlier pay-out lands during this
        // one: the share stays at most 1.
        effects->landed_ = std::min(effects->landed_ + 1, effects->flying_);
      }
      if (eng::Node* arrived = ref.Get()) arrived->SetActive(false);
    });
    scene->Tweens().Play(coin, std::move(spec));
    // Counts only coins really sent, so a destroyed pool coin does not hold the share below 1.
    ++flying_;
  }
}

void EffectManager::Dump(nlohmann::json& out) const {
  out["isPlayAnim"] = isPlayAnim;
  int flying = 0;
  for (const auto& ref : coinList)
    if (const eng::Node* coin = ref.Get(); coin && coin->ActiveSelf()) ++flying;
  out["flying"] = flying;
  out["waitingForAd"] = waiting_;
}
