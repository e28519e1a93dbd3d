/*
 * Passes a board sound to the listener first and then to the AudioManager, either of which may be
 * absent.
 */
#include "puzzle/BoardSound.h"

#include <utility>

#include "services/AudioManager.h"

namespace {
// Built on first use, so a listener can be set whatever order the statics of different files are
// initialised in.
std::function<void(const std::string&)>& Listener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}
}  // namespace

void PlayBoardSound(const std::string& name) {
  if (auto& listener = Listener()) listener(name);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(name);
}

void SetBoardSoundListener(std::function<void(const std::string&)> listener) {
  Listener() = std::move(listener);
}
