#include "puzzle/HintGuide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "puzzle/DeadEndNotice.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "puzzle/SolverService.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<HintGuide> registrar([](auto& type) {
  type.Field("arrow", &HintGuide::arrow).Field("shaft", &HintGuide::shaft).Field("head", &HintGuide::head);
});

constexpr const char* kStateNames[] = {"idle", "thinking", "shown"};

// The top centre of a glass, in world space.
eng::Vec2 GlassTop(const Glass& glass) {
  const eng::Node* node = glass.GetNode();
  const eng::Rect r = node->LocalRect();
  return node->LocalToWorld({r.x + r.w * 0.5f, r.y + r.h});
}

Glass* GlassAt(const GameManager& game, int index) {
  if (index < 0 || index >= static_cast<int>(game.glassList.size())) return nullptr;
  return game.glassList[static_cast<size_t>(index)];
}
}  // namespace

void HintGuide::OnLevelBuilt() {
  BeforeBoardChange();
  freeLeft_ = true;
  SetState(State::Idle);
}

void HintGuide::BeforeBoardChange() {
  Settle();
  if (eng::Node* a = arrow.Get()) a->SetActive(false);
  src_ = des_ = -1;
  // A hint still being solved is for a board that is going: it stays unpaid for the next ask.
  if (state_ != State::Idle) SetState(State::Idle);
}

void HintGuide::AddPaid() {
  paidLeft_ += 1;
  SetState(state_);
}

bool HintGuide::Ask() {
  if (state_ != State::Idle || !HasUnpaid()) return false;
  eng::Log::Info("QADEBUG HintGuide Ask");
  SetState(State::Thinking);
  return true;
}

bool HintGuide::BoardKnownUnwinnable() {
  GameManager* game = GameManager::Instance();
  levelkit::SolverService* solver = game ? game->Solver() : nullptr;
  levelkit::Board board;
  if (!solver || !snapshot_.Take(*game, 0, false, board)) return false;
  return game->AskSolver(board).state == levelkit::SolveAnswer::State::Unwinnable;
}

void HintGuide::SetState(State state) {
  if (state != state_) boardTaken_ = false;
  state_ = state;
  if (Hud* hud = UIManager::CurrentHud()) hud->ShowHintState(state_ == State::Thinking, HasUnpaid());
}

// While thinking, the board is asked about every frame until the answer is in: the asking
// never waits, and a cached answer costs a lookup. The hint is shown once the pours in flight
// have landed, so the source can be lifted at once.
void HintGuide::Update(float /*dt*/) {
  if (state_ == State::Shown) {
    PlaceArrow();
    return;
  }
  if (state_ != State::Thinking) return;
  // The answer comes from the solver's thread, which does not wake a sleeping window.
  if (eng::Scene* scene = GetNode()->GetScene()) scene->RequestFrame();
  GameManager* game = GameManager::Instance();
  levelkit::SolverService* solver = game ? game->Solver() : nullptr;
  if (!solver || game->moveElementNum > 0 || game->IsWinLocked()) return;
  if (!boardTaken_) {
    if (!snapshot_.Take(*game, 0, false, board_)) {
      eng::Log::Warning("QADEBUG HintGuide no hint for this board: " + snapshot_.Error());
      SetState(State::Idle);
      return;
    }
    boardTaken_ = true;
  }
  const levelkit::SolveAnswer answer = game->AskSolver(board_);
  switch (answer.state) {
    case levelkit::SolveAnswer::State::Pending:
    case levelkit::SolveAnswer::State::Unknown:
      // Without an answer the button keeps spinning; the next change of the board ends it.
      return;
    case levelkit::SolveAnswer::State::Unwinnable:
      if (UIManager* ui = UIManager::Instance()) ui->ShowTip(DeadEndNotice::kText);
      SetState(State::Idle);
      return;
    case levelkit::SolveAnswer::State::Winnable:
      if (answer.pours <= 0) {
        SetState(State::Idle);
        return;
      }
      Show(answer.next.src, answer.next.des);
      return;
  }
}

void HintGuide::Show(int src, int des) {
  GameManager* game = GameManager::Instance();
  Glass* source = GlassAt(*game, src);
  if (!source || !GlassAt(*game, des)) {
    SetState(State::Idle);
    return;
  }
  if (freeLeft_)
    freeLeft_ = false;
  else
    paidLeft_ = std::max(0, paidLeft_ - 1);
  src_ = src;
  des_ = des;
  eng::Log::Info("QADEBUG HintGuide Show " + std::to_string(src) + " -> " + std::to_string(des));
  // Another lifted glass would pour into the source when the player taps it: it goes down.
  if (game->selectIndex != GameManager::NOT_SELECT && game->selectIndex != src) {
    if (Glass* lifted = GlassAt(*game, game->selectIndex)) lifted->MoveDown();
    game->selectIndex = GameManager::NOT_SELECT;
  }
  eng::Node* node = source->GetNode();
  nudged_ = source;
  restY_ = node->localPosition.y;
  if (eng::Scene* scene = node->GetScene())
    nudge_ = scene->Tweens().Play(
        node, eng::TweenSpec::LocalMoveY(node, restY_ + kNudge, kNudgeSeconds).SetEase(eng::Ease::OutSine));
  if (eng::Node* a = arrow.Get()) {
    a->SetActive(true);
    GetNode()->SetAsLastSibling();
  }
  SetState(State::Shown);
  PlaceArrow();
}

// The source glass back at rest. A layout since the rise (the board rebuilt) already put it
// somewhere else; then it is left there.
void HintGuide::Settle() {
  Glass* glass = nudged_.Get();
  nudged_ = nullptr;
  if (!glass) return;
  eng::Node* node = glass->GetNode();
  if (eng::Scene* scene = node->GetScene(); scene && nudge_.IsSet()) scene->Tweens().Kill(nudge_);
  nudge_ = {};
  if (node->localPosition.y >= restY_ && node->localPosition.y <= restY_ + kNudge)
    node->localPosition.y = restY_;
}

// The arrow runs from the source to the destination's mouth, and follows the board while it
// moves (the rise, an offer making room).
void HintGuide::PlaceArrow() {
  eng::Node* a = arrow.Get();
  GameManager* game = GameManager::Instance();
  if (!a || !game || !a->Parent()) return;
  const Glass* source = GlassAt(*game, src_);
  const Glass* dest = GlassAt(*game, des_);
  if (!source || !dest) return;
  const eng::Node* parent = a->Parent();
  eng::Vec2 from = parent->WorldToLocal(GlassTop(*source));
  eng::Vec2 to = parent->WorldToLocal(GlassTop(*dest));
  if (std::abs(from.y - to.y) < kSameRow) {
    // Along a row the arrow leaves from the source's shoulder, beside a lifted unit, and dips
    // into the destination's mouth.
    from.x += std::copysign(kShoulder, to.x - from.x);
    from.y = std::max(from.y, to.y) + kArrowRise * 0.6f;
    to.y += kArrowTip;
  } else {
    // Between rows it starts above the source, clear of a lifted unit.
    from.y += kArrowRise;
    to.y += kArrowTip;
  }
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  a->localPosition = {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, 0.0f};
  a->rotation = std::atan2(dy, dx) * 180.0f / 3.14159265f;
  if (eng::Node* s = shaft.Get()) {
    s->size = {std::max(0.0f, length - kArrowHead * 0.5f), s->size.y};
    s->localPosition = {-kArrowHead * 0.25f, 0.0f, 0.0f};
  }
  if (eng::Node* h = head.Get()) h->localPosition = {length * 0.5f - kArrowHead * 0.5f, 0.0f, 0.0f};
}

void HintGuide::Dump(nlohmann::json& out) const {
  out["state"] = kStateNames[static_cast<int>(state_)];
  out["src"] = state_ == State::Shown ? nlohmann::json(src_) : nlohmann::json(nullptr);
  out["des"] = state_ == State::Shown ? nlohmann::json(des_) : nlohmann::json(nullptr);
  out["free"] = freeLeft_;
  out["paid"] = paidLeft_;
}
