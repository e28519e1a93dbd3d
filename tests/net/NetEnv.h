#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ScriptedServer.h"
#include "StorageTestEnv.h"
#include "engine/core/Log.h"
#include "net/NetManager.h"

namespace net_test {

inline constexpr const char* kKey = "cupful-local-dev";

// The record manager and the server link in a real scene, pointed at a scripted server.
class NetEnv : public storage_test::StorageEnv {
 protected:
  void SetUp() override {
    StorageEnv::SetUp();
    net = NetManager::Instance();
    net->ip = server.BaseUrl();
    net->SIGING_KEY = kKey;
  }

  // Steps frames (sleeping a little between them, as real frames take time) until no
  // request is in flight; false when that took longer than `seconds`. A guard against a
  // hang, not a measure: the first request of a process opens libcurl and reads the system's
  // certificates, which under the sanitizers' slow unwinder takes seconds by itself.
  bool RunUntilAnswered(double seconds = 30.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (net->InFlight() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The checksum the server side computes for a payload.
  static std::string Sum(const std::string& text) { return NetManager::GetMD5(text + kKey); }
  // A signed answer {"code":1,"data":...} with the header name as given.
  static std::string SignedAnswer(const std::string& data, const std::string& headerName = "checkSumFlag",
                                  const std::string& sum = "") {
    const std::string body = nlohmann::json{{"code", 1}, {"data", data}}.dump();
    return ScriptedServer::Answer(200, body, headerName + ": " + (sum.empty() ? Sum(data) : sum) + "\r\n");
  }

  ScriptedServer server;
  NetManager* net = nullptr;
  int frames = 0;
};

}  // namespace net_test
