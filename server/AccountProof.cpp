/*
 * Makes and checks keyed hashes with OpenSSL's HMAC-SHA-256, written as hexadecimal text.
 * AccountSecret shortens what HmacHex returns, and HmacMatches computes it afresh to compare with
 * what a request sent. A failed hash travels on as an empty string, which callers have to test
 * for.
 */
#include "AccountProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace server {

std::string HmacHex(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
    return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa5 becomes "a5".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0f];
  }
  return out;
}

std::string SignedMessage(std::string_view endpoint, std::string_view time, std::string_view nonce,
                          std::string_view body) {
  std::string out;
  out.reserve(endpoint.size() + time.size() + nonce.size() + body.size() + 3);
  out.append(endpoint).append("\n").append(time).append("\n").append(nonce).append("\n").append(body);
  return out;
}

std::string AccountSecret(std::string_view accountKey, std::string_view userId) {
  return HmacHex(accountKey, std::string("account-secret\n").append(userId)).substr(0, 32);
}

bool HmacMatches(std::string_view key, std::string_view message, std::string_view given) {
  const std::string expected = HmacHex(key, message);
  // An empty `expected` means the hash failed; without this test an empty `given` would match it.
  if (expected.empty() || given.size() != expected.size()) return false;
  return CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

}  // namespace server
