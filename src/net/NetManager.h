#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"

// The game's link to its server. Each operation builds its message body, logs it and
// sends one request without waiting for the answer.
class NetManager : public Singleton<NetManager> {
 public:
  // Logs the player in with the local record; the answer may bring the server's copy.
  void Login();
  // Uploads the local record after a change; the answer may bring the server's copy.
  void UploadPlayerData();
  // Sends the feedback text; empty text sends nothing.
  void Suggest(const std::string& content);
  // Reports how long level `level` took to win, in milliseconds.
  void BiLevelTime(int32_t level, int32_t time);
};
