/*
 * Turns JSON templates into detached node trees and copies live trees. A load has two passes: the
 * first builds nodes and components and queues the field values, the second runs the queued
 * binders, so a field can refer to a node that comes later in the file. A node with "prefab"
 * builds another template in its place and then lays its own keys over it. The first error stops
 * the load, and its message travels up through `what` while the half-built tree is freed. Cloning
 * reads no JSON: it copies node values and asks each component for its copy.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Parsed files by file name, so the same template instantiated many times is read once.
std::map<std::string, std::shared_ptr<const Json>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
  return cache;
}

// Missing is kept apart from Malformed because an absent top file is reported without a message,
// while an absent nested one is an error.
enum class LoadResult { Ok, Missing, Malformed };

// Sets `out` only on Ok and `what` only on Malformed; a Missing result leaves both alone, so the
// caller has to word that case itself.
LoadResult LoadJson(std::string_view path, std::shared_ptr<const Json>& out, std::string& what) {
  const std::string file = Resources::FindFile(path, {".json"});
  if (file.empty()) return LoadResult::Missing;
  // Keyed by the file that was found, not the path asked for, so two paths that lead to one file
  // share one parsed document.
  auto& cache = Cache();
  if (auto it = cache.find(file); it != cache.end()) {
    out = it->second;
    return LoadResult::Ok;
  }
  std::string text;
  if (!Resources::LoadText(path, text)) {
    what = "cannot read " + file;
    return LoadResult::Malformed;
  }
  Json parsed;
  try {
    // Comments are accepted in the text, which plain JSON would refuse.
    parsed = Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    // The parser's message says where ("at line 3, column 5: ...") or what did not fit
    // (a number too large for a double).
    what = std::string("not valid JSON: ") + e.what();
    return LoadResult::Malformed;
  }
  if (!parsed.is_object()) {
    what = "the file must hold one node (a JSON object)";
    return LoadResult::Malformed;
  }
  out = std::make_shared<const Json>(std::move(parsed));
  // Reached only by a document that parsed and holds an object; a failed file is not remembered,
  // so the next load tries it again.
  cache.emplace(file, out);
  return LoadResult::Ok;
}

// Keys such as "_todo" are notes for people and skipped by the build. An empty key is no note and
// ends up reported as unknown.
bool IsNote(const std::string& key) { return !key.empty() && key.front() == '_'; }

// No real template nests nearly this deep; a file that does is refused before the
// recursive build could run out of stack.
constexpr int kMaxNodeDepth = 256;

// The node's "name" when it is a text, for messages about a node whose keys are still
// to be checked.
std::string ShownName(const Json& node, const std::string& fallback) {
  auto it = node.find("name");
  return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A field value waiting for the whole tree to exist.
struct PendingField {
  Component* component = nullptr;
  // Points into the registry's entry for the type. Registering that type again empties the entry,
  // so it must not happen between queueing and binding.
  const ComponentType::FieldBinder* binder = nullptr;
  const Json* value = nullptr;
  BindContext context;
  std::string where;  // "node 'a/b', component Glass, key 'moveUpObj'"
};

// Serves one load: the queue, the documents and the path stack gather over the top template and
// all it nests, and nothing resets them for a second run.
class Builder {
 public:
  // Builds the template at path; false with `what` set when malformed, and `missing` set
  // when the top file itself does not exist.
  std::unique_ptr<Node> BuildTemplate(std::string_view path, bool& missing, std::string& what) {
    std::shared_ptr<const Json> doc;
    switch (LoadJson(path, doc, what)) {
      case LoadResult::Missing:
        missing = true;
        return nullptr;
      case LoadResult::Malformed:
        return nullptr;
      case LoadResult::Ok:
        break;
    }
    docs_.push_back(doc);
    stack_.emplace_back(path);
    std::unique_ptr<Node> root = BuildAny(*doc, nullptr, "", what);
    stack_.pop_back();
    if (!root) return nullptr;
    // Runs in queue order. A nested template queues its own fields before the referring node
    // queues its overrides, so where both set a field the override is applied last.
    for (PendingField& f : pending_) {
      std::string err;
      if (!(*f.binder)(*f.component, *f.value, f.context, err)) {
        what = f.where + ": " + err;
        // The tree goes with `root` here, along with the fields already bound; callers get a whole
        // tree or none.
        return nullptr;
      }
    }
    return root;
  }

 private:
  // A node, or a nested template when it has "prefab". `root` is the root of the template
  // being built (null while building that root); `at` names the node for messages.
  std::unique_ptr<Node> BuildAny(const Json& j, Node* root, const std::string& at, std::string& what) {
    if (!j.is_object()) {
      what = "node '" + at + "': expected an object";
      return nullptr;
    }
    // Checked before counting, so 256 levels pass and the 257th is refused. A prefab reference
    // uses two levels, one for the referring node and one for the root of the template it names.
    if (depth_ >= kMaxNodeDepth) {
      what = "node '" + at + "': nodes nested more than " + std::to_string(kMaxNodeDepth) + " deep";
      return nullptr;
    }
    ++depth_;
    std::unique_ptr<Node> node =
        j.contains("prefab") ? BuildNested(j, root, at, what) : BuildPlain(j, root, at, what);
    // Both builders hand failure back as null instead of leaving early past this point, so the
    // count is restored either way.
    --depth_;
    return node;
  }

  // Applies node keys first, then components, then children, whatever the order in the file. Any
  // key outside the known ones fails the build, so a misspelt key is noticed.
  std::unique_ptr<Node> BuildPlain(const Json& j, Node* root, const std::string& parentAt,
                                   std::string& what) {
    std::string name = "Node";
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) {
        what = "node '" + parentAt + "': key 'name': expected a text";
        return nullptr;
      }
      name = it->get<std::string>();
    }
    // Grows the path used in messages: root "Panel" gives "Panel", and its child "Title" gives
    // "Panel/Title".
    const std::string at = Join(parentAt, name, root == nullptr);
    auto node = std::make_unique<Node>(name);
    Node* self = node.get();
    // A node built without a root is the root itself, and the fields below it bind relative to it.
    if (!root) root = self;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "name" || key == "children" || key == "components" || IsNote(key)) continue;
      std::string err;
      if (!ApplyNodeKey(*self, key, *it, err)) {
        what = "node '" + at + "': key '" + key + "': " + err;
        return nullptr;
      }
    }
    if (auto it = j.find("components"); it != j.end()) {
      if (!AddComponents(*self, *it, root, at, what)) return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!AddChildren(*self, *it, root, at, what)) return nullptr;
    }
    return node;
  }

  // Builds the named template whole, then applies this node's keys to the result: those given
  // replace the template's values, those left out keep them. `root` is null when the reference is
  // itself the top node of its file.
  std::unique_ptr<Node> BuildNested(const Json& j, Node* root, const std::string& parentAt,
                                    std::string& what) {
    const Json& p = j["prefab"];
    // The nested tree's name is unknown until it is built, so errors before that show "?" for a
    // node that gives no name of its own.
    const std::string shown = Join(parentAt, ShownName(j, "?"), parentAt.empty());
    if (!p.is_string() || p.get<std::string>().empty()) {
      what = "node '" + shown + "': key 'prefab': expected a template path";
      return nullptr;
    }
    const std::string path = p.get<std::string>();
    // Only templates still being built are on the stack, so using one twice side by side is fine.
    // If a nests b and b nests a, the message ends in "a -> b -> a".
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
      std::string chain;
      for (const std::string& s : stack_) chain += s + " -> ";
      what = "node '" + shown + "': prefab cycle " + chain + path;
      return nullptr;
    }
    std::shared_ptr<const Json> doc;
    std::string inner;
    switch (LoadJson(path, doc, inner)) {
      case LoadResult::Missing:
        what = "node '" + shown + "': prefab '" + path + "' not found";
        return nullptr;
      case LoadResult::Malformed:
        what = "node '" + shown + "': prefab " + path + ": " + inner;
        return nullptr;
      case LoadResult::Ok:
        break;
    }
    docs_.push_back(doc);
    stack_.push_back(path);
    // Starts with no root and an empty path: the nested file binds and reports relative to itself.
    // An error inside reads like "node 'Panel/Slot': prefab ui/slot: node 'Slot': key 'foo':
    // unknown key", outer file first.
    std::unique_ptr<Node> node = BuildAny(*doc, nullptr, "", inner);
    stack_.pop_back();
    if (!node) {
      what = "node '" + shown + "': prefab " + path + ": " + inner;
      return nullptr;
    }
    Node* self = node.get();
    // What this file says about the nested tree binds relative to this file's root.
    Node* ownRoot = root ? root : self;
    // Without a name of its own, the reference goes by the name the nested root already has.
    const std::string at = Join(parentAt, ShownName(j, self->Name()), parentAt.empty());
    // The overriding keys: the root's node keys, component patches and extra children.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "prefab" || key == "children" || key == "components" || IsNote(key)) continue;
      std::string err;
      if (key == "name") {
        if (!it->is_string()) {
          what = "node '" + at + "': key 'name': expected a text";
          return nullptr;
        }
        self->SetName(it->get<std::string>());
        continue;
      }
      if (!ApplyNodeKey(*self, key, *it, err)) {
        what = "node '" + at + "': key '" + key + "': " + err;
        return nullptr;
      }
    }
    if (auto it = j.find("components"); it != j.end()) {
      // These fields get `ownRoot`, not the nested template's root, so an override can refer to
      // nodes of the file it is written in.
      if (!PatchComponents(*self, *it, ownRoot, at, what)) return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
      // Extra children join those the nested template brought; they do not replace them.
      if (!AddChildren(*self, *it, ownRoot, at, what)) return nullptr;
    }
    return node;
  }

  bool AddChildren(Node& n, const Json& list, Node* root, const std::string& at, std::string& what) {
    if (!list.is_array()) {
      what = "node '" + at + "': key 'children': expected a list";
      return false;
    }
    for (const Json& child : list) {
      // Each child is finished before it is attached. If one fails, those already added are freed
      // with their parent as the failure travels up.
      std::unique_ptr<Node> built = BuildAny(child, root, at, what);
      if (!built) return false;
      n.AddChild(std::move(built));
    }
    return true;
  }

  static std::string Join(const std::string& parentAt, const std::string& name, bool isRoot) {
    if (isRoot) return name;
    return parentAt.empty() ? name : parentAt + "/" + name;
  }

  // Shared by plain nodes and prefab overrides, so both accept the same keys. "name" never gets
  // here; the callers handle it.
  static bool ApplyNodeKey(Node& n, const std::string& key, const Json& v, std::string& err) {
    if (key == "active") {
      if (!v.is_boolean()) {
        err = "expected true or false";
        return false;
      }
      n.SetActive(v.get<bool>());
      return true;
    }
    if (key == "pos") {
      // The third slot starts at 0, so a position that gives no z sets it to 0, even over a nested
      // template's own z.
      float f[3] = {0, 0, 0};
      if (!ReadFloats(v, f, 2, 3, err)) return false;
      n.localPosition = {f[0], f[1], f[2]};
      return true;
    }
    if (key == "scale") {
      // Starts at 1, so a scale without a z leaves that axis unscaled instead of flattening it.
      float f[3] = {1, 1, 1};
      if (!ReadFloats(v, f, 2, 3, err)) return false;
      n.localScale = {f[0], f[1], f[2]};
      return true;
    }
    // Four keys share one way of reading; null means the key is none of them and the checks go on.
    Vec2* v2 = key == "size"        ? &n.size
               : key == "pivot"     ? &n.pivot
               : key == "anchorMin" ? &n.anchorMin
               : key == "anchorMax" ? &n.anchorMax
                                    : nullptr;
    if (v2) {
      float f[2] = {0, 0};
      if (!ReadFloats(v, f, 2, 2, err)) return false;
      *v2 = {f[0], f[1]};
      return true;
    }
    if (key == "rot" || key == "alpha") {
      if (!v.is_number()) {
        err = "expected a number";
        return false;
      }
      (key == "rot" ? n.rotation : n.alpha) = v.get<float>();
      return true;
    }
    err = "unknown key";
    return false;
  }

  bool AddComponents(Node& n, const Json& list, Node* root, const std::string& at, std::string& what) {
    return EachComponent(n, list, root, at, what,
                         [&n](const ComponentType& type, const std::string&, std::string&) {
                           return n.AttachComponent(type.create());
                         });
  }

  // Each entry names a component type on the nested root and sets some of its fields.
  bool PatchComponents(Node& n, const Json& list, Node* root, const std::string& at, std::string& what) {
    // Overrides reach only components on the nested root, and an entry for a type it lacks is an
    // error, not a way to add one.
    return EachComponent(
        n, list, root, at, what, [&n](const ComponentType& type, const std::string& here, std::string& err) {
          Component* c = n.FindComponent(type.name);
          if (!c) err = here + ": the prefab's root has no component " + type.name + " to override";
          return c;
        });
  }

  // Reads a "components" list; `target` gives the component each entry's fields go to.
  template <class Target>
  bool EachComponent(Node& n, const Json& list, Node* root, const std::string& at, std::string& what,
                     Target target) {
    if (!list.is_array()) {
      what = "node '" + at + "': key 'components': expected a list";
      return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      // Messages use the index until the type is known, then the type's name.
      const std::string here = "node '" + at + "', components[" + std::to_string(i) + "]";
      const ComponentType* type = TypeOf(entry, here, what);
      if (!type) return false;
      // For a plain node this makes and attaches the component, for an override it looks up the
      // existing one; null stops the list, with `what` already set by the lookup.
      Component* c = target(*type, here, what);
      if (!c) return false;
      if (!QueueFields(*c, *type, entry, root, &n, "node '" + at + "', component " + type->name, what))
        return false;
    }
    return true;
  }

  static const ComponentType* TypeOf(const Json& entry, const std::string& here, std::string& what) {
    if (!entry.is_object()) {
      what = here + ": expected an object";
      return nullptr;
    }
    auto t = entry.find("type");
    if (t == entry.end() || !t->is_string()) {
      what = here + ": key 'type': expected a component type name";
      return nullptr;
    }
    const ComponentType* type = Registry::Get().Find(t->get<std::string>());
    if (!type) {
      what = here + ": key 'type': unknown component type '" + t->get<std::string>() + "'";
      return nullptr;
    }
    return type;
  }

  // Checks the keys now but leaves the values unread: an unknown key fails before any binder has
  // run, a bad value only in the second pass.
  bool QueueFields(Component& c, const ComponentType& type, const Json& entry, Node* root, Node* self,
                   const std::string& where, std::string& what) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || IsNote(key)) continue;
      auto f = type.fields.find(key);
      if (f == type.fields.end()) {
        what = where + ": unknown key '" + key + "'";
        return false;
      }
      // Holds bare pointers to the component, the value and both nodes. They stay good because the
      // tree is not freed before the queue has run or been abandoned.
      pending_.push_back({&c, &f->second, &*it, BindContext{root, self}, where + ", key '" + key + "'"});
    }
    return true;
  }

  std::vector<std::string> stack_;  // template paths being built, for cycle detection
  int depth_ = 0;                   // nodes being built, nested templates included
  // Pending values point into these documents: keep them whatever the cache does.
  std::vector<std::shared_ptr<const Json>> docs_;
  std::vector<PendingField> pending_;
};

}  // namespace

// Gives the tree, or null. On null an empty `error` means there is no such file, while a filled
// one says what is wrong with it; without `error` that message is logged instead.
std::unique_ptr<Node> LoadTemplate(std::string_view path, std::string* error) {
  if (error) error->clear();
  // The parsed documents stay alive through the cache while the pending values point in.
  Builder builder;
  bool missing = false;
  std::string what;
  std::unique_ptr<Node> tree = builder.BuildTemplate(path, missing, what);
  // A missing file leaves here as a null tree, with nothing logged.
  if (tree || missing) return tree;
  const std::string message = "Template " + std::string(path) + ": " + what;
  if (error)
    *error = message;
  else
    Log::Error(message);
  return nullptr;
}

Node* Instantiate(std::string_view path, Node* parent) {
  if (!parent) {
    Scene* scene = Scene::Current();
    if (!scene) {
      Log::Error("Template " + std::string(path) + ": no parent and no scene to build it in");
      return nullptr;
    }
    parent = scene->Root();
  }
  // Built and bound in full before it joins the parent, so a failed template leaves the parent
  // untouched.
  std::unique_ptr<Node> tree = LoadTemplate(path);
  if (!tree) return nullptr;
  return parent->AddChild(std::move(tree));
}

std::unique_ptr<Node> CloneTree(const Node& original) {
  auto copy = std::make_unique<Node>(original.Name());
  // Copies the node's own flag, not whether it shows in the tree: a node hidden only by its parent
  // gives an active copy.
  copy->SetActive(original.ActiveSelf());
  copy->localPosition = original.localPosition;
  copy->size = original.size;
  copy->pivot = original.pivot;
  copy->anchorMin = original.anchorMin;
  copy->anchorMax = original.anchorMax;
  copy->localScale = original.localScale;
  copy->rotation = original.rotation;
  copy->alpha = original.alpha;
  for (const auto& c : original.Components()) {
    // What is queued for destruction still exists until the end of the frame but is not carried
    // into the copy, here or among the children below.
    if (c->IsDestroying()) continue;
    // Null means the component cannot copy itself. The registry then makes a new one of the same
    // type by name, which has none of the original's field values.
    std::unique_ptr<Component> made = c->Clone();
    if (!made) {
      const ComponentType* type = Registry::Get().Find(c->TypeName());
      if (!type) {
        Log::Warning("Clone of " + original.Name() + ": component " + std::string(c->TypeName()) +
                     " is not registered; left out");
        continue;
      }
      Log::Warning("Clone of " + original.Name() + ": component " + type->name +
                   " has no Clone hook; made with its defaults");
      made = type->create();
    }
    // Set here for both ways of making the copy, so a disabled component stays disabled.
    made->enabled = c->enabled;
    copy->AttachComponent(std::move(made));
  }
  for (const auto& ch : original.Children())
    if (!ch->IsDestroying()) copy->AddChild(CloneTree(*ch));
  return copy;
}

Node* Instantiate(const Node& original, Node* parent) {
  if (!parent) {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    parent = scene->Root();
  }
  // The copy is complete before it is attached, so a node can be cloned into itself without the
  // copy being walked as one of its children.
  return parent->AddChild(CloneTree(original));
}

// Looks for the file only; a template that exists may still fail to load.
bool TemplateExists(std::string_view path) { return !Resources::FindFile(path, {".json"}).empty(); }

// Null for a missing file and a malformed one alike, and the reason is dropped. The result is
// shared with the cache and stays valid after the cache is cleared.
std::shared_ptr<const Json> ParsedTemplate(std::string_view path) {
  std::shared_ptr<const Json> json;
  std::string what;
  return LoadJson(path, json, what) == LoadResult::Ok ? json : nullptr;
}

// The next load reads its file again. Documents held elsewhere live on until their holders let go.
void ClearTemplateCache() { Cache().clear(); }

}  // namespace eng
