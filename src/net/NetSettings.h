#pragma once

#include <string>
#include <string_view>

// Where the game server is and the key both sides sign with. The resource "Cfg/netCfg"
// holds the local development server's; the environment variable CUPFUL_SERVER (empty: no
// server), then `--server URL`, override its URL, and CUPFUL_SIGNING_KEY its key. The key is
// a secret: it is never logged or shown.
struct NetSettings {
  std::string ip;
  std::string key;
};

inline constexpr const char* NET_CFG_PATH = "Cfg/netCfg";
inline constexpr const char* SIGNING_KEY_ENV = "CUPFUL_SIGNING_KEY";
inline constexpr const char* SERVER_ENV = "CUPFUL_SERVER";

// Reads {"ip":"...","SIGING_KEY":"..."}; false with the fault named (never the key's value).
bool ParseNetCfg(std::string_view text, NetSettings& out, std::string& error);

// The base URL as requests use it: an http:// or https:// URL ending in "/"; empty when
// the text is not such a URL.
std::string NormaliseBaseUrl(std::string_view url);

// The resource, then the environment's server, then the command line's, then the
// environment's key; each fault is logged and leaves that setting empty, which keeps the game
// off the network.
NetSettings LoadNetSettings();
