#include "engine/audio/MixerLibrary.h"

#include <SDL.h>

namespace eng::audio_detail {

namespace {

// The library's names on the desktops we build for, most likely first.
constexpr const char* kLibraryNames[] = {
    "libSDL2_mixer-2.0.so.0",
    "libSDL2_mixer.so",
    "libSDL2_mixer-2.0.0.dylib",
    "SDL2_mixer.dll",
};

template <class F>
bool Bind(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
  return out != nullptr;
}

}  // namespace

bool MixerLibrary::Load() {
  if (handle_) return true;
  void* handle = nullptr;
  for (const char* name : kLibraryNames)
    if ((handle = SDL_LoadObject(name))) break;
  if (!handle) return false;
  const bool ok = Bind(handle, "Mix_Init", Init) && Bind(handle, "Mix_Quit", Quit) &&
                  Bind(handle, "Mix_OpenAudio", OpenAudio) && Bind(handle, "Mix_CloseAudio", CloseAudio) &&
                  Bind(handle, "Mix_AllocateChannels", AllocateChannels) &&
                  Bind(handle, "Mix_LoadWAV_RW", LoadWAV_RW) && Bind(handle, "Mix_LoadMUS", LoadMUS) &&
                  Bind(handle, "Mix_FreeChunk", FreeChunk) && Bind(handle, "Mix_FreeMusic", FreeMusic) &&
                  Bind(handle, "Mix_PlayChannelTimed", PlayChannelTimed) &&
                  Bind(handle, "Mix_Volume", Volume) && Bind(handle, "Mix_HaltChannel", HaltChannel) &&
                  Bind(handle, "Mix_Playing", Playing) && Bind(handle, "Mix_PlayMusic", PlayMusic) &&
                  Bind(handle, "Mix_VolumeMusic", VolumeMusic) && Bind(handle, "Mix_HaltMusic", HaltMusic) &&
                  Bind(handle, "Mix_PlayingMusic", PlayingMusic);
  if (!ok) {
    SDL_UnloadObject(handle);
    *this = MixerLibrary{};
    return false;
  }
  handle_ = handle;
  return true;
}

void MixerLibrary::Unload() {
  if (handle_) SDL_UnloadObject(handle_);
  *this = MixerLibrary{};
}

}  // namespace eng::audio_detail
