#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace singleton_detail {
// Every manager type adds a way to clear its one-instance state here, so a fresh scene
// (a test, a restart) can start with no manager shut down.
void AddReset(void (*reset)());
void ResetAll();

// "GameManager" for ::GameManager (and for any namespace's GameManager): the type's own
// name, as logs and object names use it.
template <class T>
std::string TypeNameOf() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
  if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}
}  // namespace singleton_detail

// The one-instance base of every manager: `X::Instance()` finds the X of the scene, or creates
// a node "X (Singleton)" holding a new X. Once the application quits, or the instance is
// destroyed, the type hands out nothing any more, so code that runs while quitting must
// tolerate nullptr.
template <class T>
class Singleton : public eng::Component {
 public:
  static T* Instance() {
    if (m_ShuttingDown) {
      eng::Log::Warning("[Singleton] Instance '" + Name() + "' already destroyed. Returning null.");
      return nullptr;
    }
    // Recursive: a manager's created hook may itself ask for its own instance.
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    RegisterReset();
    if (T* existing = m_Instance.Get(); existing && !existing->IsDestroying()) return existing;
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) {
      eng::Log::Error("[Singleton] Instance '" + Name() + "' asked for with no scene loaded.");
      return nullptr;
    }
    if (T* found = scene->FindObjectOfType<T>()) {
      m_Instance = found;
      return found;
    }
    // There is one scene for the whole run, so the new node simply lives under its root.
    eng::Node* node = scene->Root()->CreateChild(Name() + " (Singleton)");
    T* created = node->AddComponent<T>();
    m_Instance = created;
    return created;
  }

  // True once the type stopped handing out its instance.
  static bool IsShuttingDown() { return m_ShuttingDown; }
  // The type's readable name, "GameManager".
  static const std::string& Name() {
    static const std::string name = singleton_detail::TypeNameOf<T>();
    return name;
  }

  // The instance if there is one, without finding or creating it; nullptr once shut down.
  static T* Existing() {
    if (m_ShuttingDown) return nullptr;
    T* existing = m_Instance.Get();
    return existing && !existing->IsDestroying() ? existing : nullptr;
  }

  std::string_view TypeName() const override { return Name(); }

  // Final so no manager can forget to stop handing itself out; managers use the hooks below.
  void OnApplicationQuit() final {
    RegisterReset();
    m_ShuttingDown = true;
    OnManagerQuit();
  }
  void OnDestroy() final {
    RegisterReset();
    m_ShuttingDown = true;
    OnManagerDestroy();
  }

 protected:
  virtual void OnManagerQuit() {}
  virtual void OnManagerDestroy() {}

 private:
  static void RegisterReset() {
    if (m_ResetRegistered) return;
    m_ResetRegistered = true;
    singleton_detail::AddReset([] {
      m_ShuttingDown = false;
      m_Instance.Reset();
    });
  }

  static inline bool m_ShuttingDown = false;
  static inline std::recursive_mutex m_Lock;
  static inline eng::Ref<T> m_Instance;
  static inline bool m_ResetRegistered = false;
};

// Clears every manager type's shut-down flag and remembered instance; for a new scene.
inline void ResetSingletons() { singleton_detail::ResetAll(); }
