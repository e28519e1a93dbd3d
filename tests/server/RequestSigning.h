#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

#include "AccountProof.h"
#include "GameService.h"
#include "ServerProcess.h"
#include "Signing.h"

namespace server_test {

// The headers a game puts beside the checksum: time, nonce, the key's signature and, with a
// secret, the account's proof.
struct SignedHeaders {
  std::string sum;
  std::string time;
  std::string nonce;
  std::string sign;
  std::string proof;
};

inline SignedHeaders SignRequest(const std::string& endpoint, const std::string& body, const std::string& key,
                                 const std::string& secret = "", int64_t time = std::time(nullptr)) {
  static std::atomic<uint64_t> counter{0};
  SignedHeaders h;
  h.sum = server::CalcSum(body, key);
  h.time = std::to_string(time);
  // Unique within a run; the server wants 32 to 64 hexadecimal digits.
  h.nonce = server::HmacHex("nonce", std::to_string(++counter) + "/" + std::to_string(std::time(nullptr)))
                .substr(0, 32);
  const std::string message = server::SignedMessage(endpoint, h.time, h.nonce, body);
  h.sign = server::HmacHex(key, message);
  if (!secret.empty()) h.proof = server::HmacHex(secret, message);
  return h;
}

// One request to the service as the front hands it over.
inline server::Answer CallService(server::GameService& service, const std::string& endpoint,
                                  const std::string& body, const SignedHeaders& h,
                                  const std::string& client = "127.0.0.1") {
  server::Request r;
  r.endpoint = endpoint;
  r.body = body;
  r.checksum = &h.sum;
  r.time = h.time;
  r.nonce = h.nonce;
  r.sign = h.sign;
  r.proof = h.proof;
  r.client = client;
  return service.Handle(r);
}

// A POST to BASE + endpoint with the game's headers.
inline PostResult PostSigned(const std::string& baseUrl, const std::string& endpoint, const std::string& body,
                             const std::string& key, const std::string& secret = "") {
  const SignedHeaders h = SignRequest(endpoint, body, key, secret);
  std::vector<std::string> extra{"cupfulTime: " + h.time, "cupfulNonce: " + h.nonce, "cupfulSign: " + h.sign};
  if (!h.proof.empty()) extra.push_back("cupfulProof: " + h.proof);
  return PostTo(baseUrl + endpoint, body, h.sum, extra);
}

}  // namespace server_test
