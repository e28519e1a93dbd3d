/*
 * Turns JSON template values into floats, colours, nodes and handler targets for the typed readers
 * of FieldTraits. Failure comes back as false or null together with a message in err, which stays
 * untouched on success. ResolveHandler finds the component first and then asks FindHandlerFn
 * whether its registered type has the method, so a misspelt name fails while binding and not when
 * the handler is called.
 */
#include "engine/scene/FieldTraits.h"

#include <cstdio>

#include "engine/scene/Registry.h"

namespace eng {

// Items are written as they are read, so a failure at item 2 leaves items 0 and 1 in out. Callers
// pass a scratch array of at least maxCount floats.
bool ReadFloats(const nlohmann::json& v, float* out, size_t minCount, size_t maxCount, std::string& err) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    err = "expected a list of " + std::to_string(minCount) +
          (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      err = "item " + std::to_string(i) + " is not a number";
      return false;
    }
    out[i] = v[i].get<float>();
  }
  return true;
}

bool ReadColor(const nlohmann::json& v, Color& out, std::string& err) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length picks the form, since sscanf alone ignores whatever follows the last digits it
    // needs. "#ff8000" has 7 characters: r 255, g 128, b 0, and a stays 255.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) {
      err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
      return false;
    }
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  if (!ReadFloats(v, f, 3, 4, err)) return false;
  out = {f[0], f[1], f[2], v.size() > 3 ? f[3] : 1.0f};
  return true;
}

Node* ResolveNodePath(const nlohmann::json& v, const BindContext& ctx, std::string& err) {
  if (!v.is_string()) {
    err = "expected a node path";
    return nullptr;
  }
  const std::string path = v.get<std::string>();
  Node* n = ctx.root ? ctx.root->Find(path) : nullptr;
  if (!n) err = "no node at path '" + path + "'";
  return n;
}

bool ResolveHandler(const nlohmann::json& v, const BindContext& ctx, int kind, Ref<Component>& target,
                    std::string& method, std::string& err) {
  if (!v.is_string()) {
    err = "expected a handler \"Type.Method\" or \"path:Type.Method\"";
    return false;
  }
  const std::string text = v.get<std::string>();
  std::string path, call = text;
  if (const size_t colon = text.find(':'); colon != std::string::npos) {
    path = text.substr(0, colon);
    call = text.substr(colon + 1);
  }
  // Searched after the colon, so a dot in the path does no harm: "Panel:Glass.OnClick" gives path
  // "Panel", type "Glass", method "OnClick".
  const size_t dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
    err = "handler '" + text + "' is not of the form Type.Method";
    return false;
  }
  const std::string typeName = call.substr(0, dot);
  method = call.substr(dot + 1);
  Node* n = nullptr;
  Component* c = nullptr;
  // The fallback to the root happens when self lacks the component, not when its component lacks
  // the method: that case fails below.
  if (path.empty() && ctx.self) {
    n = ctx.self;
    c = n->FindComponent(typeName);
  }
  if (!c) {
    n = ctx.root ? ctx.root->Find(path) : nullptr;
    if (!n) {
      err = "handler '" + text + "': no node at path '" + path + "'";
      return false;
    }
    c = n->FindComponent(typeName);
  }
  if (!c) {
    err = "handler '" + text + "': node has no component " + typeName;
    return false;
  }
  if (!FindHandlerFn(*c, method, kind)) {
    err = "handler '" + text + "': " + typeName + " has no such handler";
    return false;
  }
  target = Ref<Component>(c);
  return true;
}

// The result points into the registry's own table, and its real type depends on kind, so the
// caller must cast it to the function type of the same kind.
const void* FindHandlerFn(const Component& c, const std::string& method, int kind) {
  const ComponentType* type = Registry::Get().Find(c.TypeName());
  if (!type) return nullptr;
  if (kind == 0) {
    auto it = type->handlers.find(method);
    return it == type->handlers.end() ? nullptr : &it->second;
  }
  if (kind == 1) {
    auto it = type->floatHandlers.find(method);
    return it == type->floatHandlers.end() ? nullptr : &it->second;
  }
  auto it = type->textHandlers.find(method);
  return it == type->textHandlers.end() ? nullptr : &it->second;
}

}  // namespace eng
