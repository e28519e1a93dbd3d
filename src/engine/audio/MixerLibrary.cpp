/*
 * Binds the mixer's functions at run time, so the program can start without the library installed.
 * Load either fills every pointer and keeps the handle or leaves the object blank; Unload returns
 * it to that blank state, after which Load may be tried again.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace eng::audio_detail {

bool MixerLibrary::Load() {
  if (handle_) return true;
  // The library's names on the desktops we build for, most likely first.
  void* handle = OpenSharedLibrary(
      {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"});
  if (!handle) return false;
  // The chain stops at the first name that cannot be bound, leaving the earlier pointers set and
  // the later ones null.
  const bool ok =
      BindFunction(handle, "Mix_Init", Init) && BindFunction(handle, "Mix_Quit", Quit) &&
      BindFunction(handle, "Mix_OpenAudio", OpenAudio) &&
      BindFunction(handle, "Mix_CloseAudio", CloseAudio) &&
      BindFunction(handle, "Mix_AllocateChannels", AllocateChannels) &&
      BindFunction(handle, "Mix_LoadWAV_RW", LoadWAV_RW) && BindFunction(handle, "Mix_LoadMUS", LoadMUS) &&
      BindFunction(handle, "Mix_FreeChunk", FreeChunk) && BindFunction(handle, "Mix_FreeMusic", FreeMusic) &&
      BindFunction(handle, "Mix_PlayChannelTimed", PlayChannelTimed) &&
      BindFunction(handle, "Mix_Volume", Volume) && BindFunction(handle, "Mix_HaltChannel", HaltChannel) &&
      BindFunction(handle, "Mix_Playing", Playing) && BindFunction(handle, "Mix_PlayMusic", PlayMusic) &&
      BindFunction(handle, "Mix_VolumeMusic", VolumeMusic) &&
      BindFunction(handle, "Mix_HaltMusic", HaltMusic) &&
      BindFunction(handle, "Mix_PlayingMusic", PlayingMusic);
  if (!ok) {
    CloseSharedLibrary(handle);
    *this = MixerLibrary{};
    return false;
  }
  handle_ = handle;
  return true;
}

void MixerLibrary::Unload() {
  // Shutdown in the audio player calls this even when no sound was played, so the handle may be
  // null here.
  CloseSharedLibrary(handle_);
  *this = MixerLibrary{};
}

}  // namespace eng::audio_detail
