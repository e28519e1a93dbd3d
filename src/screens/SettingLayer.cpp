#include "screens/SettingLayer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "app/Common.h"
#include "services/AudioManager.h"
#include "services/VirateManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<SettingLayer> registrar([](auto& type) {
  type.Field("soundSlider", &SettingLayer::soundSlider)
      .Field("musicSlider", &SettingLayer::musicSlider)
      .Field("virateImg", &SettingLayer::virateImg)
      .Field("debugObj", &SettingLayer::debugObj)
      .Field("soundImg", &SettingLayer::soundImg)
      .FloatHandler("OnSoundChange", &SettingLayer::OnSoundChange)
      .FloatHandler("OnMusicChange", &SettingLayer::OnMusicChange)
      .Handler("OnClickVirate", &SettingLayer::OnClickVirate)
      .Handler("OnClickSound", &SettingLayer::OnClickSound)
      .Handler("OnClickShop", &SettingLayer::OnClickShop)
      .Handler("OnClickDebug", &SettingLayer::OnClickDebug)
      .Handler("OnClickClose", &SettingLayer::OnClickClose);
});

constexpr const char* kShopPanel = "Prefabs/ui/ShopLayer";
constexpr const char* kDebugPanel = "Prefabs/ui/DebugLayer";
}  // namespace

void SettingLayer::Start() {
  if (eng::Image* img = virateImg.Get()) templatePicture_ = img->Picture();
  if (AudioManager* audio = AudioManager::Instance()) {
    // Through the change handlers, as a slider moved to the stored value. A slider already
    // at that value calls no handler, yet the player may still sound a volume left unstored
    // by the shop button: the players are set too, so they sound what the sliders show.
    if (eng::Slider* s = soundSlider.Get()) s->SetValue(audio->soundVolume);
    if (eng::Slider* s = musicSlider.Get()) s->SetValue(audio->musicVolume);
    audio->ChangeSoundVolume(audio->soundVolume);
    audio->ChangeMusicVolume(audio->musicVolume);
  }
  RefreshVirateImage();
  RefreshSoundImage();
  if (eng::Node* debug = debugObj.Get()) debug->SetActive(Common::isDebug);
}

void SettingLayer::OnSoundChange(float) {
  const eng::Slider* slider = soundSlider.Get();
  if (!slider) return;
  eng::Log::Info("sound=" + AudioManager::VolumeText(slider->Value()));
  if (AudioManager* audio = AudioManager::Instance()) audio->ChangeSoundVolume(slider->Value());
  RefreshSoundImage();
}

// The speaker beside the sound slider mutes and unmutes: it moves the slider to 0 and back
// to where it was (full when it was already at 0 when the panel opened), so the slider, the
// live volume and what is stored at closing always agree.
void SettingLayer::OnClickSound() {
  eng::Slider* slider = soundSlider.Get();
  if (!slider) return;
  if (slider->Value() > 0.0f) {
    unmutedVolume_ = slider->Value();
    slider->SetValue(0.0f);
  } else {
    slider->SetValue(unmutedVolume_ > 0.0f ? unmutedVolume_ : 1.0f);
  }
}

void SettingLayer::RefreshSoundImage() {
  eng::Image* img = soundImg.Get();
  const eng::Slider* slider = soundSlider.Get();
  if (!img || !slider) return;
  img->SetPicture(slider->Value() > 0.0f ? kSoundOnPicture : kSoundOffPicture);
}

void SettingLayer::OnMusicChange(float) {
  const eng::Slider* slider = musicSlider.Get();
  if (!slider) return;
  eng::Log::Info("music=" + AudioManager::VolumeText(slider->Value()));
  if (AudioManager* audio = AudioManager::Instance()) audio->ChangeMusicVolume(slider->Value());
}

void SettingLayer::RefreshVirateImage() {
  eng::Image* img = virateImg.Get();
  VirateManager* virate = VirateManager::Instance();
  // Without a vibration manager there is no state to show, so the template's picture stays.
  if (!img || !virate) return;
  const std::string path = virate->IsEnable() ? kVibrateOpenPicture : kVibrateClosePicture;
  // An empty result from FindFile means there is no such .png, and the template's picture is shown
  // instead. The check is made at each refresh, so the on and off pictures fall back
  // independently: one may be missing while the other is used.
  img->SetPicture(eng::Resources::FindFile(path, {".png"}).empty() ? templatePicture_ : path);
}

void SettingLayer::OnClickVirate() {
  // The state flips first, so that the refresh below picks the picture of the new state.
  if (VirateManager* virate = VirateManager::Instance()) virate->ChangeEnable();
  RefreshVirateImage();
}

void SettingLayer::OnClickShop() {
  // Calls Close and not OnClickClose, so RefreshSoundAndMusic does not run and a volume just moved
  // stays unstored. Start allows for this by setting the players again when the panel is next
  // opened.
  Close();
  if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kShopPanel, {});
}

void SettingLayer::OnClickDebug() {
  eng::Log::Info("QADEBUG UiLayer OnClickDebug");
  // Opened before this one closes, so the mask stays up between the two.
  if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kDebugPanel, {});
  // Like the shop button, this leaves without RefreshSoundAndMusic.
  Close();
}

void SettingLayer::OnClickClose() {
  if (AudioManager* audio = AudioManager::Instance()) audio->RefreshSoundAndMusic();
  Close();
}

void SettingLayer::Dump(nlohmann::json& out) const {
  PanelBase::Dump(out);
  if (const eng::Slider* s = soundSlider.Get()) out["sound"] = s->Value();
  if (const eng::Slider* s = musicSlider.Get()) out["music"] = s->Value();
  if (const VirateManager* virate = VirateManager::Existing()) out["vibration"] = virate->IsEnable();
  if (const eng::Image* img = virateImg.Get()) out["viratePicture"] = img->Picture();
  if (const eng::Image* img = soundImg.Get()) out["soundPicture"] = img->Picture();
  if (const eng::Node* debug = debugObj.Get()) out["debugButton"] = debug->ActiveSelf();
}
