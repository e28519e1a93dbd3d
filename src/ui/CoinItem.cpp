#include "ui/CoinItem.h"

#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "storage/StorageManager.h"

namespace {
const eng::Registrar<CoinItem> registrar([](auto& type) { type.Field("coinNum", &CoinItem::coinNum); });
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

void CoinItem::OnCoinChange(const EventParam& /*param*/) { Refresh(); }

void CoinItem::Refresh() {
  eng::Text* text = coinNum.Get();
  StorageManager* storage = StorageManager::Existing();
  if (!text || !storage) return;
  text->SetText(std::to_string(storage->playerData.coin));
}
