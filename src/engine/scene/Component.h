#pragma once
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"

// Names a component type once, inside its class, as Godot's GDCLASS does: the name templates,
// `dump` and the registry know it by (`eng::Registrar<T>` reads it from here). Leaves the class
// in its public section.
#define ENG_COMPONENT(typeName)                          \
 public:                                                 \
  static constexpr std::string_view kTypeName{typeName}; \
  std::string_view TypeName() const override { return kTypeName; }

namespace eng {

class Node;
class Routine;

// Behaviour attached to a node. The hooks run in the frame order of the scene:
// created (Awake) when attached, first frame (Start) before the first every-frame hook
// (on the next frame when attached during a frame), every frame (Update) while the node
// is shown in the tree, destroyed (OnDestroy) at the end of the frame it was destroyed in,
// and application quit (OnApplicationQuit).
class Component : public Object {
 public:
  ~Component() override;

  Node* GetNode() const { return node_; }
  // The type name ("Glass", "Image"); what templates and `dump` call it. Given by
  // ENG_COMPONENT in the class.
  virtual std::string_view TypeName() const = 0;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // Main state shown by the automation `dump`.
  virtual void Dump(nlohmann::json& /*out*/) const {}
  // A copy for CloneTree; none means "make a fresh one of my registered type".
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  bool IsStarted() const { return started_; }
  bool enabled = true;

  // Timed routines belong to the component that starts them and end with it.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool started_ = false;
  bool awoken_ = false;
  bool registered_ = false;  // in the scene's component list (once, however often it moves)
};

}  // namespace eng
