/*
 * Builds the server link's settings in layers: the resource first, then overrides from the
 * environment and the command line. LoadNetSettings parses with ParseNetCfg and passes the URL
 * that wins through NormaliseBaseUrl, so each source of the URL meets the same check.
 */
#include "net/NetSettings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/GameOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

bool ParseNetCfg(std::string_view text, NetSettings& out, std::string& error) {
  // With exceptions off, malformed text gives a discarded value, which the object check below
  // refuses.
  const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  const auto ip = json.find("ip");
  const auto key = json.find("SIGING_KEY");
  if (ip == json.end() || !ip->is_string()) {
    error = "\"ip\" must be a text";
    return false;
  }
  if (key == json.end() || !key->is_string()) {
    error = "\"SIGING_KEY\" must be a text";
    return false;
  }
  // Written only once both fields have passed, so a failed parse leaves `out` untouched.
  out.ip = ip->get<std::string>();
  out.key = key->get<std::string>();
  return true;
}

std::string NormaliseBaseUrl(std::string_view url) {
  const bool http = url.starts_with("http://") || url.starts_with("https://");
  if (!http || url.find_first_of(" \t\r\n") != std::string_view::npos) return std::string();
  std::string out(url);
  if (!out.ends_with('/')) out += '/';
  return out;
}

NetSettings LoadNetSettings() {
  NetSettings settings;
  std::string text, error;
  if (!eng::Resources::LoadText(NET_CFG_PATH, text)) {
    eng::Log::Error(std::string("NetManager: no ") + NET_CFG_PATH + " resource; the server link is off");
  } else if (!ParseNetCfg(text, settings, error)) {
    eng::Log::Error(std::string("NetManager: ") + NET_CFG_PATH + ": " + error + "; the server link is off");
    settings = {};
  }
  // Set but empty, the environment's server turns the link off: tests and offline play.
  if (const char* server = std::getenv(SERVER_ENV)) settings.ip = server;
  const std::string& server = LaunchGameOptions().server;
  // An empty option counts as not given, so it cannot undo the environment's server; a filled one
  // wins even over an empty environment value.
  if (!server.empty()) settings.ip = server;
  const std::string given = settings.ip;
  settings.ip = NormaliseBaseUrl(given);
  // An empty URL was a choice or is already logged; only a non-empty one that was refused is
  // reported here.
  if (!given.empty() && settings.ip.empty())
    eng::Log::Error("NetManager: the server URL '" + given +
                    "' is not an http:// or https:// URL; the server link is off");
  // Unlike the server variable, an empty key variable is ignored and the resource's key stays.
  if (const char* key = std::getenv(SIGNING_KEY_ENV); key && *key) settings.key = key;
  return settings;
}
