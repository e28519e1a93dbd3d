#pragma once
#include <string>

namespace eng::Audio {

// Two players over SDL2_mixer: the sound player plays one-shots on top of each other (one
// mixer channel each), the music player streams one track. The audio device and the mixer
// library are opened only when something audible is first asked to play (a track held at
// volume 0 starts once its volume is raised); a run without a device
// (headless, or none found) keeps every player's state, so tests and `dump` still see what
// would be heard.
//
// Whether a device may be opened at all; nothing is opened here. Headless runs pass false.
void Setup(bool allowDevice);
// Halts every sound and closes the device at once, without playing out what it has queued.
void Shutdown();
// For the quit of the process: halts every sound and frees every clip but leaves the device
// open, because closing it makes SDL sleep out two device periods (25 ms and more) for
// nothing. True when the device is still open: the caller then quits SDL without its audio
// part and lets the process's end close the device.
bool ReleaseForExit();
bool DeviceOpen();

// The sound player. A path ("Music/tan") resolves to .wav or .ogg; the volume is 0..1 and
// acts on the sounds playing now as on the next ones.
void PlayEffect(const std::string& path);
void SetEffectVolume(float volume);
// Cuts every one-shot still sounding.
void StopEffects();
float EffectVolume();

// The music player: one track, started from its beginning by each PlayMusic, even when it
// is the track already playing.
void PlayMusic(const std::string& path, bool loop);
void StopMusic();
void SetMusicVolume(float volume);
float MusicVolume();
// The music path the player holds and plays; empty when none.
const std::string& CurrentMusic();

// What the players were asked to play and found a clip for, for `dump` and tests.
struct Counters {
  long effectsPlayed = 0;
  long musicStarts = 0;
  std::string lastEffect;
};
const Counters& Played();
// What the device is sounding now: one-shots still playing, and whether the music runs.
// Nothing without a device.
int EffectsPlayingNow();
bool MusicPlayingNow();

}  // namespace eng::Audio
