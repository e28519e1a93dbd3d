#pragma once
#include <map>
#include <string>

#include "app/Singleton.h"

// Sounds and music at the player's stored volumes. Placed in the main scene. The engine's
// two players are the sound player (one-shots on top of each other) and the music player
// (one looping track); their volumes are the live ones that the settings sliders move,
// while the fields here are the remembered ones that decide whether anything starts.
class AudioManager : public Singleton<AudioManager> {
 public:
  ENG_COMPONENT("AudioManager")
  static constexpr const char* STORAGE_SOUND_VOLUME = "setting_sound_volume";
  static constexpr const char* STORAGE_MUSIC_VOLUME = "setting_music_volume";
  // The press of any button, and a pour the board refuses.
  static constexpr const char* kClickSound = "click";
  static constexpr const char* kRefuseSound = "no";

  void Start() override;

  // "tan" plays "Music/tan" once, over whatever is playing.
  void PlaySound(const std::string& name);
  // A full path ("Music/shop"), started from its beginning and looped.
  void PlayMusic(const std::string& name);
  // The players' live volumes; nothing is remembered or stored.
  void ChangeSoundVolume(float value);
  void ChangeMusicVolume(float value);
  float SoundPlayerVolume() const;
  float MusicPlayerVolume() const;
  // Makes the players' live volumes the remembered and stored ones.
  void RefreshSoundAndMusic();

  void Dump(nlohmann::json& out) const override;

  // A volume as the log lines show it: "0.5", "1", "0".
  static std::string VolumeText(float v);

  float soundVolume = 1.0f;
  float musicVolume = 1.0f;
  // Sounds played through here that found their clip, by name ("click": 3), for `dump`.
  std::map<std::string, long> soundCounts;
  // Scene setup: the track the music player starts with the scene, empty for none. It is
  // the player's own start, not `PlayMusic`: it plays (silently at a stored volume of 0),
  // so raising the music slider is heard at once.
  std::string playOnStart;
};
