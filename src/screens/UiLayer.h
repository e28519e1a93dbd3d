#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/EventManager.h"
#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Object.h"
#include "ui/Hud.h"

namespace eng {
class AnimationPlayer;
class Button;
class Image;
class Node;
class Text;
}  // namespace eng

// The HUD over the board, a fixed part of the main scene (template "Prefabs/ui/UiLayer"
// under Canvas/uiLayer): the level number, undo with its count, restart, the extra glass,
// the hint, the level list, the shop, the settings, and the four coin-or-video offers that
// slide out of the undo, restart, add-glass and hint buttons. The puzzle reaches it as the
// Hud that UIManager::uiController holds.
class UiLayer : public Hud {
 public:
  static constexpr const char* kOpenClip = "game_topright_backfive_open";
  static constexpr const char* kCloseClip = "game_topright_backfive_close";
  static constexpr const char* kTishiClip = "game_topright_refresh_tishi";
  static constexpr const char* kLevelPanel = "Prefabs/ui/CheckPoint";
  static constexpr const char* kSettingPanel = "Prefabs/ui/Setup";

  // The four offers, in the order the dump lists them.
  enum class Offer { Back, Refresh, AddGlass, Hint };
  static constexpr int kOfferCount = 4;
  // One turn of the hint button's spinner.
  static constexpr float kSpinSeconds = 0.8f;
  enum class OfferState { Hidden, Shown, Closing };

  ENG_COMPONENT("UiLayer")
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  // --- Calls from the puzzle ---
  void UpdateLevel() override;
  void UpdateAddPlateMask(bool isActive) override;
  void ShowTishi() override;
  void HideTishi() override;
  void ShowBackCount(int left) override;
  void ShowGuidePicture(const std::string& picture) override;
  void HideGuidePicture() override;
  eng::Node* ShopButton() const override { return shopObj.Get(); }
  eng::Node* BackButton() const override;
  eng::Node* RestartButton() const override;
  eng::Node* AddGlassButton() const override;
  void ShowHintState(bool thinking, bool unpaidLeft) override;

  // --- Button handlers ---
  void OnClickBack();
  void OnClickRestart();
  void OnClickVideo();
  void OnClickHint();
  void OnClickLevel();
  void OnClickCharge();
  void OnClickSetting();
  void onClickBackCoinBtn();
  void onClickBackVideoBtn();
  void onClickRefreshCoinBtn();
  void onClickRefreshVideoBtn();
  void onClickAddGlassCoinBtn();
  void onClickAddGlassVideoBtn();
  void onClickHintCoinBtn();
  void onClickHintVideoBtn();

  OfferState StateOf(Offer offer) const;

  // Set in the template.
  eng::Ref<eng::Text> levelTxt;
  eng::Ref<eng::Text> leftNumTxt;
  eng::Ref<eng::Node> backNormal;
  eng::Ref<eng::Node> backVideo;
  eng::Ref<eng::Text> backCoinNumTxt;
  eng::Ref<eng::Text> refreshCoinNumTxt;
  eng::Ref<eng::Text> addGlassCoinNumTxt;
  eng::Ref<eng::Text> hintCoinNumTxt;
  eng::Ref<eng::Node> addPlateObj;
  eng::Ref<eng::Node> addPlateMask;
  eng::Ref<eng::Node> backFiveLayer;
  eng::Ref<eng::Node> refreshLayer;
  eng::Ref<eng::Node> addGlassLayer;
  eng::Ref<eng::Node> hintLayer;
  // The hint button's spinner, and its badge while a hint can be had without paying.
  eng::Ref<eng::Node> hintSpinner;
  eng::Ref<eng::Node> hintFree;
  eng::Ref<eng::AnimationPlayer> m_Animation;
  eng::Ref<eng::Node> tishiEffect;
  eng::Ref<eng::Node> shopObj;
  eng::Ref<eng::Image> guideImg;
  // The buttons the desktop keys U, R, G and H press.
  eng::Ref<eng::Button> backBtn;
  eng::Ref<eng::Button> restartBtn;
  eng::Ref<eng::Button> addGlassBtn;
  eng::Ref<eng::Button> hintBtn;

  std::optional<EventListener> videoReadyListener;
  std::optional<EventListener> videoNotReadyListener;

 private:
  eng::Node* LayerOf(Offer offer) const;
  void ShowOffer(Offer offer);
  void HideOffer(Offer offer);
  void ToggleOffer(Offer offer);
  eng::Routine HideWhenClipEnds(Offer offer);
  // The add-glass and restart videos: a rewarded video where the platform has ads, the reward
  // at once elsewhere.
  void showVideo();
  void showRefreshVideo();
  void GrantAddGlass();
  // The hint video: a rewarded video where the platform has ads, the hint at once elsewhere.
  void showHintVideo();
  static void GrantHint();
  // Hides every offer but `keep`.
  void HideOffersBut(std::optional<Offer> keep);
  // From the win until the win screen has opened the board's and the panel buttons do nothing.
  static bool BoardLocked();
  // A choice of the offer acts: the board is not locked and the offer is shown, not closing.
  bool Takes(Offer offer) const;

  eng::TweenHandle spin_;
  bool closing_[kOfferCount] = {false, false, false, false};
  // A digit's width in the level text's font (DejaVu Sans: 0.64 em), with a little room.
  static constexpr float kDigitEm = 0.66f;
  // The level text's size in the template; a long number gets a smaller one.
  float levelTxtSize_ = 0.0f;
};
