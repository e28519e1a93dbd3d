#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Node.h"

namespace eng {

// Templates (prefabs) and the scene are node trees kept as JSON resources: "Prefabs/Glass"
// is resources/Prefabs/Glass.json. One node:
//   {"name", "active", "pos", "size", "pivot", "anchorMin", "anchorMax", "scale", "rot",
//    "alpha", "components": [{"type": "Glass", field: value, ...}], "children": [...]}
// A child {"prefab": "Prefabs/Element", ...} is that template's tree, with the node keys
// given overriding its root's and "components" entries patching fields of the root's
// component of the same type. Keys starting with "_" are notes and are skipped.
//
// Component fields are bound once the whole tree is built (so a path may name a later
// sibling) and before any created hook runs; node paths are relative to the root of the
// template the field is written in.

// Loads and builds the tree of a template, detached from any scene: its components wake
// when it is added under a node in the scene. nullptr when the path is missing (nothing
// logged; *error stays empty) or malformed: the message "Template <path>: <what was wrong>"
// goes to *error when given (the caller reports it), else it is logged as one error. Either
// way nothing is built.
std::unique_ptr<Node> LoadTemplate(std::string_view path, std::string* error = nullptr);

// Builds the template under parent (appended last) and wakes its components if parent is
// in the scene. A null parent means the current scene's root. nullptr as above; a malformed
// template is logged.
Node* Instantiate(std::string_view path, Node* parent);

// A copy of an existing subtree, detached: names, shown state, rect transforms and
// components. A component is copied by its Clone hook; one without it is made fresh from
// its registered type (its fields at their defaults, with a warning); node and component
// references inside the copy still point where the original's did. Prefer templates.
std::unique_ptr<Node> CloneTree(const Node& original);
// The copy built under parent (appended last), woken if parent is in the scene.
Node* Instantiate(const Node& original, Node* parent);

// A template's parsed file, read once and kept as building keeps it (none when it is missing
// or not valid JSON; building it names the fault): for reading a field before the tree is built.
std::shared_ptr<const nlohmann::json> ParsedTemplate(std::string_view path);

// Whether a template file exists for the path.
bool TemplateExists(std::string_view path);

// Parsed files are kept per file; tests that rewrite a file drop them.
void ClearTemplateCache();

}  // namespace eng
