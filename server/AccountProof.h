#pragma once

#include <string>
#include <string_view>

namespace server {

// Request headers of ours beside the checksum: the request's Unix time and a random nonce,
// signed with the shared key together with the endpoint and the body, and, for a request
// that names an account, signed again with that account's secret.
inline constexpr const char* TIME_HEADER = "cupfulTime";
inline constexpr const char* NONCE_HEADER = "cupfulNonce";
inline constexpr const char* SIGN_HEADER = "cupfulSign";
inline constexpr const char* PROOF_HEADER = "cupfulProof";
// Answer headers: the account's secret, sent to the device that made or restored it, and
// the server's clock, by which a device with a wrong clock sets its requests' times.
inline constexpr const char* SECRET_HEADER = "cupfulSecret";

// HMAC-SHA-256 as 64 lower-case hexadecimal digits; empty if OpenSSL failed.
std::string HmacHex(std::string_view key, std::string_view message);

// What both signatures cover: endpoint, time, nonce and body, one per line.
std::string SignedMessage(std::string_view endpoint, std::string_view time, std::string_view nonce,
                          std::string_view body);

// The account's secret: 128 bits derived from the server's account key and the account's id,
// so none is stored; 32 hexadecimal digits.
std::string AccountSecret(std::string_view accountKey, std::string_view userId);

// Whether `given` is the HMAC of `message` under `key`, compared in constant time.
bool HmacMatches(std::string_view key, std::string_view message, std::string_view given);

}  // namespace server
