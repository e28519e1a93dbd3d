#pragma once

#include <initializer_list>

namespace eng {

// Libraries opened at run time, when first needed (sound, HTTP): the first of `names` that
// opens, or null with the reason in SDL_GetError.
void* OpenSharedLibrary(std::initializer_list<const char*> names);
void CloseSharedLibrary(void* handle);
void* SharedLibraryFunction(void* handle, const char* name);

// Sets `out` to the library's function `name`; false when it has none.
template <class F>
bool BindFunction(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(SharedLibraryFunction(handle, name));
  return out != nullptr;
}

}  // namespace eng
