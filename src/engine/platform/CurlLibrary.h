#pragma once
#include <curl/curl.h>

namespace eng::platform_detail {

// libcurl, loaded when the first request is made rather than with the program: it brings
// some two dozen libraries along (TLS, HTTP/2, SSH, LDAP, Kerberos, ...), and a run that
// talks to no server (most tests, every headless measurement, a game without a server
// address) should not map and link them at start. Only the calls we use.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The process's libcurl, loaded on the first call; null when it or any of our calls is
// missing, and then every later call answers null too, with the reason in CurlLoadError().
const CurlLibrary* Curl();
const char* CurlLoadError();

}  // namespace eng::platform_detail
