#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"

namespace eng {

// Plays named clips on its node (template type "Animation"; fields "clips": the clip names
// it may play, "playOnStart": the clip to start with its first frame, "" for none).
// Stepped by its every-frame hook, so it pauses while its node is hidden.
class AnimationPlayer : public Component {
 public:
  ENG_COMPONENT("Animation")
  void Start() override;
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // Starts the clip from its beginning (restarting it when it plays already). False,
  // with a warning, when the clip is not in `clips` or cannot be loaded.
  bool Play(const std::string& name);
  // Stops every clip where it is (a player runs one clip at a time, so this is all of them):
  // the node keeps the values last set.
  void Stop();
  // The named clip is playing; with no name, any clip is.
  bool IsPlaying(const std::string& name = "") const;
  // Seconds into the playing clip.
  float Time() const { return time_; }

  std::vector<std::string> clips;
  std::string playOnStart;

 private:
  std::shared_ptr<const AnimationClip> playing_;
  std::string playingName_;
  float time_ = 0.0f;
};

}  // namespace eng
