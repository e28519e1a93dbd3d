/*
 * Maps ad events and formats to fixed lower-case words.
 */
#include "services/ads/AdTypes.h"

namespace ads {

std::string_view AdEventName(AdEvent event) {
  switch (event) {
    case AdEvent::Loaded: return "loaded";
    case AdEvent::FailedToLoad: return "failed to load";
    case AdEvent::Opening: return "opening";
    case AdEvent::Closed: return "closed";
    case AdEvent::FailedToShow: return "failed to show";
    case AdEvent::UserEarnedReward: return "user earned reward";
  }
  // Reached only by a value outside the enumerators, as each of those returns above; with no
  // default case, compilers can warn when a new enumerator is left out.
  return "loaded";
}

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "banner";
}

}  // namespace ads
