/*
 * Computes and checks a keyed checksum and makes account ids. Checking recomputes the sum from
 * text and key and compares it with the given one, and sums and ids are spelled by the same
 * hexadecimal helper. An OpenSSL failure comes back as an empty string, which callers have to test
 * for.
 */
#include "Signing.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace server {

namespace {
std::string Hex(const unsigned char* bytes, size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // High half first: the byte 0x3a becomes "3a".
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}
}  // namespace

std::string CalcSum(std::string_view text, std::string_view key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
      EVP_DigestUpdate(ctx.get(), key.data(), key.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    return std::string();
  return Hex(digest, length);
}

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
  return Hex(bytes, sizeof bytes);
}

}  // namespace server
