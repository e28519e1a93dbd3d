#pragma once
#include <cstdint>
#include <optional>

#include "app/EventManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Text;
}

// A coin counter: its text shows the player's coins, following "CoinChange". While flying
// coins pay out, it counts up from what it showed to the new total as they land, so the
// number grows where the coins arrive. A long number takes a smaller font, so that it stays
// inside the counter's box.
class CoinItem : public eng::Component {
 public:
  ENG_COMPONENT("CoinItem")
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  void Refresh();
  void OnCoinChange(const EventParam& param);

  eng::Ref<eng::Text> coinNum;
  std::optional<EventListener> coinChangeListener;

 private:
  // A digit's advance in the bold font, in ems: the text's size is chosen so the digits fit.
  static constexpr float kDigitEm = 0.72f;

  void Show(int64_t coins);

  bool counting_ = false;
  int64_t shown_ = 0;
  int64_t countFrom_ = 0;
  float fullSize_ = 0.0f;
};
