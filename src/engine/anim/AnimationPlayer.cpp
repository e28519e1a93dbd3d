/*
 * Runs one clip at a time on the player's node: Play loads and installs it, Update advances the
 * time and samples the pose, and Stop or the clip's end drops it. A non-null playing_ is what
 * marks the player as busy; playingName_ keeps its last value and means nothing without it.
 */
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {
const Registrar<AnimationPlayer> registrar([](auto& type) {
  type.Field("clips", &AnimationPlayer::clips).Field("playOnStart", &AnimationPlayer::playOnStart);
});
}  // namespace

void AnimationPlayer::Start() {
  // A clip begun before Start ran is kept, not replaced by the default one.
  if (!playOnStart.empty() && !playing_) Play(playOnStart);
}

bool AnimationPlayer::Play(const std::string& name) {
  const std::string where = GetNode() ? GetNode()->Name() : std::string("?");
  if (std::find(clips.begin(), clips.end(), name) == clips.end()) {
    Log::Warning("Animation on " + where + ": no clip '" + name + "'");
    return false;
  }
  std::shared_ptr<const AnimationClip> clip = LoadClip(name);
  if (!clip) {
    Log::Warning("Animation on " + where + ": clip '" + name + "' cannot be loaded");
    return false;
  }
  // Reached only after both checks, so a failed Play leaves the current clip running.
  playing_ = std::move(clip);
  playingName_ = name;
  time_ = 0.0f;
  if (Node* n = GetNode()) playing_->Sample(*n, 0.0f);
  return true;
}

void AnimationPlayer::Stop() {
  playing_.reset();
  time_ = 0.0f;
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
  if (!playing_) return false;
  return name.empty() || playingName_ == name;
}

void AnimationPlayer::Update(float dt) {
  if (!playing_ || !GetNode()) return;
  const std::shared_ptr<const AnimationClip> clip = playing_;
  time_ += dt;
  if (clip->loop && clip->length > 0.0f) {
    // The overshoot is kept so that the loop holds its pace: 0.35 s into a 0.3 s clip becomes 0.05
    // s.
    time_ = std::fmod(time_, clip->length);
  } else if (time_ >= clip->length) {
    // Sampled at the exact length, so the final pose is reached even when the frame overshoots it.
    clip->Sample(*GetNode(), clip->length);
    playing_.reset();
    time_ = 0.0f;
    return;
  }
  clip->Sample(*GetNode(), time_);
  // A clip may hold still for a while and move again: a window must not sleep through it.
  if (Scene* scene = GetNode()->GetScene()) scene->RequestFrame();
}

void AnimationPlayer::Dump(nlohmann::json& out) const {
  out["playing"] = playing_ ? nlohmann::json(playingName_) : nlohmann::json(nullptr);
}

}  // namespace eng
