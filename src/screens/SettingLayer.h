#pragma once
#include "engine/scene/Object.h"
#include "ui/PanelBase.h"

namespace eng {
class Image;
class Node;
class Slider;
}  // namespace eng

// The settings panel: two volume sliders that act on the players at once and are stored
// only when the panel closes through OnClickClose, the vibration switch (stored at each
// tap), the way to the shop and, in debug builds, to the debug panel.
class SettingLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/Setup";
  static constexpr const char* kVibrateOpenPicture = "UIpicture/setup_vibrate_open";
  static constexpr const char* kVibrateClosePicture = "UIpicture/setup_vibrate_close";
  static constexpr const char* kSoundOnPicture = "UIpicture/icon_sound";
  static constexpr const char* kSoundOffPicture = "UIpicture/icon_sound_off";

  ENG_COMPONENT("SettingLayer")
  void Start() override;
  void Dump(nlohmann::json& out) const override;

  void OnSoundChange(float tp);
  void OnMusicChange(float tp);
  void OnClickVirate();
  // Mutes the sound effects (the slider to 0) or brings back the volume they had.
  void OnClickSound();
  void OnClickShop();
  void OnClickDebug();
  void OnClickClose() override;

  eng::Ref<eng::Slider> soundSlider;
  eng::Ref<eng::Slider> musicSlider;
  eng::Ref<eng::Image> virateImg;
  // The mute button's picture: the speaker, or the speaker struck through at volume 0.
  eng::Ref<eng::Image> soundImg;
  eng::Ref<eng::Node> debugObj;

 private:
  void RefreshVirateImage();
  void RefreshSoundImage();
  // The picture the template gave the switch, kept for a missing one.
  std::string templatePicture_;
  float unmutedVolume_ = 0.0f;
};
