/*
 * Holds text messages in a queue until the scene asks for them, then hands them to the matching
 * components. Send only appends; Deliver takes the whole batch, finds the node by name and calls
 * the text handler registered for each component's type. The state is global to the process and
 * has no lock, so calls must stay on one thread.
 */
#include "engine/scene/NativeMessages.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng::NativeMessages {

namespace {

struct Message {
  std::string objectName;
  std::string method;
  std::string text;
};

std::vector<Message> g_queue;
// The batch being delivered, kept apart so that a Send from a handler cannot reallocate the vector
// Deliver is walking. For the same reason a handler must not call Deliver.
std::vector<Message> g_delivering;
std::string g_defaultTarget;

// Depth first, parents before children, so the first match in tree order wins when names repeat. A
// node being destroyed is passed over, but its children are still searched.
Node* FindByName(Node* node, const std::string& name) {
  if (node->Name() == name && !node->IsDestroying()) return node;
  for (const auto& child : node->Children())
    if (Node* found = FindByName(child.get(), name)) return found;
  return nullptr;
}

}  // namespace

void Send(std::string objectName, std::string method, std::string text) {
  g_queue.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void Deliver(Scene& scene) {
  if (g_queue.empty()) return;
  // Handlers may send more messages: those wait for the next frame.
  g_delivering.swap(g_queue);
  g_queue.clear();
  for (const Message& m : g_delivering) {
    // Looked up for every message, since the handler of an earlier one may have changed the tree.
    Node* node = FindByName(scene.Root(), m.objectName);
    if (!node) {
      Log::Error("Native message " + m.method + ": no object '" + m.objectName + "'");
      continue;
    }
    bool handled = false;
    // A snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> components;
    for (const auto& c : node->Components()) components.emplace_back(c.get());
    for (Ref<Component>& ref : components) {
      Component* c = ref.Get();
      if (!c || c->IsDestroying()) continue;
      const ComponentType* type = Registry::Get().Find(c->TypeName());
      if (!type) continue;
      const auto handler = type->textHandlers.find(m.method);
      if (handler == type->textHandlers.end()) continue;
      handler->second(*c, m.text);
      // No break here: further components on the node with the same method also get the message.
      handled = true;
    }
    if (!handled)
      Log::Error("Native message " + m.method + ": object '" + m.objectName + "' has no such method");
  }
  g_delivering.clear();
}

size_t Pending() { return g_queue.size(); }
void Clear() { g_queue.clear(); }

// Only stored here: Send and Deliver do not replace an empty object name with it.
void SetDefaultTarget(std::string objectName) { g_defaultTarget = std::move(objectName); }
const std::string& DefaultTarget() { return g_defaultTarget; }

}  // namespace eng::NativeMessages
