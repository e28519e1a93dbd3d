#pragma once

// 16-bit PCM WAV files: written by the sound generator, read back by the checks.

#include <cstdint>
#include <string>
#include <vector>

namespace cupful::assetgen {

struct PcmSound {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved when channels > 1
};

bool WriteWav(const std::string& file, const PcmSound& sound, std::string* error = nullptr);
// Reads a canonical PCM WAV (16-bit); any other layout is an error naming what was wrong.
bool ReadWav(const std::string& file, PcmSound& sound, std::string* error = nullptr);

}  // namespace cupful::assetgen
