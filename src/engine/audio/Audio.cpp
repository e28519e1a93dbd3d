#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng::Audio {

namespace {

// Channels for overlapping one-shots: a pour's landings and a chime together stay well
// below this; when all are busy the new sound is dropped, never an old one cut.
constexpr int kEffectChannels = 16;
// 512 frames at 44.1 kHz: 12 ms of latency, small enough for taps to feel immediate.
constexpr int kDeviceFrames = 512;

struct Clip {
  std::string file;  // empty: no resource at the path
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
};

struct State {
  bool allowDevice = true;
  bool open = false;
  bool triedOpen = false;
  audio_detail::MixerLibrary mix;
  std::map<std::string, Clip, std::less<>> effects;
  std::map<std::string, Clip, std::less<>> tracks;
  std::set<std::string, std::less<>> reportedMissing;
  float effectVolume = 1.0f;
  float musicVolume = 1.0f;
  std::string currentMusic;
  bool musicLoop = true;
  // The track is held, silent, without a device yet.
  bool musicPending = false;
  Counters played;

  // A process that never shut the players down (a test binary) still hands its clips back,
  // so nothing the mixer decoded outlives the map that holds it.
  ~State();
};

State& S() {
  static State state;
  return state;
}

int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// Opens the device on the first sound; one failure keeps the game silent for the run.
bool EnsureDevice() {
  State& s = S();
  if (s.open) return true;
  if (!s.allowDevice || s.triedOpen) return false;
  s.triedOpen = true;
  if (!s.mix.Load()) {
    Log::Warning(std::string("No sound library, playing silently: ") + SDL_GetError());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
    s.mix.Unload();
    return false;
  }
  // Ogg Vorbis is the only compressed format we ship; the other decoders stay unloaded.
  s.mix.Init(MIX_INIT_OGG);
  if (s.mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kDeviceFrames) != 0) {
    Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
    s.mix.Quit();
    s.mix.Unload();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.mix.AllocateChannels(kEffectChannels);
  s.mix.Volume(-1, ToMixVolume(s.effectVolume));
  s.mix.VolumeMusic(ToMixVolume(s.musicVolume));
  s.open = true;
  return true;
}

// The file behind a path, looked up once; a missing one is logged once.
Clip& Find(std::map<std::string, Clip, std::less<>>& clips, const std::string& path) {
  auto it = clips.find(path);
  if (it != clips.end()) return it->second;
  Clip clip;
  clip.file = Resources::FindFile(path, {".ogg", ".wav"});
  if (clip.file.empty() && S().reportedMissing.insert(path).second)
    Log::Warning("Sound '" + path + "' not found");
  return clips.emplace(path, std::move(clip)).first->second;
}

void FreeClips(State& s) {
  for (auto& [path, clip] : s.effects)
    if (clip.chunk) s.mix.FreeChunk(clip.chunk);
  for (auto& [path, clip] : s.tracks)
    if (clip.music) s.mix.FreeMusic(clip.music);
}

State::~State() {
  if (!open) return;
  mix.HaltChannel(-1);
  mix.HaltMusic();
  FreeClips(*this);
}

}  // namespace

void Setup(bool allowDevice) { S().allowDevice = allowDevice; }

void Shutdown() {
  State& s = S();
  if (s.open) {
    s.mix.HaltChannel(-1);
    s.mix.HaltMusic();
    FreeClips(s);
    s.mix.CloseAudio();
    s.mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.mix.Unload();
  s = State{};
}

bool ReleaseForExit() {
  State& s = S();
  if (!s.open) {
    Shutdown();
    return false;
  }
  // Silence now; the device thread then only mixes nothing until the process ends.
  s.mix.HaltChannel(-1);
  s.mix.HaltMusic();
  FreeClips(s);
  s.effects.clear();
  s.tracks.clear();
  s.currentMusic.clear();
  return true;
}

bool DeviceOpen() { return S().open; }

void PlayEffect(const std::string& path) {
  State& s = S();
  Clip& clip = Find(s.effects, path);
  if (clip.file.empty()) return;
  ++s.played.effectsPlayed;
  s.played.lastEffect = path;
  // Nothing to hear: no reason to open a device for it.
  if (s.effectVolume <= 0.0f && !s.open) return;
  if (!EnsureDevice()) return;
  if (!clip.chunk) {
    clip.chunk = s.mix.LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1);
    if (!clip.chunk) {
      Log::Warning("Sound '" + path + "': " + SDL_GetError());
      clip.file.clear();
      return;
    }
  }
  const int channel = s.mix.PlayChannelTimed(-1, clip.chunk, 0, -1);
  if (channel >= 0) s.mix.Volume(channel, ToMixVolume(s.effectVolume));
}

void SetEffectVolume(float volume) {
  State& s = S();
  s.effectVolume = std::clamp(volume, 0.0f, 1.0f);
  if (s.open) s.mix.Volume(-1, ToMixVolume(s.effectVolume));
}

float EffectVolume() { return S().effectVolume; }

void StopEffects() {
  if (S().open) S().mix.HaltChannel(-1);
}

namespace {

// Starts the held track on the device, opening it if need be.
void StartMusicOnDevice() {
  State& s = S();
  s.musicPending = false;
  if (s.currentMusic.empty() || !EnsureDevice()) return;
  const std::string path = s.currentMusic;
  Clip& clip = Find(s.tracks, path);
  if (!clip.music) {
    clip.music = s.mix.LoadMUS(clip.file.c_str());
    if (!clip.music) {
      Log::Warning("Sound '" + path + "': " + SDL_GetError());
      clip.file.clear();
      StopMusic();
      return;
    }
  }
  s.mix.VolumeMusic(ToMixVolume(s.musicVolume));
  if (s.mix.PlayMusic(clip.music, s.musicLoop ? -1 : 1) != 0)
    Log::Warning("Music '" + path + "': " + SDL_GetError());
}

}  // namespace

void PlayMusic(const std::string& path, bool loop) {
  State& s = S();
  Clip& clip = Find(s.tracks, path);
  // A path without a track leaves the player with no clip: silence, as asked.
  if (clip.file.empty()) {
    StopMusic();
    return;
  }
  ++s.played.musicStarts;
  s.currentMusic = path;
  s.musicLoop = loop;
  // A silent track opens no device: it starts when its volume is raised.
  if (s.musicVolume <= 0.0f && !s.open) {
    s.musicPending = true;
    return;
  }
  StartMusicOnDevice();
}

void StopMusic() {
  State& s = S();
  s.currentMusic.clear();
  s.musicPending = false;
  if (s.open) s.mix.HaltMusic();
}

void SetMusicVolume(float volume) {
  State& s = S();
  s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (s.open)
    s.mix.VolumeMusic(ToMixVolume(s.musicVolume));
  else if (s.musicPending && s.musicVolume > 0.0f)
    StartMusicOnDevice();
}

float MusicVolume() { return S().musicVolume; }

const std::string& CurrentMusic() { return S().currentMusic; }

const Counters& Played() { return S().played; }

int EffectsPlayingNow() { return S().open ? S().mix.Playing(-1) : 0; }

bool MusicPlayingNow() { return S().open && S().mix.PlayingMusic() != 0; }

}  // namespace eng::Audio
