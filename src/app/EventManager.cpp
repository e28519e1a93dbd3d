/*
 * Keeps a chain of listeners for each event name and calls them when that event is raised. The
 * enum overloads turn the event into its name and forward to the string ones, so both forms reach
 * the same chain. Init has to run before listening or raising, which otherwise log an error and do
 * nothing.
 */
#include "app/EventManager.h"

#include <algorithm>

#include "engine/core/Log.h"

std::string_view EventName(EventEnum event) {
  switch (event) {
    case EventEnum::VideoReady:
      return "VideoReady";
    case EventEnum::VideoNotReady:
      return "VideoNotReady";
    case EventEnum::CoinChange:
      return "CoinChange";
    case EventEnum::SetNotchHeight:
      return "SetNotchHeight";
    case EventEnum::ShopVideoRefresh:
      return "ShopVideoRefresh";
  }
  return "";
}

// A repeated call keeps the listeners already registered.
void EventManager::Init() {
  if (!eventDictionary) eventDictionary.emplace();
}

EventManager* EventManager::Bus(std::string_view operation, std::string_view eventName) {
  EventManager* bus = Existing();
  if (!bus || !bus->eventDictionary) {
    eng::Log::Error("QADEBUG EventManager " + std::string(operation) + " '" + std::string(eventName) +
                    "' before the event bus was set up");
    return nullptr;
  }
  return bus;
}

void EventManager::StartListening(EventEnum event, const EventListener& listener) {
  StartListening(EventName(event), listener);
}

void EventManager::StartListening(std::string_view eventName, const EventListener& listener) {
  EventManager* bus = Bus("StartListening", eventName);
  if (!bus) return;
  auto& table = *bus->eventDictionary;
  auto it = table.find(eventName);
  if (it == table.end()) it = table.emplace(std::string(eventName), Chain{}).first;
  // Duplicates are not filtered: a listener added twice is called twice and must be removed twice.
  it->second.push_back(listener);
}

void EventManager::StopListening(EventEnum event, const EventListener& listener) {
  StopListening(EventName(event), listener);
}

void EventManager::StopListening(std::string_view eventName, const EventListener& listener) {
  // Screens stop listening from their destroy hook, which also runs while the application
  // quits and the bus is gone: quietly nothing to do then.
  EventManager* bus = Existing();
  if (!bus || !bus->eventDictionary) return;
  auto& table = *bus->eventDictionary;
  auto it = table.find(eventName);
  if (it == table.end()) return;
  Chain& chain = it->second;
  // Searches from the back. With a chain A, B, A, stopping A finds the final one and leaves A, B.
  auto last = std::find(chain.rbegin(), chain.rend(), listener);
  // A reverse iterator's base lies one past its element, so it is advanced once first to make the
  // base point at the match.
  if (last != chain.rend()) chain.erase(std::next(last).base());
}

void EventManager::TriggerEvent(EventEnum event) { TriggerEvent(EventName(event)); }

void EventManager::TriggerEvent(EventEnum event, const EventParam& param) {
  TriggerEvent(EventName(event), param);
}

void EventManager::TriggerEvent(std::string_view eventName) {
  EventParam param;
  TriggerEvent(eventName, param);
}

void EventManager::TriggerEvent(std::string_view eventName, const EventParam& param) {
  EventManager* bus = Bus("TriggerEvent", eventName);
  if (!bus) return;
  auto& table = *bus->eventDictionary;
  auto it = table.find(eventName);
  if (it == table.end() || it->second.empty()) return;
  // A copy: listeners that join or leave during this delivery count from the next one, and
  // the chain may be reallocated under us.
  const Chain chain = it->second;
  // The copies share their functions, so a listener removed during delivery still has a live one
  // to call. An event raised by a listener is delivered in full before the next listener here
  // runs.
  for (const EventListener& listener : chain) listener(param);
}
