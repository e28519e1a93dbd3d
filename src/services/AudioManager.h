#pragma once
#include <string>

#include "app/Singleton.h"

// Sounds and music by the player's stored volumes. Placed in the main scene. The engine's
// two players are the effect and the music channel; their live volumes are held here
// because the sliders move them before the settings panel stores them.
class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr const char* kSoundVolumeKey = "setting_sound_volume";
  static constexpr const char* kMusicVolumeKey = "setting_music_volume";

  void Start() override;

  // "tan" plays "Music/tan" once, over whatever is playing.
  void PlaySound(const std::string& name);
  // A full path ("Music/shop"), started from its beginning.
  void PlayMusic(const std::string& name);
  void ChangeSoundVolume(float value);
  void ChangeMusicVolume(float value);
  // Makes the players' live volumes the remembered and stored ones.
  void RefreshSoundAndMusic();

  void Dump(nlohmann::json& out) const override;

  float soundVolume = 1.0f;
  float musicVolume = 1.0f;
  // The live volumes of the sound player and the music player.
  float soundPlayerVolume = 1.0f;
  float musicPlayerVolume = 1.0f;
};
