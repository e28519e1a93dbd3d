#pragma once
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Node.h"

namespace eng {

class TweenSystem;
class RoutineSystem;
class Component;

// What the canvas is drawn onto: the screen in pixels and the UI scale factor
// that maps canvas units to pixels (set by the UI scaler).
struct ScreenInfo {
  int width = 540;
  int height = 960;
  float canvasScale = 1.0f;
};

// The one scene: the node tree, the frame phases, and the per-frame systems.
// The frame order is written down once, in Frame().
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the game runs in; none between scenes.
  static Scene* Current();
  static void SetCurrent(Scene* scene);

  Node* Root() const { return root_.get(); }
  Node* Find(std::string_view path) const { return root_->Find(path); }

  // Queues the node (and its subtree) or the component for destruction at the end of
  // the frame; destroying twice or destroying what is gone does nothing.
  void Destroy(Node* node);
  void Destroy(Component* component);

  // One frame after input has been gathered: first-frame hooks, every-frame hooks,
  // timed routines, tweens, deferred destruction. Drawing follows outside.
  void Frame(float dt);
  // Runs the application-quit hooks once.
  void Quit();
  bool HasQuit() const { return quit_; }

  // Finds the first component of type T anywhere in the tree.
  template <class T>
  T* FindObjectOfType() const {
    return root_->GetComponentInChildren<T>(true);
  }

  TweenSystem& Tweens() { return *tweens_; }
  RoutineSystem& Routines() { return *routines_; }
  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  ScreenInfo& Screen() { return screen_; }
  const ScreenInfo& Screen() const { return screen_; }

  // Canvas (world) position, origin at the screen centre, y up, to screen pixels
  // from the top-left, and back.
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;

  // Called by nodes and components; not for game code.
  void OnComponentAttached(Component* component);
  void RunCreated(Component* component);
  size_t ComponentCount() const { return components_.size(); }

 private:
  void RunFirstFrameHooks();
  void RunEveryFrameHooks(float dt);
  void FlushDestroyed();
  void DestroyNow(Node* node);
  void RunDestroyHooks(Node* node);
  void CompactComponents();

  std::unique_ptr<Node> root_;
  std::vector<Ref<Component>> components_;  // every live component, in creation order
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<Component>> startSnapshot_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<RoutineSystem> routines_;
  Clock clock_;
  ScreenInfo screen_;
  bool quit_ = false;
  size_t deadComponents_ = 0;
};

// Shorthand for game code: the current scene.
inline Scene& CurrentScene() { return *Scene::Current(); }

}  // namespace eng
