#include "engine/anim/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Component.h"

namespace eng {

namespace {
constexpr float kTimeEpsilon = 1e-4f;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineSystem::~RoutineSystem() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

void RoutineSystem::Start(Component* owner, Routine routine) {
  auto h = routine.Release();
  if (!h || !owner) {
    if (h) h.destroy();
    return;
  }
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  // Its first wait counts from the next frame's step: a routine started in this frame's
  // hooks (or by another routine) must not resume, or count this frame's time, in this
  // frame's step.
  entries_.push_back({h, Ref<Component>(owner), stepping_ ? stepCount_ : stepCount_ + 1});
}

void RoutineSystem::Finish(Entry& e) {
  if (e.handle) e.handle.destroy();
  e.handle = {};
}

void RoutineSystem::Step(float dt) {
  ++stepCount_;
  stepping_ = true;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!entries_[i].handle) continue;
    if (entries_[i].bornInStep == stepCount_) continue;
    if (!entries_[i].owner) {
      Finish(entries_[i]);
      continue;
    }
    auto h = entries_[i].handle;
    auto& p = h.promise();
    if (p.waitFrame) {
      p.waitFrame = false;
    } else {
      p.waitSeconds -= dt;
      if (p.waitSeconds > kTimeEpsilon) continue;
    }
    // Resuming may start other routines (entries_ may grow): use the index afterwards.
    h.resume();
    if (h.done()) Finish(entries_[i]);
  }
  stepping_ = false;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                 entries_.end());
}

void RoutineSystem::StopAllOf(const Component* owner) {
  for (auto& e : entries_)
    if (e.handle && e.owner.Get() == owner) {
      if (stepping_) {
        // Destroying a frame that is running would be fatal; a running routine stops
        // itself by returning, so here only the others are destroyed.
        if (!e.handle.done()) e.owner.Reset();
      } else {
        Finish(e);
      }
    }
}

size_t RoutineSystem::ActiveCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += (e.handle && e.owner) ? 1 : 0;
  return n;
}

double RoutineSystem::NextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Entry& e : entries_) {
    if (!e.handle || !e.owner) continue;
    const auto& p = e.handle.promise();
    // Born after the last step: the next step passes it by, and its wait counts from the one after.
    if (e.bornInStep > stepCount_ || p.waitFrame) return 0.0;
    due = std::min(due, std::max(0.0, static_cast<double>(p.waitSeconds - kTimeEpsilon)));
  }
  return due;
}

void RoutineSystem::PassIdle(float seconds) {
  if (seconds <= 0.0f) return;
  for (Entry& e : entries_) {
    if (!e.handle || !e.owner || e.bornInStep > stepCount_) continue;
    auto& p = e.handle.promise();
    if (!p.waitFrame) p.waitSeconds -= seconds;
  }
}

}  // namespace eng
