#pragma once

#include <string>

#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "puzzle/BoardSnapshot.h"
#include "puzzle/SolverService.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

// The dead-end verdict: after each change of the board the solver's worker is asked whether
// a win is still reachable with the glasses on it. Only a proof that none is (the whole
// reachable space searched) says so, once the pour's units have landed: "This board can't be
// solved any more", with the way back: the undos that bring back a winnable board while the
// free undos left allow them, else a restart, and the extra glass when adding it makes the
// board winnable again; a finger points at the button to press, and the board makes room
// above the card as it does for an offer. An answer cut short by the solver's budget says
// nothing. Where no pour at all is left the no-moves hint speaks instead. Lives under the HUD
// (template "Prefabs/DeadEndNotice"); it takes no taps.
class DeadEndNotice : public eng::Component {
 public:
  ENG_COMPONENT("DeadEndNotice")
  static constexpr const char* kPrefab = "Prefabs/DeadEndNotice";
  static constexpr const char* kText = "This board can't be solved any more";

  // None: nothing asked yet; Checking: waiting for the board's answer or for the way back.
  enum class Verdict { None, Checking, Winnable, Unknown, Unwinnable };
  struct WayBack {
    int undos = 0;  // 0: undoing within the free undos left does not bring a winnable board
    bool restart = false;
    bool addGlass = false;
  };

  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // Called by the board before it changes or is built: the notice goes, and a changed board
  // is checked from the next frame on (a board just built is not: no pour has lost it).
  void BeforeBoardChange(bool build);
  // The player turned to a HUD offer (the way back's own, often): the notice makes way for its
  // card until the board changes; the verdict stays.
  void Dismiss();

  Verdict GetVerdict() const { return verdict_; }
  const WayBack& Way() const { return way_; }
  bool Shown() const;
  // The way-back line under the title, as shown.
  std::string WayText() const;

  // Set in the template.
  eng::Ref<eng::Node> card;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> way;
  eng::Ref<eng::Node> finger;
  // The HUD button the finger points at, for the dump.
  std::string target;

 private:
  enum class Step { Idle, Board, Undos, ExtraGlass, Decided };
  void Advance();
  // The solver's answer on the board of the step under way (after `undos` undos, with the
  // extra glass or not), its snapshot taken once per step; false when the board does not fit.
  bool AnswerFor(int undos, bool extraGlass, levelkit::SolveAnswer::State& answer);
  void NextStep(Step step);
  void Decide();
  void ShowNotice();
  void Hide();

  Verdict verdict_ = Verdict::None;
  WayBack way_;
  Step step_ = Step::Idle;
  // The undos tried so far and the most the free undos left allow.
  int undosTried_ = 0;
  int undoLimit_ = 0;
  BoardSnapshot snapshot_;
  levelkit::Board board_;
  bool boardTaken_ = false;
  eng::TweenHandle bob_;
};
