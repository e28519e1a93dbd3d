#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "engine/scene/Object.h"
#include "ui/PanelBase.h"

namespace eng {
class AnimationPlayer;
class Node;
class Slider;
class Text;
}  // namespace eng

// The win screen, "Prefabs/ui/Clear": moves the player on to the next level (already while it
// shows), pays the newest level's coins when the player goes on (ten times as many after a
// rewarded video), fills one step of the five-step chest bar with the cat walking along it,
// and decides whether an interstitial and the "Enjoyus" notice follow.
class WinLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Clear";
  static constexpr const char* kEnjoyPanel = "Prefabs/ui/Enjoyus";
  static constexpr const char* kChestClip = "Clear_baoxiang_0";
  static constexpr int kChestSteps = 5;
  static constexpr float kStepSeconds = 1.0f;
  static constexpr int kCoinsFlown = 10;
  static constexpr int kVideoCoinsFlown = 20;
  // The pours line's mean advance per character in ems, and the room between it and its mark.
  static constexpr float kLineEm = 0.52f;
  static constexpr float kMarkGap = 14.0f;

  ENG_COMPONENT("WinLayer")
  void Init(const std::vector<std::any>& openArgs) override;
  void OnShowing() override;
  void Dump(nlohmann::json& out) const override;

  void ClickGetReward();
  void ClickNextLevel();
  void OnClickFinish();
  void PlayAnim(int i);
  // Adds the coins due for the newest level (the video's or the plain reward) with their
  // flying coins; nothing on a replay.
  void PayDue(bool adOpening = false);

  // Set in the template.
  eng::Ref<eng::Node> oneBtn;
  eng::Ref<eng::Node> twoBtn;
  eng::Ref<eng::Node> rewardObj;
  eng::Ref<eng::Node> finishAllObj;
  eng::Ref<eng::Node> progressRoot;
  eng::Ref<eng::Slider> progress;
  eng::Ref<eng::Node> catRoot;
  eng::Ref<eng::Node> catStartObj;
  eng::Ref<eng::Node> catEndObj;
  eng::Ref<eng::Node> beiguang;
  eng::Ref<eng::AnimationPlayer> m_Animation;
  // The coins the reward display shows.
  eng::Ref<eng::Text> rewardTxt;
  // The line of the win's pours against the level's par, and the mark of a win at par.
  eng::Ref<eng::Node> parObj;
  eng::Ref<eng::Text> parTxt;
  eng::Ref<eng::Node> parMark;

  // Run-time.
  int32_t curLevel = 0;
  bool needGetCoin = false;
  bool isWatchVideo = false;
  bool noAd = false;

  // "Solved in N pours — best M" for a win, M the level's par, or the player's own best where
  // that is fewer (a par not proven fewest may be beaten); no "best" part without a par.
  static std::string SolvedLine(int pours, int par, int best);

 private:
  // The screen acts once: a second tap (or a late video answer) after it has moved on does
  // nothing, whether or not its buttons still take taps.
  bool done_ = false;
  std::mt19937 random_{std::random_device{}()};
};
