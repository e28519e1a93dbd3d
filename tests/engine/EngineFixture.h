#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

// Every hook of every probe in the order they ran: "Awake a", "Start a", "Update a" ...
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A component that writes its hooks to the journal and carries one field of each kind
// templates bind.
class Probe : public eng::Component {
 public:
  Probe() { ++live; }
  explicit Probe(std::string name) : label(std::move(name)) { ++live; }
  ~Probe() override { --live; }
  ENG_COMPONENT("Probe")
  void Awake() override {
    Journal().push_back("Awake " + label);
    targetAtAwake = target.Get();
  }
  void Start() override { Journal().push_back("Start " + label); }
  void Update(float) override {
    Journal().push_back("Update " + label);
    // A copy: the hook may clear itself while it runs.
    if (auto hook = onUpdate) hook(*this);
  }
  void OnDestroy() override { Journal().push_back("OnDestroy " + label); }
  void OnApplicationQuit() override { Journal().push_back("Quit " + label); }
  void Hit() { ++hits; }
  void SetSpeed(float v) { speed = v; }

  std::string label = "probe";
  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  eng::Vec2 offset{};
  eng::Color color{};
  eng::Ref<eng::Node> target;
  eng::Ref<Probe> other;
  std::vector<eng::Ref<eng::Node>> list;
  eng::Action onHit;
  eng::FloatAction onSpeed;

  int hits = 0;
  eng::Node* targetAtAwake = nullptr;
  std::function<void(Probe&)> onUpdate;
  static inline int live = 0;
};

// A component with nothing in it.
class Tag : public eng::Component {
 public:
  ENG_COMPONENT("Tag")
};

inline void RegisterProbe() {
  eng::Registry::Get().Register<Tag>();
  eng::Registry::Get()
      .Register<Probe>()
      .Field("label", &Probe::label)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("offset", &Probe::offset)
      .Field("color", &Probe::color)
      .Field("target", &Probe::target)
      .Field("other", &Probe::other)
      .Field("list", &Probe::list)
      .Field("onHit", &Probe::onHit)
      .Field("onSpeed", &Probe::onSpeed)
      .Handler("Hit", &Probe::Hit)
      .FloatHandler("SetSpeed", &Probe::SetSpeed);
}

// A fresh current scene, the test data folder as the first resource root, an empty journal.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe();
    eng::Resources::SetRoots({ENGINE_TEST_DATA});
    eng::ClearTemplateCache();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    // Tests step in quarter seconds; the clamp of long frames has its own test.
    scene->GetClock().maxAnimationStep = 1.0f;
    Journal().clear();
  }
  void TearDown() override {
    scene.reset();
    eng::Scene::SetCurrent(nullptr);
    eng::Resources::SetRoots(eng::Resources::DefaultRoots());
    Journal().clear();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) scene->Frame(dt);
  }
  eng::Node* Root() { return scene->Root(); }

  std::unique_ptr<eng::Scene> scene;
};
