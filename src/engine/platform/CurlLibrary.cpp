/*
 * Opens libcurl at run time and fills a table with its functions, once per process. Callers go
 * through Curl and must check for null before using the table; CurlLoadError then gives the
 * reason, and is empty if no load has failed.
 */
#include "engine/platform/CurlLibrary.h"

#include <SDL.h>

#include "engine/platform/SharedLibrary.h"

#include <string>

namespace eng::platform_detail {

namespace {

std::string& LoadError() {
  static std::string error;
  return error;
}

bool Load(CurlLibrary& c) {
  // The library's names on the desktops we build for, most likely first.
  void* handle = OpenSharedLibrary({"libcurl.so.4", "libcurl.so", "libcurl.4.dylib", "libcurl.dll"});
  if (!handle) {
    LoadError() = SDL_GetError();
    return false;
  }
  // Each function in the table needs a line here, or its pointer stays null. The chain stops at
  // the first one that fails to bind.
  const bool ok = BindFunction(handle, "curl_global_init", c.global_init) &&
                  BindFunction(handle, "curl_global_cleanup", c.global_cleanup) &&
                  BindFunction(handle, "curl_multi_init", c.multi_init) &&
                  BindFunction(handle, "curl_multi_cleanup", c.multi_cleanup) &&
                  BindFunction(handle, "curl_multi_add_handle", c.multi_add_handle) &&
                  BindFunction(handle, "curl_multi_remove_handle", c.multi_remove_handle) &&
                  BindFunction(handle, "curl_multi_perform", c.multi_perform) &&
                  BindFunction(handle, "curl_multi_info_read", c.multi_info_read) &&
                  BindFunction(handle, "curl_easy_init", c.easy_init) &&
                  BindFunction(handle, "curl_easy_cleanup", c.easy_cleanup) &&
                  BindFunction(handle, "curl_easy_setopt", c.easy_setopt) &&
                  BindFunction(handle, "curl_easy_getinfo", c.easy_getinfo) &&
                  BindFunction(handle, "curl_easy_strerror", c.easy_strerror) &&
                  BindFunction(handle, "curl_slist_append", c.slist_append) &&
                  BindFunction(handle, "curl_slist_free_all", c.slist_free_all);
  // Kept loaded for the process's life once bound: transfers may end during exit.
  if (!ok) {
    // Copies the message before closing the library, so that nothing done while closing can
    // replace it.
    LoadError() = SDL_GetError();
    CloseSharedLibrary(handle);
  }
  return ok;
}

}  // namespace

const CurlLibrary* Curl() {
  static CurlLibrary library;
  // Static initialisation runs Load once, even with several threads calling, and keeps a failure
  // as the lasting answer. A partly filled table is not handed out.
  static const bool loaded = Load(library);
  return loaded ? &library : nullptr;
}

const char* CurlLoadError() { return LoadError().c_str(); }

}  // namespace eng::platform_detail
