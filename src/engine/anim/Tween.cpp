/*
 * Describes tweens as lists of steps and plays them frame by frame. The TweenSpec factories build
 * one-step specs whose closures read a start value and write the blended one; Append chains them
 * into sequences. TweenSystem::Play moves a spec into a slot and returns its index and generation,
 * Step drives the slots through Advance, and finished, killed or ownerless slots go back to free_
 * for reuse. A handle counts only while its generation matches the slot's. NextDue and PassIdle
 * let a caller sleep through stretches where tweens merely wait.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Steps finish when they are this close to their end: frame times summed in floats
// must not push a 0.2 s move into an extra frame.
constexpr float kTimeEpsilon = 1e-4f;

// A value step on a node: the start value is read when the step begins.
template <class V, class Get, class Set>
TweenSpec NodeValue(Node* node, float duration, Get get, Set set) {
  // The tween may outlive the node, so both closures look it up again on each call and do nothing
  // once it is gone.
  Ref<Node> ref(node);
  // Shared because begin writes the start value and apply, a separate closure, reads it later.
  auto from = std::make_shared<V>();
  TweenStep step;
  step.duration = duration;
  step.begin = [ref, from, get] {
    if (Node* n = ref.Get()) *from = get(*n);
  };
  step.apply = [ref, from, set](float t) {
    if (Node* n = ref.Get()) set(*n, *from, t);
  };
  return TweenSpec::FromStep(std::move(step));
}

// A step that only waits: nothing to capture, set or call.
bool PlainWait(const TweenStep& step) {
  return step.duration > 0.0f && !step.begin && !step.apply && !step.call;
}

}  // namespace

TweenSpec TweenSpec::FromStep(TweenStep step) {
  TweenSpec spec;
  spec.steps_.push_back(std::move(step));
  return spec;
}

TweenSpec TweenSpec::Move(Node* node, Vec3 world, float duration) {
  return NodeValue<Vec3>(
      node, duration, [](Node& n) { return n.WorldPosition(); },
      [world](Node& n, Vec3 from, float t) { n.SetWorldPosition(Lerp(from, world, t)); });
}

TweenSpec TweenSpec::MoveX(Node* node, float worldX, float duration) {
  return NodeValue<float>(
      node, duration, [](Node& n) { return n.WorldPosition().x; },
      [worldX](Node& n, float from, float t) {
        // The position is read afresh each time and only x replaced, so another tween may move y
        // or z meanwhile.
        Vec3 p = n.WorldPosition();
        p.x = Lerp(from, worldX, t);
        n.SetWorldPosition(p);
      });
}

TweenSpec TweenSpec::MoveY(Node* node, float worldY, float duration) {
  return NodeValue<float>(
      node, duration, [](Node& n) { return n.WorldPosition().y; },
      [worldY](Node& n, float from, float t) {
        Vec3 p = n.WorldPosition();
        p.y = Lerp(from, worldY, t);
        n.SetWorldPosition(p);
      });
}

TweenSpec TweenSpec::LocalMove(Node* node, Vec3 local, float duration) {
  return NodeValue<Vec3>(
      node, duration, [](Node& n) { return n.localPosition; },
      [local](Node& n, Vec3 from, float t) { n.localPosition = Lerp(from, local, t); });
}

TweenSpec TweenSpec::LocalMoveX(Node* node, float x, float duration) {
  return NodeValue<float>(
      node, duration, [](Node& n) { return n.localPosition.x; },
      [x](Node& n, float from, float t) { n.localPosition.x = Lerp(from, x, t); });
}

TweenSpec TweenSpec::LocalMoveY(Node* node, float y, float duration) {
  return NodeValue<float>(
      node, duration, [](Node& n) { return n.localPosition.y; },
      [y](Node& n, float from, float t) { n.localPosition.y = Lerp(from, y, t); });
}

TweenSpec TweenSpec::Scale(Node* node, Vec3 scale, float duration) {
  return NodeValue<Vec3>(
      node, duration, [](Node& n) { return n.localScale; },
      [scale](Node& n, Vec3 from, float t) { n.localScale = Lerp(from, scale, t); });
}

TweenSpec TweenSpec::Alpha(Node* node, float alpha, float duration) {
  return NodeValue<float>(
      node, duration, [](Node& n) { return n.alpha; },
      [alpha](Node& n, float from, float t) { n.alpha = Lerp(from, alpha, t); });
}

TweenSpec TweenSpec::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                           float duration) {
  auto from = std::make_shared<float>(0.0f);
  TweenStep step;
  step.duration = duration;
  // The getter runs when the step begins, not when the tween is built. Neither function is tied to
  // a node here, so what they capture must stay valid while the tween runs.
  step.begin = [from, getter = std::move(getter)] { *from = getter(); };
  step.apply = [from, setter = std::move(setter), to](float t) { setter(Lerp(*from, to, t)); };
  return FromStep(std::move(step));
}

TweenSpec TweenSpec::Interval(float duration) {
  TweenStep step;
  step.duration = duration;
  return FromStep(std::move(step));
}

TweenSpec TweenSpec::Call(std::function<void()> code) {
  TweenStep step;
  step.call = std::move(code);
  return FromStep(std::move(step));
}

TweenSpec& TweenSpec::SetEase(Ease ease) {
  // Reaches only the steps present now; a step appended afterwards keeps its own ease.
  for (auto& s : steps_) s.ease = ease;
  return *this;
}

// Takes over the delay and the steps of next, each with its ease; its loop count and completion
// callback are not carried over.
TweenSpec& TweenSpec::Append(TweenSpec next) {
  // An appended tween's delay is a wait inside the sequence.
  if (next.delay_ > 0.0f) steps_.push_back(Interval(next.delay_).steps_.front());
  for (auto& s : next.steps_) steps_.push_back(std::move(s));
  return *this;
}

TweenSpec& TweenSpec::SetDelay(float seconds) {
  delay_ = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

TweenSpec& TweenSpec::SetLoops(int loops) {
  // Zero is treated as one pass. A negative count is not counted down in Advance, so such a tween
  // repeats until it is killed or its owner goes.
  loops_ = loops == 0 ? 1 : loops;
  return *this;
}

TweenSpec& TweenSpec::OnComplete(std::function<void()> code) {
  onComplete_ = std::move(code);
  return *this;
}

// Length of a single pass plus the delay; loops are not multiplied in.
float TweenSpec::Duration() const {
  float d = delay_;
  for (auto& s : steps_) d += s.duration;
  return d;
}

TweenHandle TweenSystem::Play(Node* owner, TweenSpec spec) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    // Entries are allocated one by one so that references to them, held by Step and Advance,
    // survive when a callback's Play grows the vector.
    entries_.push_back(std::make_unique<Entry>());
  }
  Entry& e = *entries_[index];
  e.spec = std::move(spec);
  e.owner = Ref<Node>(owner);
  // Invalidates handles left over from the slot's previous tween.
  e.generation += 1;
  e.alive = true;
  e.recycled = false;
  // Step raises stepCount_ before it looks: a tween started after step 7 carries 7 and advances in
  // step 8, while one started by a callback during step 8 carries 8 and waits for step 9.
  e.bornInStep = stepCount_;
  e.paused = false;
  e.stepBegun = false;
  e.stepIndex = 0;
  e.stepElapsed = 0.0f;
  e.delayLeft = e.spec.delay_;
  e.firstPass = true;
  e.loopsLeft = e.spec.loops_;
  return {index, e.generation};
}

void TweenSystem::Step(float dt) {
  // Tweens started by callbacks during this step wait for the next frame.
  ++stepCount_;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.bornInStep == stepCount_) continue;
    if (e.alive && !e.paused && e.owner && Advance(e, dt)) {
      // Taken out first because Recycle clears the spec. The slot is free before the callback
      // runs, so a Play inside it may reuse this very entry; hence e is not touched afterwards.
      auto onComplete = std::move(e.spec.onComplete_);
      Recycle(e, i);
      if (onComplete) onComplete();
      continue;
    }
    // Killed and ownerless tweens end here without their completion callback.
    if (!e.alive || !e.owner) Recycle(e, i);
  }
}

void TweenSystem::Recycle(Entry& e, size_t index) {
  e.alive = false;
  // Step passes over free slots every frame; without this flag the same index would enter free_
  // repeatedly and two tweens would share a slot.
  if (e.recycled) return;
  e.recycled = true;
  e.spec = TweenSpec{};
  e.owner.Reset();
  free_.push_back(static_cast<uint32_t>(index));
}

// Returns true once the last pass has ended. Time left by one part flows into the next: with dt
// 0.3, a delay of 0.1 and a step of 0.15, the following step receives 0.05.
bool TweenSystem::Advance(Entry& e, float dt) {
  float remaining = dt;
  // Closures may kill this tween or destroy its owner, so stillMine is asked after they run and
  // before the entry is used further.
  const uint32_t generation = e.generation;
  auto stillMine = [&] { return e.alive && e.generation == generation && e.owner; };
  if (e.delayLeft > 0.0f) {
    const float take = remaining < e.delayLeft ? remaining : e.delayLeft;
    e.delayLeft -= take;
    remaining -= take;
    if (e.delayLeft > kTimeEpsilon) return false;
    e.delayLeft = 0.0f;
  }
  // A tween with no duration at all must not spin forever when it loops.
  float passLength = 0.0f;
  for (auto& s : e.spec.steps_) passLength += s.duration;
  const bool zeroLength = passLength <= 0.0f;
  while (true) {
    if (e.stepIndex >= e.spec.steps_.size()) {
      if (e.loopsLeft > 0) --e.loopsLeft;
      // Also ends a single-pass tween that has no steps, before the list is indexed below.
      if (e.loopsLeft == 0) return true;
      e.stepIndex = 0;
      e.firstPass = false;
      if (zeroLength || remaining <= kTimeEpsilon) return false;
    }
    TweenStep& step = e.spec.steps_[e.stepIndex];
    if (!e.stepBegun) {
      e.stepBegun = true;
      e.stepElapsed = 0.0f;
      // Later passes replay from the values the first pass started at.
      if (step.begin && e.firstPass) step.begin();
      if (!stillMine()) return false;
    }
    // Handled before the check for remaining time, so a callback placed after a move fires in the
    // frame where the move ends.
    if (step.duration <= 0.0f) {
      if (step.apply) step.apply(1.0f);
      if (step.call) step.call();
      if (!stillMine()) return false;
      e.stepBegun = false;
      ++e.stepIndex;
      continue;
    }
    // The step has already begun here, so its start value is read in the frame the previous step
    // finished, even when no time is left for it.
    if (remaining <= 0.0f) return false;
    const float left = step.duration - e.stepElapsed;
    const float take = remaining < left ? remaining : left;
    e.stepElapsed += take;
    remaining -= take;
    // With a duration of 0.2 and 0.19995 elapsed, the step counts as done and is evaluated at
    // exactly 1, not 0.99975.
    const bool done = step.duration - e.stepElapsed <= kTimeEpsilon;
    if (step.apply) step.apply(Evaluate(step.ease, done ? 1.0f : e.stepElapsed / step.duration));
    if (!stillMine()) return false;
    if (!done) return false;
    e.stepBegun = false;
    ++e.stepIndex;
    if (remaining <= kTimeEpsilon) remaining = 0.0f;
  }
}

TweenSystem::Entry* TweenSystem::Lookup(TweenHandle h) {
  if (h.index >= entries_.size()) return nullptr;
  Entry* e = entries_[h.index].get();
  // A killed tween stops matching at once, though its slot is recycled only by a later pass of
  // Step.
  return e->alive && e->generation == h.generation ? e : nullptr;
}

const TweenSystem::Entry* TweenSystem::Lookup(TweenHandle h) const {
  return const_cast<TweenSystem*>(this)->Lookup(h);
}

bool TweenSystem::IsActive(TweenHandle h) const { return Lookup(h) != nullptr; }

// Killing only marks the entry: its steps may be running right now (a code step that
// kills its own tween); Step recycles it.
void TweenSystem::Kill(TweenHandle h) {
  if (Entry* e = Lookup(h)) e->alive = false;
}

void TweenSystem::Pause(TweenHandle h) {
  if (Entry* e = Lookup(h)) e->paused = true;
}

void TweenSystem::Resume(TweenHandle h) {
  if (Entry* e = Lookup(h)) e->paused = false;
}

void TweenSystem::KillAllOf(const Node* owner, bool recursive) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.alive) continue;
    const Node* o = e.owner.Get();
    bool match = o == owner;
    // Climbs from the tween's owner towards the root, so tweens on any descendant of the given
    // node match too.
    if (!match && recursive && o)
      for (const Node* p = o->Parent(); p && !match; p = p->Parent()) match = p == owner;
    if (match) e.alive = false;
  }
}

size_t TweenSystem::ActiveCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->alive ? 1 : 0;
  return n;
}

double TweenSystem::NextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& entry : entries_) {
    const Entry& e = *entry;
    if (!e.alive || e.paused || !e.owner) continue;
    if (e.delayLeft > kTimeEpsilon) {
      // Shortened by the tolerance Advance uses: a 1 s delay is over for it at 0.9999 s.
      due = std::min(due, static_cast<double>(e.delayLeft - kTimeEpsilon));
      continue;
    }
    // Zero means a frame is needed now: the step moves something, runs code, has no length, or the
    // tween has no steps and has yet to complete.
    if (e.stepIndex >= e.spec.steps_.size() || !PlainWait(e.spec.steps_[e.stepIndex])) return 0.0;
    const TweenStep& step = e.spec.steps_[e.stepIndex];
    const float elapsed = e.stepBegun ? e.stepElapsed : 0.0f;
    due = std::min(due, std::max(0.0, static_cast<double>(step.duration - elapsed - kTimeEpsilon)));
  }
  return due;
}

void TweenSystem::PassIdle(float seconds) {
  if (seconds <= 0.0f) return;
  for (auto& entry : entries_) {
    Entry& e = *entry;
    if (!e.alive || e.paused || !e.owner) continue;
    float left = seconds;
    // Spends the time as Advance does, delay first and then the current wait, but runs no
    // closures.
    if (e.delayLeft > 0.0f) {
      const float take = std::min(left, e.delayLeft);
      e.delayLeft -= take;
      left -= take;
    }
    if (left <= 0.0f || e.delayLeft > kTimeEpsilon || e.stepIndex >= e.spec.steps_.size()) continue;
    const TweenStep& step = e.spec.steps_[e.stepIndex];
    if (!PlainWait(step)) continue;
    // The step itself ends (and the next begins) in the frame's step, in order.
    if (!e.stepBegun) {
      // Marked as begun because Advance would otherwise reset the elapsed time to zero and lose
      // the wait credited here.
      e.stepBegun = true;
      e.stepElapsed = 0.0f;
    }
    // Capped at the step's end, with the surplus dropped: 0.8 s into a 1 s wait, 0.5 s of idling
    // gives 1.0 and the other 0.3 is not passed on.
    e.stepElapsed = std::min(step.duration, e.stepElapsed + left);
  }
}

}  // namespace eng
