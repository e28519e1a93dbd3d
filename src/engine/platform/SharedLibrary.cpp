/*
 * Wraps SDL's shared object loading, trying candidate names in the order given and stopping at the
 * first that opens.
 */
#include "engine/platform/SharedLibrary.h"

#include <SDL.h>

namespace eng {

void* OpenSharedLibrary(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (void* handle = SDL_LoadObject(name)) return handle;
  return nullptr;
}

void CloseSharedLibrary(void* handle) {
  if (handle) SDL_UnloadObject(handle);
}

void* SharedLibraryFunction(void* handle, const char* name) { return SDL_LoadFunction(handle, name); }

}  // namespace eng
