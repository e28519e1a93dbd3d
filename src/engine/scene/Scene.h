#pragma once
#include <functional>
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

// What the application does in a frame around the scene's own steps (Scene::Frame). A test
// that steps a bare scene has none: it hands the pointer its events itself, before the frame.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // The input step: the window's events read, the pointer's events handled.
  virtual void Input(Scene& scene) = 0;
  // The last step: the frame's keys forgotten, the frame drawn and presented.
  virtual void Present(Scene& scene) = 0;
};

// The one scene: the node tree, the frame's steps, and the per-frame systems.
// The whole frame order is written down once, in Frame().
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

  // One frame: input (the host's), platform events, first-frame hooks, every-frame hooks,
  // timed routines, tweens, deferred destruction, drawing and present (the host's).
  // `idleSeconds`: the share of `dt` a window slept through because nothing moved (IdleFor);
  // the routines' and tweens' waits are credited with it before the frame, and what starts
  // in the frame moves by the rest only.
  void Frame(float dt, FrameHost* host = nullptr, float idleSeconds = 0.0f);

  // A window sleeps between frames while nothing moves. A hook whose every frame changes
  // something the tree does not show as a routine or tween (a glide, a clip) asks for the
  // next frame; one that waits for a time of its own asks to be woken within it. Either
  // holds for the frame being run: hooks ask again each frame.
  void WakeWithin(double seconds);
  void RequestFrame() { WakeWithin(0.0); }
  // After a frame: how long the scene can go without another when no input comes, at most
  // `limit`. 0 while a tween moves, a routine waits a frame, a component waits for its first
  // frame, a native message or an HTTP transfer is pending, or a platform source without a
  // due time is registered; else the soonest of the routines' waits, the tweens' delays, the
  // sources' due times and what hooks asked for.
  double IdleFor(double limit) const;

  // Work from outside the frame (an SDK's callbacks) is handed to the game at one step:
  // `source` runs there once per frame, with the frame's real seconds, after the native
  // messages, the HTTP transfers and the sources registered before it. `dueIn` says how
  // soon the source next needs a frame (0 when work waits; work posted from another thread
  // wakes the loop itself, WakeMainLoop); a source without it keeps the window from
  // sleeping. Returns the id to remove it by, never the same twice in a process.
  int AddPlatformSource(std::function<void(float realSeconds)> source, std::function<double()> dueIn = {});
  void RemovePlatformSource(int id);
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
  void DeliverPlatformEvents();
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
  double wakeWithin_ = 0.0;
  struct PlatformSource {
    int id;
    // Shared, so a source that removes itself while it runs stays alive to the end of the call.
    std::shared_ptr<std::function<void(float)>> run;
    std::function<double()> dueIn;
  };
  std::vector<PlatformSource> platformSources_;
};

// Shorthand for game code: the current scene.
inline Scene& CurrentScene() { return *Scene::Current(); }

}  // namespace eng
