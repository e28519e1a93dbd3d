/*
 * Plays rumble on the first haptic device that supports it, found on the first Play and kept until
 * Shutdown. One static state holds the device and the memory of a failed search.
 */
#include "engine/audio/Rumble.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace eng::Rumble {

namespace {

struct State {
  bool allowDevice = true;
  bool tried = false;
  SDL_Haptic* haptic = nullptr;
};

State& S() {
  static State state;
  return state;
}

bool EnsureDevice() {
  State& s = S();
  if (s.haptic) return true;
  if (!s.allowDevice || s.tried) return false;
  // Set before the search, so a failure is not repeated, or logged again, on each Play.
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("No vibration on this device: ") + SDL_GetError());
    return false;
  }
  for (int i = 0; i < SDL_NumHaptics() && !s.haptic; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      s.haptic = h;
    else if (h)
      SDL_HapticClose(h);
  }
  if (!s.haptic) {
    Log::Info("No vibration on this device: no rumble found");
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  return s.haptic != nullptr;
}

}  // namespace

void Setup(bool allowDevice) { S().allowDevice = allowDevice; }

bool Play(float strength, unsigned milliseconds) {
  if (!EnsureDevice()) return false;
  return SDL_HapticRumblePlay(S().haptic, std::clamp(strength, 0.0f, 1.0f), milliseconds) == 0;
}

void Shutdown() {
  State& s = S();
  if (s.haptic) {
    SDL_HapticClose(s.haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  // This also sets allowDevice back to true and forgets the failed search, so a later Play may
  // look for a device again.
  s = State{};
}

}  // namespace eng::Rumble
