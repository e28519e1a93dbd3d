/*
 * Keeps the scene tree and works out where its nodes sit and whether they show. Ownership runs
 * down through unique_ptr, while parent_ and scene_ are plain back pointers that AddChild,
 * DetachChild and the scene walk keep in step with it. A subtree joining a scene is registered as
 * a whole before any of it wakes. Two answers are cached per node: the shown state is marked stale
 * down the tree when something changes, and the world matrix is checked against its inputs on
 * every call.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

// Children go first so that a component's destructor can still see its node.
Node::~Node() {
  children_.clear();
  components_.clear();
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

namespace {
// World matrices made anywhere: a version is never given twice, not even to a node made
// where a freed one was.
unsigned long long g_worldVersions = 0;
}  // namespace

int Node::NextComponentTypeIndex() {
  static int next = 0;
  return next++;
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
  Node* raw = child.get();
  raw->parent_ = this;
  raw->ActiveChanged();
  if (index < 0 || static_cast<size_t>(index) >= children_.size())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  // Done last, so created hooks find the node already in its parent's list. A move within one
  // scene skips it, and nothing is registered or woken again.
  if (raw->scene_ != scene_) raw->SetSceneRecursive(scene_);
  return raw;
}

// Entering the scene registers the subtree's components, then runs their created hooks
// in tree order, so a tree built and bound while detached wakes up complete.
void Node::SetSceneRecursive(Scene* scene) {
  RegisterRecursive(scene);
  if (scene) WakeRecursive(scene);
}

void Node::RegisterRecursive(Scene* scene) {
  scene_ = scene;
  if (scene)
    for (auto& c : components_) scene->OnComponentAttached(c.get());
  for (auto& ch : children_) ch->RegisterRecursive(scene);
}

void Node::WakeRecursive(Scene* scene) {
  // Loops by index and rereads the size, because a created hook may add components or children,
  // which would invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) scene->RunCreated(components_[i].get());
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->WakeRecursive(scene);
}

// Returns null when the node is not a direct child. scene_ is left as it was, which is how
// AddChild can tell a move within the scene from a first entry.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  owned->ActiveChanged();
  return owned;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
  // No parent means the top of the scene.
  if (!newParent && scene_) newParent = scene_->Root();
  // A node without a parent stays put, since there is no owner to take it from; use AddChild for
  // those. Naming the current parent just moves the node to the end of its siblings.
  if (!parent_ || !newParent || newParent == parent_) {
    if (newParent == parent_) SetAsLastSibling();
    return;
  }
  for (Node* n = newParent; n; n = n->parent_)
    if (n == this) return;  // would make a cycle
  // Must be read before the detach, while the old parent chain still counts.
  const Affine world = WorldMatrix();
  const float worldZ = WorldPosition().z;
  std::unique_ptr<Node> owned = parent_->DetachChild(this);
  newParent->AddChild(std::move(owned));
  if (keepWorld) {
    // Express the old world transform in the new parent's space.
    const Affine local = newParent->WorldMatrix().Inverse() * world;
    const Affine anchorOnly = LocalMatrix();
    // Where the new parent's rect puts the anchor point: the translation of the local matrix less
    // localPosition. It is taken off because localPosition is an offset from that point, not from
    // the parent's origin.
    const Vec2 anchorRef = {anchorOnly.tx - localPosition.x, anchorOnly.ty - localPosition.y};
    localPosition.x = local.tx - anchorRef.x;
    localPosition.y = local.ty - anchorRef.y;
    rotation = local.RotationDeg();
    const Vec2 s = local.Scale();
    localScale.x = s.x;
    localScale.y = s.y;
    localPosition.z = worldZ - newParent->WorldPosition().z;
  }
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  const int from = SiblingIndex();
  // The index is the final position, counted after the node is taken out: moving A in A B C D to 2
  // gives B C A D.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == index) return;
  std::unique_ptr<Node> owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::FindChild(std::string_view name, int nth) const {
  // nth goes down only on a name match, because && stops earlier. Children being destroyed are not
  // counted, so "#K" numbers shift as soon as one is queued.
  for (auto& ch : children_)
    if (!ch->IsDestroying() && ch->name_ == name && nth-- == 0) return ch.get();
  return nullptr;
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and "." are skipped, so "a//b" and "./a/b" both lead to a/b. ".." has no special
    // meaning and is looked up as a name.
    if (part.empty() || part == ".") continue;
    int nth = 0;
    // "name#K" when what follows the last '#' is a count; otherwise '#' is part of the name.
    if (const size_t hash = part.rfind('#'); hash != std::string_view::npos && hash + 1 < part.size()) {
      std::string_view num = part.substr(hash + 1);
      int k = 0;
      auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), k);
      // The whole tail must be a number: "Row#2" is the third child named Row, while "Row#2b" and
      // "Row#-1" are looked up as plain names.
      if (ec == std::errc{} && p == num.data() + num.size() && k >= 0) {
        nth = k;
        part = part.substr(0, hash);
      }
    }
    cur = cur->FindChild(part, nth);
  }
  return const_cast<Node*>(cur);
}

// No "#K" is added, so siblings that share a name give the same path, and Find returns the first
// of them.
std::string Node::Path() const {
  if (!parent_) return {};
  std::string up = parent_->Path();
  return up.empty() ? name_ : up + "/" + name_;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

void Node::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  ActiveChanged();
}

// A node whose answer is not known has none known below it either (an answer is only worked
// out from its parent's), so the walk stops there.
void Node::ActiveChanged() {
  if (!activeInTreeKnown_) return;
  activeInTreeKnown_ = false;
  for (auto& ch : children_) ch->ActiveChanged();
}

bool Node::ActiveInHierarchy() const {
  if (!activeInTreeKnown_) {
    // An inactive node answers false without asking its parent, and that stays right whatever
    // happens above it until its own SetActive marks it stale.
    activeInTree_ = active_ && (!parent_ || parent_->ActiveInHierarchy());
    activeInTreeKnown_ = true;
  }
  return activeInTree_;
}

Vec2 Node::RectSize() const {
  if (parent_ && (anchorMin.x != anchorMax.x || anchorMin.y != anchorMax.y))
    return RectSize(parent_->RectSize());
  return size;
}

Vec2 Node::RectSize(Vec2 parentSize) const {
  Vec2 s = size;
  if (parent_ && (anchorMin.x != anchorMax.x || anchorMin.y != anchorMax.y)) {
    // When stretched, size is added to the anchors' span: anchors 0 to 1 in a parent 800 wide with
    // size.x -20 give 780.
    s.x += parentSize.x * (anchorMax.x - anchorMin.x);
    s.y += parentSize.y * (anchorMax.y - anchorMin.y);
  }
  return s;
}

Rect Node::LocalRect() const {
  const Vec2 s = RectSize();
  // The origin is the pivot, so a 100 by 40 rect with its pivot at 0.5, 0.5 starts at -50, -20.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine Node::LocalMatrix() const { return LocalMatrix(parent_ ? parent_->LocalRect() : Rect{}); }

Affine Node::LocalMatrix(const Rect& pr) const {
  Vec2 anchorRef{};
  if (parent_) {
    // The reference point is where the pivot sits when localPosition is zero.
    const float ax = Lerp(anchorMin.x, anchorMax.x, pivot.x);
    const float ay = Lerp(anchorMin.y, anchorMax.y, pivot.y);
    // With both x anchors at 1 in a parent rect from -400 and 800 wide, this is -400 + 800 * 1 =
    // 400, the right edge.
    anchorRef = {pr.x + pr.w * ax, pr.y + pr.h * ay};
  }
  return Affine::Trs({anchorRef.x + localPosition.x, anchorRef.y + localPosition.y}, rotation,
                     {localScale.x, localScale.y});
}

Node::WorldInputs Node::CurrentWorldInputs() const {
  // The values follow the order in which WorldInputs declares its fields; a new field must be
  // added in both places.
  WorldInputs in{localPosition, localScale, size, pivot, anchorMin, anchorMax, rotation, parent_, 0, Rect{}};
  if (parent_) {
    // The parent's first: it may make its own again and move on its version.
    parent_->WorldMatrix();
    in.parentVersion = parent_->worldVersion_;
    in.parentRect = parent_->LocalRect();
  }
  return in;
}

Affine Node::WorldMatrix() const {
  const WorldInputs in = CurrentWorldInputs();
  if (worldKnown_ && in == worldInputs_) return world_;
  const Affine local = LocalMatrix(in.parentRect);
  // The parent's world_ can be used directly because CurrentWorldInputs has just brought it up to
  // date.
  world_ = parent_ ? parent_->world_ * local : local;
  worldInputs_ = in;
  worldKnown_ = true;
  // Only a rebuild takes a new number, and children compare it with the one they stored to see
  // that their own matrix is stale.
  worldVersion_ = ++g_worldVersions;
  return world_;
}

Vec3 Node::WorldPosition() const {
  const Affine m = WorldMatrix();
  float z = 0.0f;
  // z is a plain sum up the tree and takes no part in scale or rotation.
  for (const Node* n = this; n; n = n->parent_) z += n->localPosition.z;
  return {m.tx, m.ty, z};
}

void Node::SetWorldPosition(Vec3 world) {
  const Vec3 now = WorldPosition();
  if (!parent_) {
    localPosition = world;
    return;
  }
  const Affine parentInv = parent_->WorldMatrix().Inverse();
  // Only the difference is converted, so the anchor offset need not be known: under a parent
  // scaled by 2, a move of 10 in the world changes localPosition by 5.
  const Vec2 delta = parentInv.ApplyVector({world.x - now.x, world.y - now.y});
  localPosition.x += delta.x;
  localPosition.y += delta.y;
  localPosition.z += world.z - now.z;
}

Vec3 Node::LossyScale() const {
  Vec3 s = localScale;
  for (const Node* n = parent_; n; n = n->parent_) {
    s.x *= n->localScale.x;
    s.y *= n->localScale.y;
    s.z *= n->localScale.z;
  }
  return s;
}

float Node::WorldAlpha() const {
  float a = 1.0f;
  // Alphas multiply, so 0.5 inside 0.5 gives 0.25.
  for (const Node* n = this; n; n = n->parent_) a *= n->alpha;
  return a;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  // Has to come before the created hook: GetComponent also remembers misses, and a hook asking for
  // this type would otherwise still get null.
  ComponentsChanged();
  if (scene_) {
    scene_->OnComponentAttached(raw);
    scene_->RunCreated(raw);
  }
  return raw;
}

// Compares the exact type name, so unlike GetComponent it does not find a derived type when asked
// for its base.
Component* Node::FindComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->IsDestroying() && c->TypeName() == typeName) return c.get();
  return nullptr;
}

}  // namespace eng
