#include "Signing.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "engine/platform/Md5.h"
#include "net/RequestSum.h"

namespace server {

std::string CalcSum(std::string_view text, std::string_view key) { return RequestSum(text, key); }

bool SumMatches(std::string_view text, std::string_view key, std::string_view given) {
  // Empty when hashing failed; without the test for it below, an empty `given` would equal it in
  // size and pass.
  const std::string expected = CalcSum(text, key);
  // The length of a checksum is public (always 32); only its digits are compared in
  // constant time.
  if (expected.empty() || given.size() != expected.size()) return false;
  return CRYPTO_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

std::string NewUserId() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
  return eng::LowerHex(bytes, sizeof bytes);
}

}  // namespace server
