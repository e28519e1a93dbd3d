#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/scene/Object.h"

namespace eng {

class Component;

// A timed routine: a C++20 coroutine that waits seconds or frames.
//
//   Routine Glass::FinishEffect() { co_await WaitSeconds{2.0f}; ... }
//   StartRoutine(FinishEffect());
//
// A routine belongs to the component that starts it and is ended (its frame destroyed,
// without running further) when that component is destroyed. Write routines as member
// functions or free functions taking their data by value: a capturing lambda coroutine
// dies with the lambda.
class Routine {
 public:
  struct promise_type {
    float waitSeconds = 0.0f;
    bool waitFrame = false;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  std::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().waitFrame = false;
  }
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().waitSeconds = 0.0f;
    h.promise().waitFrame = true;
  }
  void await_resume() const noexcept {}
};

// Resumes routines once per frame, after the every-frame hooks.
class RoutineSystem {
 public:
  RoutineSystem() = default;
  RoutineSystem(const RoutineSystem&) = delete;
  RoutineSystem& operator=(const RoutineSystem&) = delete;
  ~RoutineSystem();

  // Runs the routine at once up to its first wait, then keeps it until it ends.
  void Start(Component* owner, Routine routine);
  void Step(float dt);
  void StopAllOf(const Component* owner);
  size_t ActiveCount() const;
  // Seconds until the next step would resume a routine: 0 for one waiting a frame or not
  // yet counting, a very large number when none waits.
  double NextDue() const;
  // Time a window slept through with nothing moving: taken off the waits that the next
  // step counts, without resuming anything (the step does, in frame order).
  void PassIdle(float seconds);

 private:
  struct Entry {
    std::coroutine_handle<Routine::promise_type> handle;
    Ref<Component> owner;
    uint64_t bornInStep = 0;
  };
  void Finish(Entry& e);

  std::vector<Entry> entries_;
  uint64_t stepCount_ = 0;
  bool stepping_ = false;
};

}  // namespace eng
