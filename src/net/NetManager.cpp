#include "net/NetManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "storage/StorageManager.h"

// Until the signed HTTP link is in place these build and log exactly the bodies that will
// be sent, so the rest of the game can already rely on the calls and their log lines.

namespace {

std::string RecordText() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->GetPlayerDataString() : std::string();
}

std::string UserIdOrEmpty() {
  StorageManager* storage = StorageManager::Instance();
  return storage ? storage->GetUserId() : std::string();
}

// Message bodies follow the record's rules: compact, keys in field order.
std::string Compact(const nlohmann::ordered_json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void NetManager::Login() { eng::Log::Info("QADEBUG NetManager Login playStr:" + RecordText()); }

void NetManager::UploadPlayerData() { eng::Log::Info("QADEBUG NetManager UploadPlayerData playStr:" + RecordText()); }

void NetManager::Suggest(const std::string& content) {
  if (content.empty()) return;
  nlohmann::ordered_json body;
  body["userId"] = UserIdOrEmpty();
  body["suggest"] = content;
  eng::Log::Info("QADEBUG NetManager Suggest sendStr:" + Compact(body));
}

void NetManager::BiLevelTime(int32_t level, int32_t time) {
  nlohmann::ordered_json body;
  body["userId"] = UserIdOrEmpty();
  body["level"] = level;
  body["time"] = time;
  eng::Log::Info("QADEBUG NetManager BiLevelTime sendStr:" + Compact(body));
}
