/*
 * Draws the simulated network's ads into the current scene and reports what happens to them
 * through SimulatedNetwork::Raise. Banners and at most one full-screen ad sit on a shared layer
 * that is made when first needed. Update has to run regularly: it shows and hides banners by their
 * phase, runs the reward countdown and keeps the layer last among its siblings. While a
 * full-screen ad is up it also holds the pointer shield and the key capture, so each path that
 * takes the ad down must release both.
 */
#include "services/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScreenShape.h"
#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/input/Keys.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ads {

namespace {

// The reference may outlive its node, for instance when the scene has gone, and then there is
// nothing to do.
void DestroyNode(const eng::Ref<eng::Node>& ref) {
  eng::Node* node = ref.Get();
  if (!node) return;
  if (eng::Scene* scene = node->GetScene()) scene->Destroy(node);
}

void Stretch(eng::Node& node) {
  node.anchorMin = {0, 0};
  node.anchorMax = {1, 1};
  node.size = {0, 0};
}

// Without its template an ad still covers the screen and can be closed: an ad that cannot
// be dismissed would end the game.
eng::Node* BuildPlainFullScreen(eng::Node* layer, AdFormat format) {
  eng::Node* root = layer->CreateChild(format == AdFormat::Rewarded ? "RewardedVideo" : "Interstitial");
  Stretch(*root);
  root->AddComponent<eng::Image>()->color = {0.17f, 0.23f, 0.4f, 1.0f};
  // ShowFullScreen finds its parts by the paths "card/countdown" and "closeBtn", so the names here
  // must match them. There is no "card/progress/fill" in this plain version, and UpdateCountdown
  // skips the bar when it is absent.
  eng::Node* label = root->CreateChild("card");
  label->size = {560, 200};
  auto* text = label->AddComponent<eng::Text>();
  text->text = "Test ad";
  text->size = 72;
  if (format == AdFormat::Rewarded) {
    eng::Node* countdown = label->CreateChild("countdown");
    countdown->size = {460, 100};
    countdown->localPosition = {0, -120, 0};
    countdown->AddComponent<eng::Text>()->size = 36;
  }
  eng::Node* close = root->CreateChild("closeBtn");
  // Anchor and pivot are both the top right corner, so the offset below puts the button 28 units
  // in from the top and right edges.
  close->anchorMin = close->anchorMax = close->pivot = {1, 1};
  close->localPosition = {-28, -28, 0};
  close->size = {88, 88};
  close->AddComponent<eng::Image>()->color = {1.0f, 0.42f, 0.42f, 1.0f};
  close->AddComponent<eng::Button>();
  return root;
}

}  // namespace

// The shared pointer holds only the overlay's address. Button and key callbacks keep a weak
// pointer to it, so once the overlay is destroyed their lock fails and they do nothing.
AdOverlay::AdOverlay(SimulatedNetwork& network)
    : network_(network), self_(std::make_shared<AdOverlay*>(this)) {}

AdOverlay::~AdOverlay() { Clear(); }

eng::Node* AdOverlay::Layer() {
  // A cached layer that is gone or on its way out is not reused; a new one is made in the scene
  // that is current now.
  if (eng::Node* layer = layer_.Get(); layer && !layer->IsDestroying()) return layer;
  eng::Scene* scene = eng::Scene::Current();
  if (!scene) return nullptr;
  // Under the canvas, so the layer is scaled like the rest of the UI.
  eng::CanvasScaler* canvas = scene->FindObjectOfType<eng::CanvasScaler>();
  eng::Node* parent = canvas ? canvas->GetNode() : scene->Root();
  eng::Node* layer = parent->CreateChild(kLayerName);
  Stretch(*layer);
  layer_ = layer;
  return layer;
}

void AdOverlay::AddBanner(const std::shared_ptr<SimAdState>& state) {
  eng::Node* layer = Layer();
  if (!layer || !state) return;
  eng::Node* node = eng::Instantiate(kBannerTemplate, layer);
  if (!node) {
    eng::Log::Error(std::string("Ads: no banner template ") + kBannerTemplate + "; drawing a plain banner");
    node = layer->CreateChild("Banner");
    node->anchorMin = {0, 0};
    node->anchorMax = {1, 0};
    node->pivot = {0.5f, 0};
    node->AddComponent<eng::Image>()->color = {1.0f, 0.97f, 0.92f, 1.0f};
    node->AddComponent<eng::Text>()->text = "Test ad";
  }
  // Hidden until Update sees the phase Loaded, so a banner still waiting for its load does not
  // show.
  node->SetActive(false);
  std::weak_ptr<AdOverlay*> self = self_;
  // A tap on a banner opens the advertiser's page; on desktop it comes straight back.
  eng::Button* button = node->GetComponent<eng::Button>();
  if (!button) button = node->AddComponent<eng::Button>();
  button->onClick = [self, state] {
    auto alive = self.lock();
    if (!alive) return;
    (*alive)->network_.Raise(state, {AdEvent::Opening});
    (*alive)->network_.Raise(state, {AdEvent::Closed});
  };
  banners_.push_back({state, node});
}

void AdOverlay::RemoveBanner(uint64_t id) {
  auto it = std::find_if(banners_.begin(), banners_.end(),
                         [id](const BannerEntry& b) { return b.state->id == id; });
  // An id without a banner here is ignored.
  if (it == banners_.end()) return;
  DestroyNode(it->node);
  banners_.erase(it);
}

// Returns null only when there is no scene to draw in, as a missing template falls back to the
// plain ad.
eng::Node* AdOverlay::BuildFullScreen(AdFormat format) {
  eng::Node* layer = Layer();
  if (!layer) return nullptr;
  const char* path = format == AdFormat::Rewarded ? kRewardedTemplate : kInterstitialTemplate;
  eng::Node* node = eng::Instantiate(path, layer);
  if (!node) {
    eng::Log::Error(std::string("Ads: no template ") + path + "; drawing a plain ad");
    node = BuildPlainFullScreen(layer, format);
  }
  return node;
}

void AdOverlay::ShowFullScreen(const std::shared_ptr<SimAdState>& state) {
  // One full-screen ad at a time: a request while another is up is dropped with no event raised.
  if (!state || fullScreen_) return;
  eng::Node* node = BuildFullScreen(state->format);
  if (!node) {
    network_.Raise(state, {AdEvent::FailedToShow, "There is no screen to show the ad on"});
    return;
  }
  FullScreen screen;
  screen.state = state;
  screen.node = node;
  if (eng::Node* countdown = node->Find("card/countdown"))
    screen.countdown = countdown->GetComponent<eng::Text>();
  screen.progress = node->Find("card/progress/fill");
  if (eng::Node* close = node->Find("closeBtn")) {
    eng::Button* button = close->GetComponent<eng::Button>();
    if (!button) button = close->AddComponent<eng::Button>();
    std::weak_ptr<AdOverlay*> self = self_;
    button->onClick = [self] {
      if (auto alive = self.lock()) (*alive)->CloseFullScreen();
    };
  }
  state->phase = AdPhase::Showing;
  fullScreen_ = std::move(screen);
  // Panels that poll the pointer (tap outside to close) must not take the ad's taps.
  eng::PointerInput::Get().SetPollShield(node);
  // The keys go to the ad too; the back key dismisses it, as on a phone.
  std::weak_ptr<AdOverlay*> self = self_;
  eng::Keys::SetCapture([self](std::string_view key) {
    auto alive = self.lock();
    if (alive && (key == "escape" || key == "ac back")) (*alive)->CloseFullScreen();
  });
  // No time has passed yet; this call writes the first countdown text and bar width without
  // waiting for the next Update.
  if (state->format == AdFormat::Rewarded) UpdateCountdown(*fullScreen_, 0.0f);
  network_.Raise(state, {AdEvent::Opening});
}

void AdOverlay::CloseFullScreen() {
  if (!fullScreen_) return;
  // The ad is moved out and the member emptied before anything else, so a handler that calls back
  // in finds no open ad and Closed is raised once. The local copy keeps the state alive for that
  // event.
  FullScreen screen = std::move(*fullScreen_);
  fullScreen_.reset();
  eng::Keys::SetCapture({});
  eng::PointerInput::Get().SetPollShield(nullptr);
  DestroyNode(screen.node);
  // Closing early takes this same path: the listener gets Closed, but no UserEarnedReward has come
  // before it.
  screen.state->phase = AdPhase::Shown;
  network_.Raise(screen.state, {AdEvent::Closed});
}

// The silent counterpart of CloseFullScreen: the ad is taken down with no event raised and its
// phase left as it was.
void AdOverlay::RemoveFullScreen(uint64_t id) {
  // The id is compared so that dropping one ad does not take down another that is showing.
  if (!fullScreen_ || fullScreen_->state->id != id) return;
  DestroyNode(fullScreen_->node);
  fullScreen_.reset();
  eng::Keys::SetCapture({});
  eng::PointerInput::Get().SetPollShield(nullptr);
}

void AdOverlay::Clear() {
  for (BannerEntry& b : banners_) DestroyNode(b.node);
  banners_.clear();
  if (fullScreen_) {
    DestroyNode(fullScreen_->node);
    eng::Keys::SetCapture({});
    eng::PointerInput::Get().SetPollShield(nullptr);
  }
  fullScreen_.reset();
  // The layer goes after the ads on it; the next Layer call makes a new one.
  DestroyNode(layer_);
  layer_.Reset();
}

// Takes the elapsed seconds off the countdown and raises the reward once, when it reaches zero;
// the ad then stays up until it is closed.
void AdOverlay::UpdateCountdown(FullScreen& screen, float realSeconds) {
  if (screen.earned) return;
  screen.remaining = std::max(0.0f, screen.remaining - realSeconds);
  // The bar grows as time runs out: with a quarter of kRewardSeconds left it is three quarters of
  // its parent's width.
  if (eng::Node* fill = screen.progress.Get(); fill && fill->Parent())
    fill->size.x = fill->Parent()->RectSize().x * (1.0f - screen.remaining / kRewardSeconds);
  if (screen.remaining <= 0.0f) {
    // Set before the event is raised, so later updates return at the top and the reward cannot be
    // raised twice.
    screen.earned = true;
    if (eng::Text* text = screen.countdown.Get()) text->SetText("Reward earned! Close the ad");
    AdEventArgs reward(AdEvent::UserEarnedReward);
    reward.rewardType = "Reward";
    reward.rewardAmount = 1.0;
    network_.Raise(screen.state, std::move(reward));
    return;
  }
  // Rounded up, so 2.3 seconds left reads "3 s" and the text never shows 0 before the reward.
  const int seconds = static_cast<int>(std::ceil(screen.remaining));
  // The text is set only when the whole second changes, not on every update.
  if (seconds == screen.shownSeconds) return;
  screen.shownSeconds = seconds;
  if (eng::Text* text = screen.countdown.Get()) text->SetText("Reward in " + std::to_string(seconds) + " s");
}

void AdOverlay::Update(float realSeconds) {
  if (fullScreen_ && !fullScreen_->node) {
    // Something else took the ad's node away: treat it as dismissed, so the game hears of it.
    CloseFullScreen();
  }
  if (fullScreen_ && fullScreen_->state->format == AdFormat::Rewarded)
    UpdateCountdown(*fullScreen_, realSeconds);
  if (banners_.empty() && !fullScreen_) return;
  eng::Node* layer = layer_.Get();
  if (!layer) return;
  // Nodes added to the parent later would come after the layer, so it is moved back to the end;
  // with 5 children that is index 4. When it is already there nothing is touched.
  if (eng::Node* parent = layer->Parent();
      parent && layer->SiblingIndex() != static_cast<int>(parent->ChildCount()) - 1)
    layer->SetAsLastSibling();
  const eng::ScreenInfo& screen = layer->GetScene()->Screen();
  const float height =
      ScreenShape::IsPad(screen.width, screen.height) ? kPadBannerHeight : kPhoneBannerHeight;
  for (BannerEntry& b : banners_) {
    eng::Node* node = b.node.Get();
    if (!node) continue;
    // Visibility follows the phase on every update, so a banner that leaves Loaded disappears
    // without a call from outside.
    node->SetActive(b.state->phase == AdPhase::Loaded);
    node->size.y = height;
  }
}

void AdOverlay::Dump(nlohmann::json& out) const {
  std::string banner = "none";
  // With several banners the last one in the list decides the word.
  for (const BannerEntry& b : banners_) banner = b.state->phase == AdPhase::Loaded ? "shown" : "hidden";
  out["banner"] = banner;
  if (!fullScreen_) {
    out["fullScreen"] = "none";
    return;
  }
  out["fullScreen"] = fullScreen_->state->format == AdFormat::Rewarded ? "rewarded" : "interstitial";
  if (fullScreen_->state->format == AdFormat::Rewarded) {
    out["rewardIn"] = fullScreen_->remaining;
    out["earned"] = fullScreen_->earned;
  }
}

}  // namespace ads
