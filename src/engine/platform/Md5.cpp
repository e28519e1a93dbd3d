/*
 * Hashes a byte range through OpenSSL's EVP interface and spells the digest in hex. An empty
 * result means the digest could not be computed, since even empty input gives 32 digits.
 */
#include "engine/platform/Md5.h"

#include <openssl/evp.h>

#include <memory>

namespace eng {

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  // Every byte as two digits: a byte below 16 keeps its leading zero.
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0x0a gives '0', then 'a'.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0f];
  }
  return out;
}

}  // namespace eng
