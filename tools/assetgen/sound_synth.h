#pragma once

// The game's sounds, synthesised from the notes and envelopes written here.

#include <string>
#include <vector>

#include "wav_file.h"

namespace cupful::assetgen {

struct SoundAsset {
  std::string path;  // resource path without extension, e.g. "Music/tan"
  PcmSound sound;
  bool loop = false;  // music loops: the last sample runs on into the first
};

inline constexpr int kSampleRate = 44100;
// Peak level every sound is scaled to: a little headroom below full scale.
inline constexpr double kPeakLevel = 0.8;

std::vector<SoundAsset> MakeSounds();

}  // namespace cupful::assetgen
