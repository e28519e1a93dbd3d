#pragma once
#include <nlohmann/json_fwd.hpp>

#include "app/EventManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

// The free-coins button: a rewarded video pays coins, then the button waits five minutes of
// wall-clock time, showing a countdown. The time of the next allowed video is stored, so the
// wait survives a restart; every such button on screen follows the same stored time.
class ShopVideoCoin : public eng::Component {
 public:
  // The key of the next allowed time: the empty text, as stored files already use it.
  static constexpr const char* STORAGE_CAN_WATCH_COIN_TIME = "";

  ENG_COMPONENT("ShopVideoCoin")
  void Start() override;
  void Update(float) override { Refresh(); }
  void OnDestroy() override;
  void Dump(nlohmann::json& out) const override;

  void OnClick();
  void Refresh();
  void OnShopVideoRefresh(const EventParam& eventParam);

  eng::Ref<eng::Node> enableObj;
  eng::Ref<eng::Node> disableObj;
  eng::Ref<eng::Text> coinTxt;
  eng::Ref<eng::Text> timeTxt;
  int canWatchTime = 0;
  EventListener shopVideoRefreshListener;

 private:
  // Reads the stored time, cutting a wait that reaches further than one wait from now.
  void LoadWatchTime();
  bool listening_ = false;
  // The seconds the countdown shows now.
  int32_t shownLeft_ = -1;
};
