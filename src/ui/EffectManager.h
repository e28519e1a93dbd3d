#pragma once
#include <random>
#include <vector>

#include "app/Singleton.h"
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
  // effect is running, until its first coin has arrived.
  void PlayCoinAnim(int num);
  void Dump(nlohmann::json& out) const override;

  std::vector<eng::Ref<eng::Node>> coinList;
  int coinNum = 20;
  bool isPlayAnim = false;
  bool initialised = false;

 private:
  std::mt19937 random_{std::random_device{}()};
};
