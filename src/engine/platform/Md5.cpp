/*
 * Turns one or two byte ranges into an MD5 hex string through DigestHex, and formats raw bytes as
 * hex.
 */
#include "engine/platform/Md5.h"

#include "engine/platform/Digest.h"

namespace eng {

std::string Md5Hex(std::string_view bytes) { return Md5Hex(bytes, std::string_view()); }

std::string Md5Hex(std::string_view first, std::string_view second) {
  return DigestHex(DigestKind::Md5, {first, second});
}

std::string LowerHex(const unsigned char* bytes, size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // High four bits first: 0x0a gives "0a" and 0xf3 gives "f3".
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace eng
