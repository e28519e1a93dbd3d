#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Singleton.h"
#include "engine/anim/Routine.h"
#include "engine/platform/Http.h"

// The game's link to its server. Each message is a POST of a JSON body to an endpoint
// under `ip`, signed with a keyed MD5 checksum in the header "checkSumFlag"; an answer is
// taken only when its own checksum over its payload matches. Every request is a timed
// routine on this object: it sends, waits across frames (never blocking one), evaluates
// the answer and calls its listener once.
class NetManager : public Singleton<NetManager> {
 public:
  static constexpr const char* CHECK_SUM_FLAG = "checkSumFlag";
  // Beside the checksum: the request's time and a random nonce, signed with the key over the
  // endpoint and the body, so a request cannot be sent again; and, when the body names an
  // account whose secret the server gave us, the same signed with that secret, which proves
  // the account is ours. A server that issues no secret reads none of them.
  static constexpr const char* TIME_FLAG = "cupfulTime";
  static constexpr const char* NONCE_FLAG = "cupfulNonce";
  static constexpr const char* SIGN_FLAG = "cupfulSign";
  static constexpr const char* PROOF_FLAG = "cupfulProof";
  // Answer header: the account's secret, to keep beside the record.
  static constexpr const char* SECRET_FLAG = "cupfulSecret";

  // success; the finished request (status, headers, body); the parsed answer, on success only.
  using Listener =
      std::function<void(bool success, const eng::HttpRequest& request, const nlohmann::json* answer)>;

  // Settings, read when the manager is made: the server's base URL (ending in "/") and the
  // checksum key. The key is never logged, shown or stored.
  std::string ip;
  std::string SIGING_KEY;
  // What one request may take before it ends as a transport failure.
  eng::HttpLimits limits;

  void Awake() override;
  // The manager only needs to exist.
  void Init() {}

  // A routine the caller starts on this object; the request is sent when it starts.
  eng::Routine PostRequest(std::string name, std::string data, Listener listener);
  // Starts PostRequest on this object.
  void Send(const std::string& name, const std::string& data, Listener listener);

  // MD5 over the text followed by the key, as 32 lower-case hexadecimal digits.
  std::string CalcSum(const std::string& data);
  static std::string GetMD5(const std::string& msg);
  // The checksum of `data` equals the server's exactly (case matters).
  bool IsSafePost(const std::string& data, const std::string& serverFlag);

  // Logs the player in with the local record; the answer may bring the server's copy.
  void Login();
  // Uploads the local record after a change; the answer may bring the server's copy.
  void UploadPlayerData();
  // Sends the feedback text; empty text sends nothing.
  // `done` hears whether the server took the text; it is not called for an empty text,
  // which is not sent.
  void Suggest(const std::string& content, std::function<void(bool)> done = {});
  // Reports how long level `level` took to win, in milliseconds.
  void BiLevelTime(int32_t level, int32_t time);

  // Requests sent and not yet evaluated.
  int InFlight() const { return inFlight; }
  void Dump(nlohmann::json& out) const override;

 private:
  void Evaluate(const eng::HttpRequest& request, const Listener& listener);
  std::vector<eng::HttpHeader> RequestHeaders(const std::string& name, const std::string& data);
  void SendRecord(const char* operation, const char* sentLine);

  int inFlight = 0;
  // The server's clock less ours, from its last answer: a device whose clock is wrong still
  // sends times the server takes.
  int64_t serverClockOffset = 0;
};
