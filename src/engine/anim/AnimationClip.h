#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace eng {

class Node;

// What a track animates on its node. Position and scale interpolate linearly between
// keys; the shown state steps (each key holds until the next).
enum class ClipProperty { Position, Scale, Alpha, Active };

struct ClipKey {
  float time = 0.0f;
  float value[3] = {0, 0, 0};
  int count = 1;  // how many of value's numbers the key gave (2 or 3 for vectors)
};

struct ClipTrack {
  std::string path;  // node path from the animated node; "" is the node itself
  ClipProperty property = ClipProperty::Position;
  std::vector<ClipKey> keys;  // by time
};

// A keyframed clip, as in resources/Anim/<name>.json:
//   {"name": "Element_ani", "length": 0.3, "loop": false,
//    "tracks": [{"path": "", "property": "scale", "keys": [[0, [1, 1]], [0.3, [1.2, 1.2]]]}]}
// "property" is "pos", "scale", "alpha" or "active"; vector keys give 2 or 3 numbers.
struct AnimationClip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipTrack> tracks;

  // Sets every track's property at time t (clamped to the keys) on the nodes under root.
  // Tracks whose node is not there are skipped.
  void Sample(Node& root, float t) const;
};

// Reads a clip; false with err naming the key that was wrong.
bool ParseClip(const nlohmann::json& j, AnimationClip& out, std::string& err);

// The clip "Anim/<name>", read once and kept. nullptr when missing (nothing logged) or
// malformed (the error "Clip Anim/<name>: <what>" is logged once per load attempt).
std::shared_ptr<const AnimationClip> LoadClip(std::string_view name);
void ClearClipCache();

}  // namespace eng
