#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {

class Component;
class Scene;

// A named scene object with a rect transform. Owns its children (child order is drawing
// order) and its components. Local coordinates have their origin at the node's pivot,
// y up; `localPosition` is the pivot's offset from the anchor point in the parent's rect.
class Node : public Object {
 public:
  explicit Node(std::string name);
  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- Tree ---
  Node* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  Node* CreateChild(std::string name);
  // Takes ownership; index -1 appends (drawn last, on top).
  Node* AddChild(std::unique_ptr<Node> child, int index = -1);
  // Moves this node under another parent. keepWorld keeps its place on screen.
  void SetParent(Node* newParent, bool keepWorld = false);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // "a/b/c", names joined by "/"; "name#K" is the K-th child (from 0) of that name.
  // The empty path is this node.
  Node* Find(std::string_view path) const;
  Node* FindChild(std::string_view name, int nth = 0) const;
  // The path of names from the root (the root's own name not included).
  std::string Path() const;
  Node* Root();

  // --- Shown state ---
  bool ActiveSelf() const { return active_; }
  // Kept from one call to the next; SetActive and moves in the tree mark it stale.
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // --- Rect transform ---
  Vec3 localPosition{};
  Vec2 size{100.0f, 100.0f};  // the rect's size (added to the anchors' span when stretched)
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec3 localScale{1.0f, 1.0f, 1.0f};
  float rotation = 0.0f;  // degrees, counter-clockwise about the axis out of the screen
  float alpha = 1.0f;     // multiplies into everything drawn by this node and its children

  // The resolved width and height of the rect (stretching anchors included).
  Vec2 RectSize() const;
  // The rect in local coordinates: x,y is the bottom-left corner.
  Rect LocalRect() const;
  Affine LocalMatrix() const;
  // The same for a parent rect already known (drawing goes down the tree with it).
  Vec2 RectSize(Vec2 parentSize) const;
  Affine LocalMatrix(const Rect& parentRect) const;
  // Kept between calls and made again only when this node's transform, its parent or the
  // parent's world matrix changed: the fields above are written directly all over the game,
  // so the cache compares what it was made from instead of relying on setters.
  Affine WorldMatrix() const;
  Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
  // World (canvas) position of the pivot; z is the sum of the local z values.
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  Vec3 LossyScale() const;
  float WorldAlpha() const;

  // --- Components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  // In the scene the created hook runs at once; on a detached node it runs when the node
  // enters the scene (so a template's fields are bound before its components wake).
  Component* AttachComponent(std::unique_ptr<Component> component);
  // Remembered per type until the node's components change, so asking every frame costs
  // no scan.
  template <class T>
  T* GetComponent() const {
    const int type = ComponentTypeIndex<T>();
    for (const FoundComponent& f : found_)
      if (f.type == type) return static_cast<T*>(f.component);
    T* result = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) {
        result = t;
        break;
      }
    if (found_.size() < kFoundTypes) found_.push_back({type, result});
    return result;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->ActiveSelf()) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component* FindComponent(std::string_view typeName) const;

  Scene* GetScene() const { return scene_; }

 private:
  friend class Scene;
  friend class Component;
  // A small number per component type, for the lookup cache.
  static int NextComponentTypeIndex();
  template <class T>
  static int ComponentTypeIndex() {
    static const int index = NextComponentTypeIndex();
    return index;
  }
  struct FoundComponent {
    int type;
    Component* component;
  };
  static constexpr size_t kFoundTypes = 6;
  // The components changed (added, queued for destruction, removed): lookups scan again.
  void ComponentsChanged() { found_.clear(); }
  // This node and everything under it may show differently now.
  void ActiveChanged();
  // What the world matrix was made from.
  struct WorldInputs {
    Vec3 localPosition, localScale;
    Vec2 size, pivot, anchorMin, anchorMax;
    float rotation;
    const Node* parent;
    unsigned long long parentVersion;
    Rect parentRect;
    bool operator==(const WorldInputs&) const = default;
  };
  WorldInputs CurrentWorldInputs() const;
  std::unique_ptr<Node> DetachChild(Node* child);
  void SetSceneRecursive(Scene* scene);
  void RegisterRecursive(Scene* scene);
  void WakeRecursive(Scene* scene);

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  bool active_ = true;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<FoundComponent> found_;
  mutable bool activeInTreeKnown_ = false;
  mutable bool activeInTree_ = true;
  mutable bool worldKnown_ = false;
  mutable WorldInputs worldInputs_{};
  mutable Affine world_{};
  // Bumped whenever world_ is made again, so children know theirs is stale.
  mutable unsigned long long worldVersion_ = 0;
};

}  // namespace eng
