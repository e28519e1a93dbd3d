// Animation clips: any text either reads as a clip or is refused with a message; a clip that
// reads can be sampled at any time on a node tree, with or without the nodes it names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "engine/anim/AnimationClip.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false, true);
  if (j.is_discarded()) return 0;
  eng::AnimationClip clip;
  std::string error;
  if (!eng::ParseClip(j, clip, error)) {
    FuzzCheck(!error.empty(), "a refused clip names its fault");
    return 0;
  }
  eng::Node root("root");
  root.CreateChild("a")->CreateChild("b");
  root.CreateChild("child");
  for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, clip.length + 1.0f}) clip.Sample(root, t);
  return 0;
}
