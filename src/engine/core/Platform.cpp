/*
 * Tells which platform the binary was built for, converts platforms to and from their names, and
 * holds the platform the game acts as. That setting starts as the host platform and changes
 * through SetCurrentPlatform; parsing a name does not change it.
 */
#include "engine/core/Platform.h"

#include <array>
#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {
namespace {

constexpr std::array<std::pair<std::string_view, PlatformKind>, 4> PLATFORM_NAMES{{
    {"android", PlatformKind::Android},
    {"ios", PlatformKind::Ios},
    {"mac", PlatformKind::Mac},
    {"other", PlatformKind::Other},
}};

// A function-local static, so the setting is initialised on first use, even during another file's
// static initialisation.
PlatformKind& CurrentSetting() {
  static PlatformKind current = HostPlatform();
  return current;
}

}  // namespace

// Settled at compile time. The iPhone test comes before the plain Apple one because __APPLE__ is
// defined for both.
PlatformKind HostPlatform() {
#if defined(__ANDROID__)
  return PlatformKind::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return PlatformKind::Ios;
#elif defined(__APPLE__)
  return PlatformKind::Mac;
#else
  return PlatformKind::Other;
#endif
}

bool ParsePlatform(std::string_view text, PlatformKind& out) {
  for (const auto& [name, kind] : PLATFORM_NAMES) {
    if (name == text) {
      out = kind;
      return true;
    }
  }
  return false;
}

std::string_view PlatformName(PlatformKind kind) {
  for (const auto& [name, value] : PLATFORM_NAMES) {
    if (value == kind) return name;
  }
  return "other";
}

// Written out by hand, so it must be changed together with PLATFORM_NAMES.
std::string_view PlatformNames() { return "android, ios, mac, other"; }

PlatformKind CurrentPlatform() { return CurrentSetting(); }

void SetCurrentPlatform(PlatformKind kind) { CurrentSetting() = kind; }

}  // namespace eng
