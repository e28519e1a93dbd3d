#pragma once

// Ogg Vorbis files for the music: written by the sound generator with libvorbis, read back
// by the checks.

#include <string>

#include "wav_file.h"

namespace cupful::assetgen {

// Variable bit rate at a quality of 0.4 (about 110 kbit/s for stereo, less for mono):
// clean for synthesised tones at a tenth of the WAV's size.
inline constexpr float kOggQuality = 0.4f;

bool WriteOgg(const std::string& file, const PcmSound& sound, std::string* error = nullptr);
// Decodes a whole file to 16-bit samples; an unreadable file is an error naming why.
bool ReadOgg(const std::string& file, PcmSound& sound, std::string* error = nullptr);

}  // namespace cupful::assetgen
