#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng::Audio {

namespace {

struct State {
  bool open = false;
  bool triedOpen = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;
  std::map<std::string, Mix_Music*, std::less<>> music;
  std::set<std::string, std::less<>> missing;
  std::string currentMusic;
};

State& S() {
  static State state;
  return state;
}

int ToMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

std::string FindSound(const std::string& path) {
  std::string file = Resources::FindFile(path, {".wav", ".ogg"});
  if (file.empty() && S().missing.insert(path).second) Log::Warning("Sound '" + path + "' not found");
  return file;
}

}  // namespace

bool Init() {
  State& s = S();
  if (s.open) return true;
  if (s.triedOpen) return false;
  s.triedOpen = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
    Log::Warning(std::string("No audio device, playing silently: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(16);
  s.open = true;
  return true;
}

void Shutdown() {
  State& s = S();
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [p, c] : s.chunks)
      if (c) Mix_FreeChunk(c);
    for (auto& [p, m] : s.music)
      if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s = State{};
}

bool Available() { return S().open; }

void PlayEffect(const std::string& path, float volume) {
  State& s = S();
  if (!s.open) return;
  auto it = s.chunks.find(path);
  if (it == s.chunks.end()) {
    const std::string file = FindSound(path);
    Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
    if (!file.empty() && !chunk) Log::Warning("Sound '" + path + "': " + Mix_GetError());
    it = s.chunks.emplace(path, chunk).first;
  }
  if (!it->second) return;
  const int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

void PlayMusic(const std::string& path, float volume, bool loop) {
  State& s = S();
  if (!s.open) return;
  auto it = s.music.find(path);
  if (it == s.music.end()) {
    const std::string file = FindSound(path);
    Mix_Music* m = file.empty() ? nullptr : Mix_LoadMUS(file.c_str());
    if (!file.empty() && !m) Log::Warning("Sound '" + path + "': " + Mix_GetError());
    it = s.music.emplace(path, m).first;
  }
  if (!it->second) return;
  Mix_VolumeMusic(ToMixVolume(volume));
  if (Mix_PlayMusic(it->second, loop ? -1 : 1) == 0) s.currentMusic = path;
}

void StopMusic() {
  State& s = S();
  s.currentMusic.clear();
  if (s.open) Mix_HaltMusic();
}

void SetMusicVolume(float volume) {
  if (S().open) Mix_VolumeMusic(ToMixVolume(volume));
}

const std::string& CurrentMusic() { return S().currentMusic; }

}  // namespace eng::Audio
