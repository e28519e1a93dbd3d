#include "engine/platform/CurlLibrary.h"

#include <SDL.h>

#include <string>

namespace eng::platform_detail {

namespace {

// The library's names on the desktops we build for, most likely first.
constexpr const char* kLibraryNames[] = {
    "libcurl.so.4",
    "libcurl.so",
    "libcurl.4.dylib",
    "libcurl.dll",
};

template <class F>
bool Bind(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
  return out != nullptr;
}

std::string& LoadError() {
  static std::string error;
  return error;
}

bool Load(CurlLibrary& c) {
  void* handle = nullptr;
  for (const char* name : kLibraryNames)
    if ((handle = SDL_LoadObject(name))) break;
  if (!handle) {
    LoadError() = SDL_GetError();
    return false;
  }
  const bool ok =
      Bind(handle, "curl_global_init", c.global_init) &&
      Bind(handle, "curl_global_cleanup", c.global_cleanup) &&
      Bind(handle, "curl_multi_init", c.multi_init) && Bind(handle, "curl_multi_cleanup", c.multi_cleanup) &&
      Bind(handle, "curl_multi_add_handle", c.multi_add_handle) &&
      Bind(handle, "curl_multi_remove_handle", c.multi_remove_handle) &&
      Bind(handle, "curl_multi_perform", c.multi_perform) &&
      Bind(handle, "curl_multi_info_read", c.multi_info_read) &&
      Bind(handle, "curl_easy_init", c.easy_init) && Bind(handle, "curl_easy_cleanup", c.easy_cleanup) &&
      Bind(handle, "curl_easy_setopt", c.easy_setopt) && Bind(handle, "curl_easy_getinfo", c.easy_getinfo) &&
      Bind(handle, "curl_easy_strerror", c.easy_strerror) &&
      Bind(handle, "curl_slist_append", c.slist_append) &&
      Bind(handle, "curl_slist_free_all", c.slist_free_all);
  // Kept loaded for the process's life once bound: transfers may end during exit.
  if (!ok) {
    LoadError() = SDL_GetError();
    SDL_UnloadObject(handle);
  }
  return ok;
}

}  // namespace

const CurlLibrary* Curl() {
  static CurlLibrary library;
  static const bool loaded = Load(library);
  return loaded ? &library : nullptr;
}

const char* CurlLoadError() { return LoadError().c_str(); }

}  // namespace eng::platform_detail
