/*
 * Chooses at compile time how a component field of a given type is read from a template's JSON.
 * Each FieldTraits specialization has a static Read that checks the JSON kind, resolves paths and
 * handlers through BindContext where needed, and returns false with a message in err on a
 * mismatch. The specializations assign out only once the whole value has been accepted, so a
 * failed read leaves the field as it was. Lists call back into the Read of their item type, so
 * they can nest.
 */
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace eng {

// What a template's field values are resolved against: node paths are relative to the
// root of the template being built.
struct BindContext {
  // With no root, node paths fail to resolve; a handler without a path can still be found on self.
  Node* root = nullptr;
  // The node the bound component sits on: a handler without a path looks here first.
  Node* self = nullptr;
};

// Resolves "Type.Method" (a component on the bound component's own node, else on the
// template's root) or "path:Type.Method" (path relative to the template's root).
bool ResolveHandler(const nlohmann::json& v, const BindContext& ctx, int kind, Ref<Component>& target,
                    std::string& method, std::string& err);
// The handler table entry for the method, by kind: 0 plain, 1 float, 2 text.
const void* FindHandlerFn(const Component& c, const std::string& method, int kind);

// Left undefined on purpose of overload choice: a field type without a specialization fails to
// compile instead of being skipped at run time.
template <class F, class Enable = void>
struct FieldTraits;

// bool counts as arithmetic in C++, so it is excluded here to keep true and false apart from 1 and
// 0; it has its own specialization.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
  static bool Read(const nlohmann::json& v, const BindContext&, F& out, std::string& err) {
    if (!v.is_number()) {
      err = "expected a number";
      return false;
    }
    if constexpr (std::is_integral_v<F>) {
      // A number written with a fraction is refused even when it is whole: 3.0 is stored as a
      // float, so it does not fit an int field.
      if (!v.is_number_integer()) {
        err = "expected an integer";
        return false;
      }
      if constexpr (std::is_unsigned_v<F>) {
        // The JSON parser stores non-negative integers as unsigned, and is_number_integer is true
        // for both kinds. So 5 passes, while -5 is an integer that is not unsigned and is refused.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
          err = "expected a whole number of 0 or more";
          return false;
        }
      }
    }
    out = v.get<F>();
    return true;
  }
};

// Enumerations are written as their number.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
  static bool Read(const nlohmann::json& v, const BindContext&, F& out, std::string& err) {
    if (!v.is_number_integer()) {
      err = "expected an integer";
      return false;
    }
    out = static_cast<F>(v.get<std::underlying_type_t<F>>());
    return true;
  }
};

template <>
struct FieldTraits<bool> {
  static bool Read(const nlohmann::json& v, const BindContext&, bool& out, std::string& err) {
    if (!v.is_boolean()) {
      err = "expected true or false";
      return false;
    }
    out = v.get<bool>();
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static bool Read(const nlohmann::json& v, const BindContext&, std::string& out, std::string& err) {
    if (!v.is_string()) {
      err = "expected a text";
      return false;
    }
    out = v.get<std::string>();
    return true;
  }
};

bool ReadFloats(const nlohmann::json& v, float* out, size_t minCount, size_t maxCount, std::string& err);

template <>
struct FieldTraits<Vec2> {
  static bool Read(const nlohmann::json& v, const BindContext&, Vec2& out, std::string& err) {
    float f[2] = {out.x, out.y};
    if (!ReadFloats(v, f, 2, 2, err)) return false;
    out = {f[0], f[1]};
    return true;
  }
};

template <>
struct FieldTraits<Vec3> {
  static bool Read(const nlohmann::json& v, const BindContext&, Vec3& out, std::string& err) {
    float f[3] = {out.x, out.y, out.z};
    if (!ReadFloats(v, f, 2, 3, err)) return false;
    // Two numbers are enough and set z to 0, whatever the field held before: [10, 20] over (1, 2,
    // 3) gives (10, 20, 0).
    out = {f[0], f[1], v.size() > 2 ? f[2] : 0.0f};
    return true;
  }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool ReadColor(const nlohmann::json& v, Color& out, std::string& err);

template <>
struct FieldTraits<Color> {
  static bool Read(const nlohmann::json& v, const BindContext&, Color& out, std::string& err) {
    return ReadColor(v, out, err);
  }
};

Node* ResolveNodePath(const nlohmann::json& v, const BindContext& ctx, std::string& err);

template <>
struct FieldTraits<Ref<Node>> {
  static bool Read(const nlohmann::json& v, const BindContext& ctx, Ref<Node>& out, std::string& err) {
    // Null is a valid value that clears the reference, unlike a path that leads nowhere, which is
    // an error.
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    Node* n = ResolveNodePath(v, ctx, err);
    if (!n) return false;
    out = Ref<Node>(n);
    return true;
  }
};

// A component reference: the path of the node that carries it.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Read(const nlohmann::json& v, const BindContext& ctx, Ref<T>& out, std::string& err) {
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    Node* n = ResolveNodePath(v, ctx, err);
    if (!n) return false;
    T* c = n->GetComponent<T>();
    if (!c) {
      // Reading v as a string cannot fail here, because ResolveNodePath has already refused
      // anything else.
      err = "node '" + v.get<std::string>() + "' has no component of the field's type";
      return false;
    }
    out = Ref<T>(c);
    return true;
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Read(const nlohmann::json& v, const BindContext& ctx, std::vector<T>& out, std::string& err) {
    if (!v.is_array()) {
      err = "expected a list";
      return false;
    }
    // Filled aside and moved in at the end, so one bad item does not leave a half-read list. An
    // empty list is accepted and empties the field.
    std::vector<T> items(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      if (!FieldTraits<T>::Read(v[i], ctx, items[i], err)) {
        // Nested readers add their own position: for a list of Vec2, [[1, 2], [3, "x"]] reports
        // "item 1: item 1 is not a number".
        err = "item " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
};

template <class... Args>
struct FieldTraits<BoundHandler<Args...>> {
  static constexpr int Kind() {
    // The empty pack has to be tested first: a fold with && over no arguments is true, so a plain
    // Action would otherwise be taken for kind 1.
    if constexpr (sizeof...(Args) == 0)
      return 0;
    else if constexpr ((std::is_same_v<Args, float> && ...))
      return 1;
    else
      return 2;
  }
  static bool Read(const nlohmann::json& v, const BindContext& ctx, BoundHandler<Args...>& out,
                   std::string& err) {
    Ref<Component> target;
    std::string method;
    if (!ResolveHandler(v, ctx, Kind(), target, method, err)) return false;
    using Fn = std::function<void(Component&, Args...)>;
    // The cast from void is unchecked, so Kind must name the table whose entries are exactly Fn.
    // The pointer is not null, as ResolveHandler has just found the same entry.
    const Fn* fn = static_cast<const Fn*>(FindHandlerFn(*target.Get(), method, Kind()));
    out.target = target;
    // A copy of the function, so calling the handler later needs no registry lookup.
    out.fn = *fn;
    out.name = method;
    return true;
  }
};

}  // namespace eng
