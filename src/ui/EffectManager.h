#pragma once
#include <random>
#include <vector>

#include "app/Singleton.h"
#include "engine/anim/Routine.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
}

// Screen effects: coins paid out fly from around the middle of the screen to the HUD's shop
// button. The coins are a pool of `coinNum` copies of "Prefabs/Coin" made once by Init.
class EffectManager : public Singleton<EffectManager> {
 public:
  static constexpr const char* COIN_PREFAB = "Prefabs/Coin";
  static constexpr float kFlySeconds = 1.0f;

  void Init();
  // Flies the first `num` coins of the pool (at most the whole pool); dropped while an
  // effect is running, until its first coin has arrived. Coins flown under a full-screen ad
  // would be seen by nobody: while one shows (or, with `adOpening`, while one that was just
  // asked for may still open) they wait for it to close.
  void PlayCoinAnim(int num, bool adOpening = false);
  // A pay-out is waiting for an ad or has coins still flying: the coin counters count up to
  // the new total as its coins land, by LandedShare() (0 until the first lands, 1 when all did).
  bool IsPayingOut() const;
  bool WaitingForAd() const { return waiting_; }
  float LandedShare() const;
  void Dump(nlohmann::json& out) const override;

  std::vector<eng::Ref<eng::Node>> coinList;
  int coinNum = 20;
  bool isPlayAnim = false;
  bool initialised = false;

 private:
  // How long an ad that was just asked for may take to open before the coins fly anyway.
  static constexpr float kAdOpeningSeconds = 0.5f;

  void Fly(int num);
  eng::Routine FlyAfterAds(int num, bool adOpening);

  std::mt19937 random_{std::random_device{}()};
  bool waiting_ = false;
  int flying_ = 0;
  int landed_ = 0;
};
