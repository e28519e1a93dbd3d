/*
 * Shows the stored coin total and lets it climb while a coin pay-out runs. A CoinChange event
 * either shows the new total at once or, during a pay-out, starts counting, which Update carries
 * on from EffectManager's landed share. The pay-out must therefore have begun before the event
 * arrives, or the number jumps straight to the total.
 */
#include "ui/CoinItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "storage/StorageManager.h"
#include "ui/EffectManager.h"

namespace {
const eng::Registrar<CoinItem> registrar([](auto& type) { type.Field("coinNum", &CoinItem::coinNum); });

const EffectManager* PayingOut() {
  const EffectManager* effects = EffectManager::Existing();
  return effects && effects->IsPayingOut() ? effects : nullptr;
}
}  // namespace

void CoinItem::Start() {
  coinChangeListener = EventListener([this](const EventParam& param) { OnCoinChange(param); });
  EventManager::StartListening(EventEnum::CoinChange, *coinChangeListener);
  Refresh();
}

void CoinItem::OnDestroy() {
  if (!coinChangeListener) return;
  EventManager::StopListening(EventEnum::CoinChange, *coinChangeListener);
  coinChangeListener.reset();
}

void CoinItem::OnCoinChange(const EventParam& /*param*/) {
  // Coins that are about to fly in (or are flying) are counted as they land.
  if (PayingOut() && coinNum.Get()) {
    // A second change during the same count keeps the first starting number; only the target, read
    // from storage in Update, moves.
    if (!counting_) countFrom_ = shown_;
    counting_ = true;
    return;
  }
  Refresh();
}

void CoinItem::Update(float /*dt*/) {
  if (!counting_) return;
  const StorageManager* storage = StorageManager::Existing();
  const EffectManager* effects = PayingOut();
  // Once the pay-out is over, Refresh shows the exact total, even if some coins never landed.
  if (!storage || !effects) {
    counting_ = false;
    Refresh();
    return;
  }
  const int64_t target = storage->playerData.coin;
  const double share = std::clamp(static_cast<double>(effects->LandedShare()), 0.0, 1.0);
  // From 100 to 200 with a share of 0.3, this shows 130.
  Show(countFrom_ + std::llround(static_cast<double>(target - countFrom_) * share));
}

void CoinItem::Refresh() {
  counting_ = false;
  const StorageManager* storage = StorageManager::Existing();
  if (!storage) return;
  Show(storage->playerData.coin);
}

void CoinItem::Show(int64_t coins) {
  eng::Text* text = coinNum.Get();
  if (!text) return;
  // The fullSize_ test lets the first call through even for 0 coins, so the template's font size
  // is recorded before anything shrinks it.
  if (coins == shown_ && !text->GetText().empty() && fullSize_ > 0.0f) return;
  shown_ = coins;
  if (fullSize_ <= 0.0f) fullSize_ = text->size;
  const std::string number = std::to_string(coins);
  // Five digits in a box 150 wide give 150 / 3.6, floored to 41; a full size of 36 would stay 36.
  const float fit = text->GetNode()->size.x / (kDigitEm * static_cast<float>(number.size()));
  text->size = std::min(fullSize_, std::floor(fit));
  text->SetText(number);
}

void CoinItem::Dump(nlohmann::json& out) const {
  out["shown"] = shown_;
  out["counting"] = counting_;
}
