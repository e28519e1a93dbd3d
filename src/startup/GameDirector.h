#pragma once
#include <functional>
#include <string_view>

#include "engine/scene/Component.h"

// The start-up object of the main scene: brings the managers up in their fixed order, starts
// the first level, checks the banner once a second and grants the week-long free background.
class GameDirector : public eng::Component {
 public:
  // The free background and how long it is lent.
  static constexpr int kFreeBgId = 9;
  static constexpr int kFreeBgSeconds = 604'800;
  static constexpr const char* kFreeBgPanel = "Prefabs/event/20221029_Halloween/Update_Compensation";

  ENG_COMPONENT("GameDirector")
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // Starts the player's current level, once.
  void LoadGame();
  // Grants the free background, or withdraws it once its week is over.
  void CheckShowReward();

  bool isLoadGame = false;
  float passTime = 0.0f;

  // Told the name of each start-up step as it ends ("StorageManager.Init"); for tools and
  // tests that follow start-up.
  static inline std::function<void(std::string_view)> stepObserver;
};
