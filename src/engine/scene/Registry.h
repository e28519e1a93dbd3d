#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Action.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"

namespace eng {

// What a template may say about a component type: how to make one, the fields it binds
// and the handlers buttons may call on it. Each type registers once, next to its class, by an
// `eng::Registrar` under the name its ENG_COMPONENT gives.
struct ComponentType {
  using FieldBinder =
      std::function<bool(Component&, const nlohmann::json&, const BindContext&, std::string&)>;
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldBinder, std::less<>> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> handlers;
  std::map<std::string, std::function<void(Component&, float)>, std::less<>> floatHandlers;
  std::map<std::string, std::function<void(Component&, const std::string&)>, std::less<>> textHandlers;
};

class Registry {
 public:
  static Registry& Get();

  template <class T>
  class Builder {
   public:
    explicit Builder(ComponentType& type) : type_(type) {}
    template <class F>
    Builder& Field(const std::string& key, F T::*member) {
      // The cast is unchecked: c must really be a T, as the components made by this entry's create
      // are. Registering the same key twice keeps the later binder.
      type_.fields[key] = [member](Component& c, const nlohmann::json& v, const BindContext& ctx,
                                   std::string& err) {
        return FieldTraits<F>::Read(v, ctx, static_cast<T&>(c).*member, err);
      };
      return *this;
    }
    Builder& Handler(const std::string& name, void (T::*method)()) {
      type_.handlers[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
      return *this;
    }
    Builder& FloatHandler(const std::string& name, void (T::*method)(float)) {
      type_.floatHandlers[name] = [method](Component& c, float v) { (static_cast<T&>(c).*method)(v); };
      return *this;
    }
    Builder& TextHandler(const std::string& name, void (T::*method)(const std::string&)) {
      type_.textHandlers[name] = [method](Component& c, const std::string& v) {
        (static_cast<T&>(c).*method)(v);
      };
      return *this;
    }

   private:
    // Refers to an entry inside types_. Map entries do not move, so registering other types leaves
    // this reference valid.
    ComponentType& type_;
  };

  // Under T::kTypeName (ENG_COMPONENT). T must be default-constructible; registering a name
  // again replaces it.
  template <class T>
  Builder<T> Register() {
    return Builder<T>(Enter(T::kTypeName, [] { return std::make_unique<T>(); }));
  }

  const ComponentType* Find(std::string_view name) const;

 private:
  // The type's fresh entry; out of line, so each registered type adds only its own bindings.
  ComponentType& Enter(std::string_view name, std::function<std::unique_ptr<Component>()> create);

  std::map<std::string, ComponentType, std::less<>> types_;
};

// Registers T when the program starts: a namespace-scope `const eng::Registrar<T> registrar;`
// in T's source file, with a function adding T's fields and handlers when it has any. Every
// target links those files whole (the engine as a whole archive, the game as an object
// library), so no registrar is left out for want of a caller.
template <class T>
class Registrar {
 public:
  Registrar() { Registry::Get().Register<T>(); }
  template <class Bind>
  explicit Registrar(Bind bind) {
    Registry::Builder<T> type = Registry::Get().Register<T>();
    bind(type);
  }
};

}  // namespace eng
