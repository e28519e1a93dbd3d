#include "engine/scene/Scene.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"
#include "engine/platform/Http.h"
#include "engine/scene/Component.h"
#include "engine/scene/NativeMessages.h"

namespace eng {

namespace {
Scene* g_current = nullptr;
}

Scene* Scene::Current() { return g_current; }
void Scene::SetCurrent(Scene* scene) { g_current = scene; }

Scene::Scene()
    : root_(std::make_unique<Node>("Scene")),
      tweens_(std::make_unique<TweenSystem>()),
      routines_(std::make_unique<RoutineSystem>()) {
  root_->scene_ = this;
  components_.reserve(256);
  pendingStart_.reserve(256);
  startSnapshot_.reserve(256);
}

Scene::~Scene() {
  // Routines and tweens hold handles into the tree; end them before the tree goes.
  routines_.reset();
  tweens_.reset();
  root_.reset();
  if (g_current == this) g_current = nullptr;
  // Messages not yet delivered were meant for this scene's objects (there is one scene
  // for the whole run).
  NativeMessages::Clear();
}

void Scene::OnComponentAttached(Component* component) {
  if (component->registered_) return;
  component->registered_ = true;
  components_.push_back(Ref<Component>(component));
  pendingStart_.push_back(Ref<Component>(component));
}

void Scene::RunCreated(Component* component) {
  if (component->awoken_) return;
  component->awoken_ = true;
  component->Awake();
}

void Scene::Destroy(Node* node) {
  if (!node || node->destroying_ || node == root_.get()) return;
  node->destroying_ = true;
  destroyNodes_.push_back(Ref<Node>(node));
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  if (component->node_) component->node_->ComponentsChanged();
  destroyComponents_.push_back(Ref<Component>(component));
}

// The frame, in the only place its order is written.
void Scene::Frame(float dt, FrameHost* host, float idleSeconds) {
  // What waited through the sleep is due now; what the frame starts did not exist then.
  routines_->PassIdle(idleSeconds);
  tweens_->PassIdle(idleSeconds);
  wakeWithin_ = std::numeric_limits<double>::infinity();
  // Input: taps and keys reach their handlers before anything else of the frame.
  if (host) host->Input(*this);
  clock_.Advance(dt, idleSeconds);
  // Platform events: what arrived from outside since the last frame, at one point, whatever
  // created it and in whichever order the objects were made.
  DeliverPlatformEvents();
  RunFirstFrameHooks();
  RunEveryFrameHooks(clock_.deltaTime);
  routines_->Step(clock_.deltaTime);
  tweens_->Step(clock_.deltaTime);
  FlushDestroyed();
  // Drawing and present: the frame as its hooks left it.
  if (host) host->Present(*this);
}

void Scene::WakeWithin(double seconds) { wakeWithin_ = std::min(wakeWithin_, std::max(0.0, seconds)); }

double Scene::IdleFor(double limit) const {
  if (NativeMessages::Pending() > 0 || HttpRequest::InFlight() > 0) return 0.0;
  double due = std::min(limit, wakeWithin_);
  due = std::min(due, routines_->NextDue());
  due = std::min(due, tweens_->NextDue());
  for (const PlatformSource& s : platformSources_) {
    if (!s.run) continue;
    if (!s.dueIn) return 0.0;
    due = std::min(due, std::max(0.0, s.dueIn()));
  }
  // A component that can start now does so in the next frame.
  for (const Ref<Component>& ref : pendingStart_) {
    const Component* c = ref.Get();
    if (c && !c->started_ && !c->destroying_ && c->enabled && c->node_->GetScene() == this &&
        c->node_->ActiveInHierarchy())
      return 0.0;
  }
  return std::max(0.0, due);
}

int Scene::AddPlatformSource(std::function<void(float realSeconds)> source, std::function<double()> dueIn) {
  static int nextId = 0;
  const int id = ++nextId;
  platformSources_.push_back(
      {id, std::make_shared<std::function<void(float)>>(std::move(source)), std::move(dueIn)});
  return id;
}

void Scene::RemovePlatformSource(int id) {
  // Only emptied here: the list may be walked right now. Empty entries go once it is not.
  for (PlatformSource& s : platformSources_)
    if (s.id == id) {
      s.run = nullptr;
      s.dueIn = nullptr;
    }
}

void Scene::DeliverPlatformEvents() {
  // The phone's native side first: its answers were queued before this frame began.
  NativeMessages::Deliver(*this);
  // HTTP transfers move on; a request that ended is seen done by whoever waits for it.
  HttpRequest::PollAll();
  // Sources added while delivering wait for the next frame.
  const size_t count = platformSources_.size();
  bool removed = false;
  for (size_t i = 0; i < count; ++i) {
    if (!platformSources_[i].run) {
      removed = true;
      continue;
    }
    // Held here: the source may remove itself, or add another.
    const std::shared_ptr<std::function<void(float)>> run = platformSources_[i].run;
    (*run)(clock_.unscaledDeltaTime);
  }
  if (removed)
    platformSources_.erase(std::remove_if(platformSources_.begin(), platformSources_.end(),
                                          [](const PlatformSource& s) { return !s.run; }),
                           platformSources_.end());
}

// A component gets its first-frame hook once its node is shown in the tree. Components
// attached while the hooks run wait for the next frame.
void Scene::RunFirstFrameHooks() {
  if (pendingStart_.empty()) return;
  startSnapshot_.swap(pendingStart_);
  pendingStart_.clear();
  for (auto& ref : startSnapshot_) {
    Component* c = ref.Get();
    if (!c || c->started_) continue;
    // A disabled component, or one on a hidden or detached node, waits.
    if (c->destroying_ || !c->enabled || c->node_->GetScene() != this || !c->node_->ActiveInHierarchy()) {
      if (!c->destroying_) pendingStart_.push_back(ref);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startSnapshot_.clear();
}

void Scene::RunEveryFrameHooks(float dt) {
  // Components added during the loop are appended after `count` and wait a frame.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i].Get();
    if (!c) {
      ++deadComponents_;
      continue;
    }
    if (!c->started_ || !c->enabled || c->destroying_ || c->node_->GetScene() != this ||
        !c->node_->ActiveInHierarchy())
      continue;
    c->Update(dt);
  }
}

// Indexes, not iterators: a destroy hook may add to the lists it is walking.
void Scene::RunDestroyHooks(Node* node) {
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    // Its routines end with it, before it is freed.
    routines_->StopAllOf(c);
    if (!c->awoken_) continue;
    c->OnDestroy();
  }
  for (size_t i = 0; i < node->children_.size(); ++i) RunDestroyHooks(node->children_[i].get());
}

void Scene::DestroyNow(Node* node) {
  RunDestroyHooks(node);
  std::unique_ptr<Node> owned = node->parent_ ? node->parent_->DetachChild(node) : nullptr;
  // Freed here: the life cells clear, so every handle to the subtree reads as none and
  // the tweens and routines bound to it end on their next step.
}

void Scene::FlushDestroyed() {
  // Destroy hooks may destroy more; keep flushing until the queues are empty.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      Node* owner = c->node_;
      routines_->StopAllOf(c);
      if (c->awoken_) c->OnDestroy();
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
      owner->ComponentsChanged();
    }
    std::vector<Ref<Node>> nodes;
    nodes.swap(destroyNodes_);
    for (auto& ref : nodes)
      if (Node* n = ref.Get()) DestroyNow(n);
  }
  if (deadComponents_ > 64) CompactComponents();
}

void Scene::CompactComponents() {
  components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& r) { return !r; }),
                    components_.end());
  deadComponents_ = 0;
}

void Scene::Quit() {
  if (quit_) return;
  quit_ = true;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = components_[i].Get()) c->OnApplicationQuit();
}

Vec2 Scene::WorldToScreen(Vec2 world) const {
  return {screen_.width * 0.5f + world.x * screen_.canvasScale,
          screen_.height * 0.5f - world.y * screen_.canvasScale};
}

Vec2 Scene::ScreenToWorld(Vec2 screen) const {
  const float s = screen_.canvasScale > 0 ? screen_.canvasScale : 1.0f;
  return {(screen.x - screen_.width * 0.5f) / s, (screen_.height * 0.5f - screen.y) / s};
}

}  // namespace eng
