#include "services/AudioManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"

namespace {
const bool registered = [] {
  eng::Registry::Get().Register<AudioManager>("AudioManager");
  return true;
}();

std::string VolumeText(float v) {
  std::string s = std::to_string(v);
  // "0.500000" → "0.5": the short form, as the log lines are read by people.
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

void AudioManager::Start() {
  soundVolume = eng::Prefs::GetFloat(kSoundVolumeKey, 1.0f);
  musicVolume = eng::Prefs::GetFloat(kMusicVolumeKey, 1.0f);
  soundPlayerVolume = soundVolume;
  musicPlayerVolume = musicVolume;
  eng::Audio::SetMusicVolume(musicPlayerVolume);
}

void AudioManager::PlaySound(const std::string& name) {
  if (soundVolume <= 0) return;
  eng::Audio::PlayEffect("Music/" + name, soundPlayerVolume);
}

void AudioManager::PlayMusic(const std::string& name) {
  if (musicVolume <= 0) return;
  eng::Audio::PlayMusic(name, musicPlayerVolume, true);
}

void AudioManager::ChangeSoundVolume(float value) { soundPlayerVolume = value; }

void AudioManager::ChangeMusicVolume(float value) {
  musicPlayerVolume = value;
  eng::Audio::SetMusicVolume(value);
}

void AudioManager::RefreshSoundAndMusic() {
  if (soundPlayerVolume != soundVolume) {
    soundVolume = soundPlayerVolume;
    eng::Prefs::SetFloat(kSoundVolumeKey, soundVolume);
  }
  eng::Log::Info("MusicPlayer.volume=" + VolumeText(musicPlayerVolume));
  eng::Log::Info("musicVolume=" + VolumeText(musicVolume));
  if (musicPlayerVolume != musicVolume) {
    eng::Log::Info("musicVolume=" + VolumeText(musicVolume));
    musicVolume = musicPlayerVolume;
    eng::Prefs::SetFloat(kMusicVolumeKey, musicVolume);
  }
}

void AudioManager::Dump(nlohmann::json& out) const {
  out["soundVolume"] = soundVolume;
  out["musicVolume"] = musicVolume;
  out["music"] = eng::Audio::CurrentMusic();
}
