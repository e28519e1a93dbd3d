#include "puzzle/DeadEndNotice.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "puzzle/GameManager.h"
#include "puzzle/NoMovesHint.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<DeadEndNotice> registrar([](auto& type) {
  type.Field("card", &DeadEndNotice::card)
      .Field("title", &DeadEndNotice::title)
      .Field("way", &DeadEndNotice::way)
      .Field("finger", &DeadEndNotice::finger);
});

constexpr const char* kVerdictNames[] = {"none", "checking", "winnable", "unknown", "unwinnable"};
// Where the finger stands from the centre of the button it points at: its tip on the top edge.
constexpr eng::Vec3 kFingerOffset{-7.0f, 124.0f, 0.0f};

using Answer = levelkit::SolveAnswer::State;
}  // namespace

void DeadEndNotice::BeforeBoardChange(bool build) {
  Hide();
  way_ = {};
  verdict_ = build ? Verdict::None : Verdict::Checking;
  NextStep(build ? Step::Idle : Step::Board);
}

bool DeadEndNotice::Shown() const { return card && card->ActiveSelf(); }

void DeadEndNotice::Update(float /*dt*/) {
  if (step_ == Step::Idle) return;
  // The answers come from the solver's thread, which does not wake a sleeping window.
  if (eng::Scene* scene = GetNode()->GetScene()) scene->RequestFrame();
  if (step_ != Step::Decided) Advance();
  if (step_ == Step::Decided) ShowNotice();
}

// Each step asks the solver about one board; a step whose answer is not in yet is asked again
// on the next frame (a lookup in the solver's cache). Boards already answered pass at once,
// so a dead end whose way back was checked on the way in is decided in one frame.
void DeadEndNotice::Advance() {
  GameManager* game = GameManager::Instance();
  if (!game || !game->Solver()) return;
  Answer answer = Answer::Pending;
  for (;;) {
    switch (step_) {
      case Step::Board:
        if (!AnswerFor(0, false, answer)) {
          eng::Log::Warning("QADEBUG DeadEndNotice no verdict for this board: " + snapshot_.Error());
          verdict_ = Verdict::Unknown;
          NextStep(Step::Idle);
          return;
        }
        if (answer == Answer::Pending) return;
        if (answer != Answer::Unwinnable) {
          verdict_ = answer == Answer::Winnable ? Verdict::Winnable : Verdict::Unknown;
          NextStep(Step::Idle);
          return;
        }
        undosTried_ = 0;
        undoLimit_ =
            std::min(static_cast<int>(game->history.size()), GameManager::MAX_BACK_NUM - game->curBackNum);
        NextStep(Step::Undos);
        break;
      case Step::Undos:
        if (undosTried_ >= undoLimit_ || !AnswerFor(undosTried_ + 1, false, answer)) {
          NextStep(Step::ExtraGlass);
          break;
        }
        if (answer == Answer::Pending) return;
        undosTried_ += 1;
        boardTaken_ = false;
        if (answer == Answer::Winnable) {
          way_.undos = undosTried_;
          NextStep(Step::ExtraGlass);
        }
        break;
      case Step::ExtraGlass: {
        // Only where the player can add it: the button is shown (not on level 1) and unused.
        Hud* hud = UIManager::CurrentHud();
        eng::Node* button = hud ? hud->AddGlassButton() : nullptr;
        if (game->CanOneGlass() && button && button->ActiveInHierarchy() && AnswerFor(0, true, answer)) {
          if (answer == Answer::Pending) return;
          way_.addGlass = answer == Answer::Winnable;
        }
        Decide();
        return;
      }
      case Step::Idle:
      case Step::Decided:
        return;
    }
  }
}

bool DeadEndNotice::AnswerFor(int undos, bool extraGlass, Answer& answer) {
  GameManager* game = GameManager::Instance();
  if (!boardTaken_) {
    if (!snapshot_.Take(*game, undos, extraGlass, board_)) return false;
    boardTaken_ = true;
  }
  answer = game->AskSolver(board_).state;
  return true;
}

void DeadEndNotice::NextStep(Step step) {
  step_ = step;
  boardTaken_ = false;
}

void DeadEndNotice::Decide() {
  way_.restart = way_.undos == 0;
  verdict_ = Verdict::Unwinnable;
  NextStep(Step::Decided);
}

// Said once the pour's units have landed, and not over a won board or the no-moves hint
// (which speaks when no pour is left at all).
void DeadEndNotice::ShowNotice() {
  GameManager* game = GameManager::Instance();
  if (!game || game->moveElementNum > 0 || game->IsWinLocked()) return;
  NextStep(Step::Idle);
  if (!game->checkCanMove() || game->ShownNoMovesHint()) return;
  Hud* hud = UIManager::CurrentHud();
  if (!hud) return;
  eng::Node* button = way_.undos > 0  ? hud->BackButton()
                      : way_.addGlass ? hud->AddGlassButton()
                                      : hud->RestartButton();
  const std::string wayText = WayText();
  eng::Log::Info("QADEBUG DeadEndNotice Show " + wayText);
  if (eng::Text* t = title.Get()) t->SetText(kText);
  if (eng::Text* t = way.Get()) t->SetText(wayText);
  if (eng::Node* c = card.Get()) {
    c->SetActive(true);
    // On a crowded board the card would cover the bottom row: the board shrinks to clear it.
    const eng::Rect r = c->LocalRect();
    game->MakeBoardRoom(c->LocalToWorld({r.x, r.y + r.h}).y);
  }
  GetNode()->SetAsLastSibling();
  eng::Node* f = finger.Get();
  if (!f || !button) return;
  target = button->Name();
  f->SetActive(true);
  f->SetWorldPosition(button->WorldPosition());
  f->localPosition = {f->localPosition.x + kFingerOffset.x, f->localPosition.y + kFingerOffset.y, 0.0f};
  // The bob ends when the notice goes.
  bob_ = NoMovesHint::Bob(*f);
}

void DeadEndNotice::Dismiss() { Hide(); }

void DeadEndNotice::Hide() {
  if (Shown())
    if (GameManager* game = GameManager::Instance()) game->ClearBoardRoom();
  target.clear();
  if (eng::Node* c = card.Get()) c->SetActive(false);
  if (eng::Node* f = finger.Get()) {
    if (eng::Scene* scene = f->GetScene(); scene && bob_.IsSet()) scene->Tweens().Kill(bob_);
    f->SetActive(false);
  }
  bob_ = {};
}

std::string DeadEndNotice::WayText() const {
  if (way_.undos > 0) {
    const std::string pours = std::to_string(way_.undos) + (way_.undos == 1 ? " pour" : " pours");
    return "Undo " + pours + (way_.addGlass ? ", or add a glass" : " to go on");
  }
  return way_.addGlass ? "Add a glass, or restart the level" : "Restart the level";
}

void DeadEndNotice::Dump(nlohmann::json& out) const {
  out["verdict"] = kVerdictNames[static_cast<int>(verdict_)];
  if (verdict_ == Verdict::Unwinnable)
    out["wayBack"] = {{"undos", way_.undos}, {"restart", way_.restart}, {"addGlass", way_.addGlass}};
  out["shown"] = Shown();
  out["target"] = Shown() && !target.empty() ? nlohmann::json(target) : nlohmann::json(nullptr);
}
