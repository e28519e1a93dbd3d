#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ads {

// How the desktop's simulated ad network behaves: `--ads latency=1.0,fill=0.9,seed=7`.
struct NetworkSettings {
  // Seconds from a load to its answer; each load varies by up to a tenth either way.
  double latency = 1.0;
  // The share of loads that fill.
  double fill = 1.0;
  // The share of shows that fail.
  double showFail = 0.0;
  uint64_t seed = 1;
  // The main loop waits each frame until every answer that is due has been delivered, so a
  // run with a fixed time step plays out the same every time. On in headless runs.
  bool sync = false;
};

// Reads "key=value" pairs separated by commas (latency, fill, showfail, seed, sync) over
// `inOut`, which keeps the keys not named. On a bad text returns false with an error naming
// the key and leaves `inOut` unchanged.
bool ParseNetworkSettings(std::string_view text, NetworkSettings& inOut, std::string& error);
std::string FormatNetworkSettings(const NetworkSettings& settings);

}  // namespace ads
