// The automation command "ads": a tester's handle on the simulated network.
//   ads                      the ad manager's state (as in its dump)
//   ads fail-load [N]        the next N loads fail (default 1)
//   ads fail-show [N]        the next N shows fail (default 1)
//   ads set SETTINGS         latency=...,fill=...,showfail=...,seed=...,sync=... from now on

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Automation.h"
#include "services/AdManager.h"
#include "services/ads/SimulatedSdk.h"

namespace {

nlohmann::ordered_json Fail(const std::string& error) {
  return nlohmann::ordered_json{{"ok", false}, {"error", "ads: " + error}};
}

nlohmann::ordered_json Run(std::string_view args, eng::AutomationHost& /*host*/) {
  AdManager* manager = AdManager::Existing();
  if (!manager) return Fail("no ad manager is running");
  const size_t space = args.find(' ');
  const std::string_view verb = args.substr(0, space);
  std::string_view rest = space == std::string_view::npos ? std::string_view{} : args.substr(space + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  nlohmann::ordered_json answer{{"ok", true}};
  if (verb.empty()) {
    nlohmann::json state;
    manager->Dump(state);
    answer["ads"] = state;
    return answer;
  }
  auto* sim = dynamic_cast<ads::SimulatedSdk*>(manager->sdk.get());
  if (!sim) return Fail("this build's ads SDK is not the simulated network");
  if (verb == "fail-load" || verb == "fail-show") {
    int count = 1;
    if (!rest.empty()) {
      auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
      if (ec != std::errc() || end != rest.data() + rest.size() || count < 0)
        return Fail(std::string(verb) + ": expected N, a whole number from 0 up");
    }
    if (verb == "fail-load")
      sim->Network().FailNextLoads(count);
    else
      sim->Network().FailNextShows(count);
    answer["count"] = count;
    return answer;
  }
  if (verb == "set") {
    ads::NetworkSettings settings = sim->Network().Settings();
    std::string error;
    if (!ads::ParseNetworkSettings(rest, settings, error)) return Fail("set: " + error);
    sim->Network().SetSettings(settings);
    answer["network"] = ads::FormatNetworkSettings(settings);
    return answer;
  }
  return Fail("unknown '" + std::string(verb) + "' (expected nothing, fail-load, fail-show or set)");
}

const bool registered = [] {
  eng::AddAutomationCommand("ads", Run);
  return true;
}();

}  // namespace
