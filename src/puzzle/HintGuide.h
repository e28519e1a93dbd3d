#pragma once

#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "puzzle/BoardSnapshot.h"

class Glass;
namespace eng {
class Node;
}  // namespace eng

// The hint: the next pour of a shortest winning line from the board as it stands. The player
// asks through the HUD's hint button; the board is solved on the solver's worker while the
// button spins, and once the pour's units have landed the source glass rises a little and an
// arrow runs from it to the destination. The player makes the pour; the arrow goes with the
// next pour, undo, added glass or level build. The first hint of each level build is free;
// a hint paid for and not shown (the board could not be won, or changed before the answer)
// stays for the next ask. Lives under the HUD (template "Prefabs/HintGuide"), drawn over the
// board; it takes no taps.
class HintGuide : public eng::Component {
 public:
  ENG_COMPONENT("HintGuide")
  static constexpr const char* kPrefab = "Prefabs/HintGuide";
  // How far the source glass rises, in board units, and how quickly.
  static constexpr float kNudge = 18.0f;
  static constexpr float kNudgeSeconds = 0.15f;
  // Where the arrow starts above the source's top (clear of a lifted unit) and ends above the
  // destination's, in HUD units; glasses whose tops are closer than kSameRow share a row. A
  // lifted unit rests 38 to 78 units over its glass.
  static constexpr float kArrowRise = 96.0f;
  static constexpr float kArrowTip = 24.0f;
  static constexpr float kSameRow = 60.0f;
  // How far beside the source's middle the arrow leaves along a row.
  static constexpr float kShoulder = 40.0f;
  static constexpr float kArrowHead = 48.0f;

  enum class State { Idle, Thinking, Shown };

  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // Called by the board before it changes (a pour, an undo, an added glass) or is built: the
  // arrow goes and the source glass settles first, so a pour's flights start from where the
  // glasses rest. A build gives the level's free hint.
  void BeforeBoardChange();
  void OnLevelBuilt();

  // Whether a hint can be had without paying now: the free one, or one paid for and not shown.
  bool HasUnpaid() const { return freeLeft_ || paidLeft_ > 0; }
  // A hint paid for (coins or a video).
  void AddPaid();
  // Starts solving for a hint, spending the free or a paid one when it is shown. False (and
  // nothing happens) while one is already being solved or shown, or none is left unpaid.
  bool Ask();
  // Whether the board as it stands is known (from the solver's cache) to be unwinnable.
  bool BoardKnownUnwinnable();

  State GetState() const { return state_; }
  int Source() const { return src_; }
  int Destination() const { return des_; }
  bool FreeLeft() const { return freeLeft_; }
  int PaidLeft() const { return paidLeft_; }

  // Set in the template.
  eng::Ref<eng::Node> arrow;
  eng::Ref<eng::Node> shaft;
  eng::Ref<eng::Node> head;

 private:
  void SetState(State state);
  void Show(int src, int des);
  void PlaceArrow();
  void Settle();

  State state_ = State::Idle;
  int src_ = -1;
  int des_ = -1;
  bool freeLeft_ = true;
  int paidLeft_ = 0;
  BoardSnapshot snapshot_;
  // The board asked about, taken once the pours in flight have landed.
  levelkit::Board board_;
  bool boardTaken_ = false;
  // The raised glass, its resting height and the rise's tween.
  eng::Ref<Glass> nudged_;
  float restY_ = 0.0f;
  eng::TweenHandle nudge_;
};
