#include "screens/UiLayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/input/Keys.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "puzzle/DeadEndNotice.h"
#include "puzzle/GameManager.h"
#include "puzzle/HintGuide.h"
#include "services/AdManager.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<UiLayer> registrar([](auto& type) {
  type.Field("levelTxt", &UiLayer::levelTxt)
      .Field("leftNumTxt", &UiLayer::leftNumTxt)
      .Field("backNormal", &UiLayer::backNormal)
      .Field("backVideo", &UiLayer::backVideo)
      .Field("backCoinNumTxt", &UiLayer::backCoinNumTxt)
      .Field("refreshCoinNumTxt", &UiLayer::refreshCoinNumTxt)
      .Field("addGlassCoinNumTxt", &UiLayer::addGlassCoinNumTxt)
      .Field("hintCoinNumTxt", &UiLayer::hintCoinNumTxt)
      .Field("addPlateObj", &UiLayer::addPlateObj)
      .Field("addPlateMask", &UiLayer::addPlateMask)
      .Field("backFiveLayer", &UiLayer::backFiveLayer)
      .Field("refreshLayer", &UiLayer::refreshLayer)
      .Field("addGlassLayer", &UiLayer::addGlassLayer)
      .Field("hintLayer", &UiLayer::hintLayer)
      .Field("hintSpinner", &UiLayer::hintSpinner)
      .Field("hintFree", &UiLayer::hintFree)
      .Field("m_Animation", &UiLayer::m_Animation)
      .Field("tishiEffect", &UiLayer::tishiEffect)
      .Field("shopObj", &UiLayer::shopObj)
      .Field("guideImg", &UiLayer::guideImg)
      .Field("backBtn", &UiLayer::backBtn)
      .Field("restartBtn", &UiLayer::restartBtn)
      .Field("addGlassBtn", &UiLayer::addGlassBtn)
      .Field("hintBtn", &UiLayer::hintBtn)
      .Handler("OnClickBack", &UiLayer::OnClickBack)
      .Handler("OnClickRestart", &UiLayer::OnClickRestart)
      .Handler("OnClickVideo", &UiLayer::OnClickVideo)
      .Handler("OnClickHint", &UiLayer::OnClickHint)
      .Handler("OnClickLevel", &UiLayer::OnClickLevel)
      .Handler("OnClickCharge", &UiLayer::OnClickCharge)
      .Handler("OnClickSetting", &UiLayer::OnClickSetting)
      .Handler("onClickBackCoinBtn", &UiLayer::onClickBackCoinBtn)
      .Handler("onClickBackVideoBtn", &UiLayer::onClickBackVideoBtn)
      .Handler("onClickRefreshCoinBtn", &UiLayer::onClickRefreshCoinBtn)
      .Handler("onClickRefreshVideoBtn", &UiLayer::onClickRefreshVideoBtn)
      .Handler("onClickAddGlassCoinBtn", &UiLayer::onClickAddGlassCoinBtn)
      .Handler("onClickAddGlassVideoBtn", &UiLayer::onClickAddGlassVideoBtn)
      .Handler("onClickHintCoinBtn", &UiLayer::onClickHintCoinBtn)
      .Handler("onClickHintVideoBtn", &UiLayer::onClickHintVideoBtn)
      .Handler("ShowTishi", &UiLayer::ShowTishi)
      .Handler("HideTishi", &UiLayer::HideTishi);
});

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
  if (eng::Text* t = text.Get()) t->SetText(value);
}

void SetShown(const eng::Ref<eng::Node>& node, bool shown) {
  if (eng::Node* n = node.Get()) n->SetActive(shown);
}

void ShowTip(std::string_view text) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowTip(std::string(text));
}

void OpenPanel(const char* path) {
  if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(path);
}

// What a video choice logs: the video asked for, and its reward earned or not.
struct VideoLines {
  const char* show;
  const char* success;
  const char* fail;
};

// A video choice: the reward at once where the platform has no ads, else a rewarded video
// that grants it only when earned. The reward comes later, maybe after a level change, and
// only while the game still has its manager.
void WithRewardedVideo(const VideoLines& lines, std::function<void()> grant) {
  if (!AdManager::PlatformHasAds()) {
    grant();
    return;
  }
  eng::Log::Info(lines.show);
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  ads->ShowRewardedAd([lines, grant = std::move(grant)](bool rewarded) {
    if (!rewarded) {
      eng::Log::Info(lines.fail);
      return;
    }
    eng::Log::Info(lines.success);
    if (GameManager::Instance()) grant();
  });
}

// Takes the coins as part of the check, so a true result means they are already spent. Callers
// must test everything else first and grant right after. Missing storage is answered with the same
// tip as too few coins.
bool Pay(int coins) {
  StorageManager* storage = StorageManager::Instance();
  if (storage && storage->CostCoin(coins)) return true;
  ShowTip(CommonStr::coinNotEnough);
  return false;
}

constexpr const char* kStateNames[] = {"hidden", "shown", "closing"};
constexpr const char* kOfferNames[] = {"backFiveLayer", "refreshLayer", "addGlassLayer", "hintLayer"};

HintGuide* Hint() {
  GameManager* game = GameManager::Instance();
  return game ? game->Hint() : nullptr;
}
}  // namespace

void UiLayer::Start() {
  SetText(backCoinNumTxt, std::to_string(Common::costNumBack));
  SetText(refreshCoinNumTxt, std::to_string(Common::costNumRefresh));
  SetText(addGlassCoinNumTxt, std::to_string(Common::costNumAddGlass));
  SetText(hintCoinNumTxt, std::to_string(Common::costNumHint));
  videoReadyListener = EventListener([](const EventParam&) { eng::Log::Info("QADEBUG OnVideoReady"); });
  videoNotReadyListener = EventListener([](const EventParam&) {});
  EventManager::StartListening(EventEnum::VideoReady, *videoReadyListener);
  EventManager::StartListening(EventEnum::VideoNotReady, *videoNotReadyListener);
  UpdateLevel();
}

// Each listener is tested before use, so this also works when Start never ran, and the resets make
// a second call do nothing.
void UiLayer::OnDestroy() {
  if (videoReadyListener) EventManager::StopListening(EventEnum::VideoReady, *videoReadyListener);
  if (videoNotReadyListener) EventManager::StopListening(EventEnum::VideoNotReady, *videoNotReadyListener);
  videoReadyListener.reset();
  videoNotReadyListener.reset();
}

// The desktop keys press the buttons a player would tap, so they cost and offer the same, and
// do nothing where a tap could not reach the button (hidden, under an open panel, or under the
// tutorial finger's mask).
void UiLayer::Update(float /*dt*/) {
  const bool u = eng::Keys::Down("u"), r = eng::Keys::Down("r"), g = eng::Keys::Down("g"),
             h = eng::Keys::Down("h");
  if (!u && !r && !g && !h) return;
  UIManager* ui = UIManager::Instance();
  if (ui && !ui->panelDict.empty()) return;
  if (ui && ui->guideMask && ui->guideMask->ActiveSelf()) return;
  auto press = [](const eng::Ref<eng::Button>& ref) {
    eng::Button* button = ref.Get();
    if (button && button->GetNode()->ActiveInHierarchy()) button->Click();
  };
  if (u) press(backBtn);
  if (r) press(restartBtn);
  if (g) press(addGlassBtn);
  if (h) press(hintBtn);
}

// ---------------------------------------------------------------------------------------------
// Calls from the puzzle

// The level number keeps the template's size while it fits its box on one line and gets
// smaller past that (from four digits), so the badge never wraps it.
void UiLayer::UpdateLevel() {
  StorageManager* storage = StorageManager::Instance();
  const int level = storage ? storage->GetCurLevel() : 1;
  const std::string number = std::to_string(level);
  if (eng::Text* t = levelTxt.Get()) {
    // The template's size is captured once, on the first call, because the lines below overwrite
    // t->size. Reading it again later would make a shrunken size the new upper limit, and the text
    // could never grow back.
    if (levelTxtSize_ <= 0.0f) levelTxtSize_ = t->size;
    // With a box 100 wide and a template size of 40, three digits allow 100 / 1.98, floored to 50,
    // so 40 stays. Four digits allow 100 / 2.64, floored to 37, so 37 is used.
    const float fit = t->GetNode()->size.x / (kDigitEm * static_cast<float>(number.size()));
    t->size = std::min(levelTxtSize_, std::floor(fit));
    t->SetText(number);
  }
  // Level 1 goes without this node. Missing storage counts as level 1 and hides it as well.
  SetShown(addPlateObj, level != 1);
}

void UiLayer::UpdateAddPlateMask(bool isActive) { SetShown(addPlateMask, isActive); }

void UiLayer::ShowTishi() {
  SetShown(tishiEffect, true);
  if (eng::AnimationPlayer* anim = m_Animation.Get()) anim->Play(kTishiClip);
}

void UiLayer::HideTishi() {
  SetShown(tishiEffect, false);
  if (eng::AnimationPlayer* anim = m_Animation.Get()) anim->Stop();
}

eng::Node* UiLayer::BackButton() const { return backBtn ? backBtn->GetNode() : nullptr; }

eng::Node* UiLayer::RestartButton() const { return restartBtn ? restartBtn->GetNode() : nullptr; }

eng::Node* UiLayer::AddGlassButton() const { return addGlassBtn ? addGlassBtn->GetNode() : nullptr; }

// The spinner turns only while it is shown; the badge says a hint costs nothing now.
void UiLayer::ShowHintState(bool thinking, bool unpaidLeft) {
  SetShown(hintFree, unpaidLeft && !thinking);
  eng::Node* spinner = hintSpinner.Get();
  if (!spinner) return;
  eng::Scene* scene = spinner->GetScene();
  if (thinking && !spinner->ActiveSelf()) {
    spinner->SetActive(true);
    spinner->rotation = 0.0f;
    if (scene)
      spin_ = scene->Tweens().Play(
          spinner, eng::TweenSpec::Float([spinner] { return spinner->rotation; },
                                         [spinner](float r) { spinner->rotation = r; }, -360.0f, kSpinSeconds)
                       .SetLoops(-1));
  } else if (!thinking && spinner->ActiveSelf()) {
    if (scene && spin_.IsSet()) scene->Tweens().Kill(spin_);
    spin_ = {};
    spinner->SetActive(false);
  }
}

void UiLayer::ShowBackCount(int left) {
  if (eng::Node* badge = backNormal.Get()) badge->SetActive(left > 0);
  if (eng::Text* text = leftNumTxt.Get())
    text->SetText(left > 0 ? std::to_string(left) : std::string("video"));
}

void UiLayer::ShowGuidePicture(const std::string& picture) {
  eng::Image* image = guideImg.Get();
  if (!image) return;
  image->GetNode()->SetActive(true);
  image->SetPicture(picture);
}

void UiLayer::HideGuidePicture() {
  if (eng::Image* image = guideImg.Get()) image->GetNode()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Offers

eng::Node* UiLayer::LayerOf(Offer offer) const {
  switch (offer) {
    case Offer::Back:
      return backFiveLayer.Get();
    case Offer::Refresh:
      return refreshLayer.Get();
    case Offer::AddGlass:
      return addGlassLayer.Get();
    case Offer::Hint:
      return hintLayer.Get();
  }
  return nullptr;
}

// The active flag is tested before closing_, so the closing mark counts only while the layer is
// on. A missing layer reads as hidden.
UiLayer::OfferState UiLayer::StateOf(Offer offer) const {
  const eng::Node* layer = LayerOf(offer);
  if (!layer || !layer->ActiveSelf()) return OfferState::Hidden;
  return closing_[static_cast<int>(offer)] ? OfferState::Closing : OfferState::Shown;
}

void UiLayer::ShowOffer(Offer offer) {
  eng::Node* layer = LayerOf(offer);
  if (!layer || layer->ActiveSelf()) return;
  layer->SetActive(true);
  closing_[static_cast<int>(offer)] = false;
  if (auto* anim = layer->GetComponent<eng::AnimationPlayer>()) anim->Play(kOpenClip);
  // The dead-end notice's card would lie over the offer's.
  if (GameManager* game = GameManager::Instance())
    if (DeadEndNotice* notice = game->DeadEnd()) notice->Dismiss();
  // The card grows from its bottom edge; its top at full size is what the board must clear.
  if (GameManager* game = GameManager::Instance(); game && layer->Parent()) {
    const eng::Node* parent = layer->Parent();
    const eng::Vec2 bottom = parent->WorldToLocal(layer->LocalToWorld({0.0f, 0.0f}));
    const eng::Rect r = layer->LocalRect();
    const float top = bottom.y + r.y + r.h;
    game->MakeBoardRoom(parent->LocalToWorld({bottom.x, top}).y);
  }
}

// The layer counts as shown until its closing clip has stopped.
void UiLayer::HideOffer(Offer offer) {
  eng::Node* layer = LayerOf(offer);
  if (!layer || !layer->ActiveSelf()) return;
  if (auto* anim = layer->GetComponent<eng::AnimationPlayer>()) anim->Play(kCloseClip);
  closing_[static_cast<int>(offer)] = true;
  StartRoutine(HideWhenClipEnds(offer));
  if (GameManager* game = GameManager::Instance()) game->ClearBoardRoom();
}

// A closing offer is not hidden, so a tap during its closing clip goes to HideOffer and does not
// reopen it.
void UiLayer::ToggleOffer(Offer offer) {
  if (StateOf(offer) == OfferState::Hidden)
    ShowOffer(offer);
  else
    HideOffer(offer);
}

void UiLayer::HideOffersBut(std::optional<Offer> keep) {
  for (int i = 0; i < kOfferCount; ++i)
    if (!keep || static_cast<int>(*keep) != i) HideOffer(static_cast<Offer>(i));
}

// Polls once a frame until the layer's player has stopped, then switches the node off and clears
// the closing mark together, which brings StateOf back to Hidden.
eng::Routine UiLayer::HideWhenClipEnds(Offer offer) {
  for (;;) {
    // The wait comes first, so IsPlaying is not asked in the same step that started the clip.
    co_await eng::WaitFrame{};
    // Looked up again after every wait, since the node may have gone in the meantime. A layer
    // without a player is hidden after the first wait.
    eng::Node* layer = LayerOf(offer);
    if (!layer) co_return;
    auto* anim = layer->GetComponent<eng::AnimationPlayer>();
    if (anim && anim->IsPlaying()) continue;
    layer->SetActive(false);
    closing_[static_cast<int>(offer)] = false;
    co_return;
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool UiLayer::BoardLocked() {
  // A missing GameManager counts as locked. That is why handlers that passed this check use
  // GameManager::Instance() without testing it for null.
  GameManager* game = GameManager::Instance();
  return !game || game->IsWinLocked();
}

void UiLayer::OnClickBack() {
  if (BoardLocked()) return;
  HideOffersBut(Offer::Back);
  eng::Log::Info("QADEBUG UiLayer OnClickBack");
  GameManager* game = GameManager::Instance();
  if (game->HasBackNum()) {
    eng::Log::Info("QADEBUG UiLayer OnClickBack 11");
    game->BackPath();
  } else {
    eng::Log::Info("QADEBUG UiLayer OnClickBack 22");
    ToggleOffer(Offer::Back);
  }
}

void UiLayer::OnClickRestart() {
  if (BoardLocked()) return;
  eng::Log::Info("QADEBUG UiLayer OnClickRestart");
  HideOffersBut(Offer::Refresh);
  ToggleOffer(Offer::Refresh);
}

void UiLayer::OnClickVideo() {
  if (BoardLocked()) return;
  HideOffersBut(Offer::AddGlass);
  if (GameManager::Instance()->CanOneGlass()) {
    eng::Log::Info("QADEBUG UiLayer AddOneGlass");
    ToggleOffer(Offer::AddGlass);
  } else {
    HideOffer(Offer::AddGlass);
    ShowTip(CommonStr::alreadyAddGlass);
  }
}

// A hint costs nothing while the level's free one, or one already paid for, is left; then
// the button asks at once. A hint already on its way or on screen is not asked (or paid) for
// again, and a board known to be lost gets no paid hint: the player is told instead.
void UiLayer::OnClickHint() {
  if (BoardLocked()) return;
  HideOffersBut(Offer::Hint);
  eng::Log::Info("QADEBUG UiLayer OnClickHint");
  HintGuide* hint = Hint();
  if (!hint) return;
  if (hint->GetState() != HintGuide::State::Idle) {
    HideOffer(Offer::Hint);
    return;
  }
  if (hint->HasUnpaid()) {
    HideOffer(Offer::Hint);
    hint->Ask();
    return;
  }
  if (hint->BoardKnownUnwinnable()) {
    HideOffer(Offer::Hint);
    ShowTip(DeadEndNotice::kText);
    return;
  }
  ToggleOffer(Offer::Hint);
}

// The panel buttons are locked too: a panel that builds another level before the win screen
// opens would hand that level the win.
void UiLayer::OnClickLevel() {
  if (BoardLocked()) return;
  HideOffersBut(std::nullopt);
  eng::Log::Info("QADEBUG UiLayer OnClickLevel");
  OpenPanel(kLevelPanel);
}

void UiLayer::OnClickCharge() {
  if (BoardLocked()) return;
  eng::Log::Info("QADEBUG UiLayer OnClickCharge");
  OpenPanel(kShopPanel);
}

void UiLayer::OnClickSetting() {
  if (BoardLocked()) return;
  eng::Log::Info("QADEBUG UiLayer OnClickSetting");
  OpenPanel(kSettingPanel);
}

// ---------------------------------------------------------------------------------------------
// The offers' choices. The board lock covers them too: an offer left open when the last pour
// won must not take the win back. A closing offer is still on screen for its clip; its choices
// have acted already (a second tap would pay again for what was given).

bool UiLayer::Takes(Offer offer) const { return !BoardLocked() && StateOf(offer) == OfferState::Shown; }

// The player tapped undo and paid for it: the refill also performs that undo.
void UiLayer::onClickBackCoinBtn() {
  if (!Takes(Offer::Back) || !Pay(Common::costNumBack)) return;
  GameManager* game = GameManager::Instance();
  game->AddBackNum();
  game->BackPath();
  HideOffer(Offer::Back);
}

void UiLayer::onClickBackVideoBtn() {
  if (!Takes(Offer::Back)) return;
  GameManager::Instance()->WatchAddBack();
  // The offer closes as soon as the call returns.
  HideOffer(Offer::Back);
}

void UiLayer::onClickRefreshCoinBtn() {
  if (!Takes(Offer::Refresh) || !Pay(Common::costNumRefresh)) return;
  GameManager::Instance()->Restart();
  HideOffer(Offer::Refresh);
}

void UiLayer::onClickRefreshVideoBtn() {
  if (!Takes(Offer::Refresh)) return;
  showRefreshVideo();
  // Closes whether or not the video ends in a reward. After a failed one the player has to open
  // the offer again.
  HideOffer(Offer::Refresh);
}

void UiLayer::onClickAddGlassCoinBtn() {
  if (!Takes(Offer::AddGlass) || !Pay(Common::costNumAddGlass)) return;
  GrantAddGlass();
  HideOffer(Offer::AddGlass);
}

void UiLayer::onClickAddGlassVideoBtn() {
  if (!Takes(Offer::AddGlass)) return;
  showVideo();
  HideOffer(Offer::AddGlass);
}

void UiLayer::onClickHintCoinBtn() {
  if (!Takes(Offer::Hint) || !Pay(Common::costNumHint)) return;
  GrantHint();
  HideOffer(Offer::Hint);
}

void UiLayer::onClickHintVideoBtn() {
  if (!Takes(Offer::Hint)) return;
  showHintVideo();
  HideOffer(Offer::Hint);
}

// The paid hint is asked for at once; should it not be shown (the board changed before the
// answer, or cannot be won), it waits unpaid for the next tap.
void UiLayer::GrantHint() {
  if (HintGuide* hint = Hint()) {
    hint->AddPaid();
    hint->Ask();
  }
}

void UiLayer::showHintVideo() {
  WithRewardedVideo(
      {"QADEBUG OnClickHint ShowRewardedAd", "QADEBUG UiLayer Hint Success", "QADEBUG UiLayer Hint fail"},
      [] { GrantHint(); });
}

// The one place that gives the glass, shared by the coin choice, platforms without ads and the
// rewarded video. The caller must make sure a GameManager exists.
void UiLayer::GrantAddGlass() {
  GameManager::Instance()->AddOneGlass();
  UpdateAddPlateMask(true);
}

void UiLayer::showVideo() {
  eng::Ref<UiLayer> self(this);
  WithRewardedVideo({"QADEBUG OnClickVideo ShowRewardedAd", "QADEBUG UiLayer AddOneGlass Success",
                     "QADEBUG UiLayer AddOneGlass fail"},
                    [self] {
                      if (UiLayer* hud = self.Get()) hud->GrantAddGlass();
                    });
}

void UiLayer::showRefreshVideo() {
  WithRewardedVideo({"QADEBUG showRefreshVideo ShowRewardedAd", "QADEBUG UiLayer showRefreshVideo Success",
                     "QADEBUG UiLayer showRefreshVideo fail"},
                    [] { GameManager::Instance()->Restart(); });
}

void UiLayer::Dump(nlohmann::json& out) const {
  auto& offers = out["offers"] = nlohmann::json::object();
  for (int i = 0; i < kOfferCount; ++i)
    offers[kOfferNames[i]] = kStateNames[static_cast<int>(StateOf(static_cast<Offer>(i)))];
  auto text = [](const eng::Ref<eng::Text>& t) {
    return t ? nlohmann::json(t->GetText()) : nlohmann::json(nullptr);
  };
  out["levelTxt"] = text(levelTxt);
  out["leftNumTxt"] = text(leftNumTxt);
  out["backCoinNumTxt"] = text(backCoinNumTxt);
  out["refreshCoinNumTxt"] = text(refreshCoinNumTxt);
  out["addGlassCoinNumTxt"] = text(addGlassCoinNumTxt);
  out["hintCoinNumTxt"] = text(hintCoinNumTxt);
  out["hintSpinner"] = hintSpinner && hintSpinner->ActiveSelf();
  out["hintFree"] = hintFree && hintFree->ActiveSelf();
  out["backNormal"] = backNormal && backNormal->ActiveSelf();
  out["addPlateObj"] = addPlateObj && addPlateObj->ActiveSelf();
  out["addPlateMask"] = addPlateMask && addPlateMask->ActiveSelf();
  out["tishiEffect"] = tishiEffect && tishiEffect->ActiveSelf();
  out["guideImg"] = guideImg && guideImg->GetNode()->ActiveSelf() ? nlohmann::json(guideImg->Picture())
                                                                  : nlohmann::json(nullptr);
}
