#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Singleton.h"

// The names of the events; the text of each is the member's name as spelled.
enum class EventEnum { VideoReady, VideoNotReady, CoinChange, SetNotchHeight, ShopVideoRefresh };

std::string_view EventName(EventEnum event);

// What a listener receives. No event of the game sets paramList; it is there for events
// that some day need to carry values.
struct EventParam {
  std::optional<std::vector<std::any>> paramList;
};

// A listener and its identity: copies of one EventListener are the same listener, so the
// object a screen kept after StartListening is what it passes to StopListening.
class EventListener {
 public:
  EventListener() = default;
  template <class F>
  requires std::is_invocable_v<F&, const EventParam&> &&(!std::is_same_v<std::decay_t<F>, EventListener>)
      EventListener(F&& f)  // NOLINT: implicit so a lambda reads as a listener
      : fn_(std::make_shared<std::function<void(const EventParam&)>>(std::forward<F>(f))) {}

  void operator()(const EventParam& param) const {
    if (fn_ && *fn_) (*fn_)(param);
  }
  explicit operator bool() const { return fn_ && *fn_; }
  friend bool operator==(const EventListener& a, const EventListener& b) { return a.fn_ == b.fn_; }

 private:
  std::shared_ptr<std::function<void(const EventParam&)>> fn_;
};

// The event bus: managers raise named events, screens listen. Delivery is synchronous, in
// the order listeners were added, over the chain as it stood when the event was raised.
// The static operations use the bus made at start-up and never make it themselves.
class EventManager : public Singleton<EventManager> {
 public:
  using Chain = std::vector<EventListener>;

  void Init();

  static void StartListening(EventEnum event, const EventListener& listener);
  static void StartListening(std::string_view eventName, const EventListener& listener);
  // Removes the last occurrence; does nothing while the application quits.
  static void StopListening(EventEnum event, const EventListener& listener);
  static void StopListening(std::string_view eventName, const EventListener& listener);
  static void TriggerEvent(EventEnum event);
  static void TriggerEvent(EventEnum event, const EventParam& param);
  static void TriggerEvent(std::string_view eventName);
  static void TriggerEvent(std::string_view eventName, const EventParam& param);

  // Name → chain. An entry stays once made, even when its chain is empty.
  std::optional<std::map<std::string, Chain, std::less<>>> eventDictionary;

 private:
  static EventManager* Bus(std::string_view operation, std::string_view eventName);
};
