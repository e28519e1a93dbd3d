#pragma once

#include <string_view>

namespace eng {

// The platform the game believes it runs on. It decides platform-only
// behaviour (ads, the native bridge), so desktop runs can act as a phone.
enum class PlatformKind { Android, Ios, Mac, Other };

PlatformKind HostPlatform();

// Accepts exactly "android", "ios", "mac" or "other"; leaves `out` alone otherwise.
bool ParsePlatform(std::string_view text, PlatformKind& out);
std::string_view PlatformName(PlatformKind kind);
// The names ParsePlatform accepts, for messages: "android, ios, mac, other".
std::string_view PlatformNames();

PlatformKind CurrentPlatform();
void SetCurrentPlatform(PlatformKind kind);

}  // namespace eng
