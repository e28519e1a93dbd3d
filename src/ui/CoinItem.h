#pragma once
#include <optional>

#include "app/EventManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Text;
}

// A coin counter: its text always shows the player's coins, following "CoinChange".
class CoinItem : public eng::Component {
 public:
  ENG_COMPONENT("CoinItem")
  void Start() override;
  void OnDestroy() override;

  void Refresh();
  void OnCoinChange(const EventParam& param);

  eng::Ref<eng::Text> coinNum;
  std::optional<EventListener> coinChangeListener;
};
