#include "engine/platform/Hmac.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

#include "engine/platform/Digest.h"
#include "engine/platform/Md5.h"

namespace eng {

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  return DigestHex(DigestKind::HmacSha256, {key, message});
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  // The kernel's generator: it blocks only until it is seeded, once after boot.
  for (size_t filled = 0; filled < buffer.size();) {
    const ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::string();
    filled += static_cast<size_t>(got);
  }
  return LowerHex(buffer.data(), buffer.size());
}

}  // namespace eng
