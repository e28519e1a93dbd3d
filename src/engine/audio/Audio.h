#pragma once
#include <string>

namespace eng::Audio {

// Opens the audio device (SDL2_mixer): one player for effects, one for music. Without a
// device everything here stays silent; the failure is logged once. Returns whether sound
// is on.
bool Init();
void Shutdown();
bool Available();

// Sounds by resource path ("Music/tan" → .wav or .ogg), loaded once. Volumes are 0..1.
void PlayEffect(const std::string& path, float volume);
void PlayMusic(const std::string& path, float volume, bool loop);
void StopMusic();
void SetMusicVolume(float volume);
// The music path playing now; empty when none (for `dump` and tests).
const std::string& CurrentMusic();

}  // namespace eng::Audio
