/*
 * Keeps two sets of volumes in step: the engine players' live ones and the remembered ones kept in
 * the preferences. Start loads the stored values and pushes them into the players. After that the
 * Change methods touch only the players, so RefreshSoundAndMusic has to follow before a change
 * counts as remembered. Until it does, PlaySound and PlayMusic still decide by the old fields.
 */
#include "services/AudioManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"

namespace {
const eng::Registrar<AudioManager> registrar([](auto& type) {
  type.Field("playOnStart", &AudioManager::playOnStart);
});
}  // namespace

std::string AudioManager::VolumeText(float v) {
  // std::to_string always writes six decimals, so there is a point in the text and trimming zeros
  // cannot eat into the whole part: 10 gives "10.000000", not "1".
  std::string s = std::to_string(v);
  // "0.500000" → "0.5": the short form, as the log lines are read by people.
  s.erase(s.find_last_not_of('0') + 1);
  // A whole volume is "1." by now, and 0 is "0."; dropping the point leaves "1" and "0".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void AudioManager::Start() {
  soundVolume = eng::Prefs::GetFloat(STORAGE_SOUND_VOLUME, 1.0f);
  musicVolume = eng::Prefs::GetFloat(STORAGE_MUSIC_VOLUME, 1.0f);
  eng::Audio::SetEffectVolume(soundVolume);
  eng::Audio::SetMusicVolume(musicVolume);
  if (!playOnStart.empty()) eng::Audio::PlayMusic(playOnStart, true);
}

void AudioManager::PlaySound(const std::string& name) {
  if (soundVolume <= 0) return;
  // The engine's counter before and after the call tells whether the effect really played, so a
  // name without a clip adds nothing to soundCounts.
  const long before = eng::Audio::Played().effectsPlayed;
  eng::Audio::PlayEffect("Music/" + name);
  if (eng::Audio::Played().effectsPlayed != before) ++soundCounts[name];
}

void AudioManager::PlayMusic(const std::string& name) {
  if (musicVolume <= 0) return;
  eng::Audio::PlayMusic(name, true);
}

void AudioManager::ChangeSoundVolume(float value) { eng::Audio::SetEffectVolume(value); }

void AudioManager::ChangeMusicVolume(float value) { eng::Audio::SetMusicVolume(value); }

float AudioManager::SoundPlayerVolume() const { return eng::Audio::EffectVolume(); }

float AudioManager::MusicPlayerVolume() const { return eng::Audio::MusicVolume(); }

void AudioManager::RefreshSoundAndMusic() {
  const float soundPlayer = SoundPlayerVolume();
  const float musicPlayer = MusicPlayerVolume();
  // Writes only on a difference, so an untouched slider causes no preference write.
  if (soundPlayer != soundVolume) {
    soundVolume = soundPlayer;
    eng::Prefs::SetFloat(STORAGE_SOUND_VOLUME, soundVolume);
  }
  eng::Log::Info("MusicPlayer.volume=" + VolumeText(musicPlayer));
  eng::Log::Info("musicVolume=" + VolumeText(musicVolume));
  if (musicPlayer != musicVolume) {
    // Logged before the assignment, so this line still shows the old volume.
    eng::Log::Info("musicVolume=" + VolumeText(musicVolume));
    musicVolume = musicPlayer;
    eng::Prefs::SetFloat(STORAGE_MUSIC_VOLUME, musicVolume);
  }
}

void AudioManager::Dump(nlohmann::json& out) const {
  const eng::Audio::Counters& played = eng::Audio::Played();
  out["soundVolume"] = soundVolume;
  out["musicVolume"] = musicVolume;
  out["soundPlayerVolume"] = SoundPlayerVolume();
  out["musicPlayerVolume"] = MusicPlayerVolume();
  out["music"] = eng::Audio::CurrentMusic();
  out["soundsPlayed"] = played.effectsPlayed;
  out["lastSound"] = played.lastEffect;
  out["soundCounts"] = soundCounts;
  out["musicStarts"] = played.musicStarts;
  out["device"] = eng::Audio::DeviceOpen();
}
