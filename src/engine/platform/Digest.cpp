#include "engine/platform/Digest.h"

#include <gcrypt.h>

#include <vector>

#include "engine/platform/Md5.h"

namespace eng {

namespace {

// libgcrypt is used only once its version has been checked; secure memory is for keys held
// for long, which nothing here does, and would lock a page pool of its own.
bool LibraryReady() {
  static const bool ready = [] {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return gcry_check_version(GCRYPT_VERSION) != nullptr;
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

}  // namespace

std::string DigestHex(DigestKind kind, std::initializer_list<std::string_view> parts) {
  if (!LibraryReady()) return std::string();
  const int algorithm = kind == DigestKind::Md5 ? GCRY_MD_MD5 : GCRY_MD_SHA256;
  const unsigned int flags = kind == DigestKind::HmacSha256 ? GCRY_MD_FLAG_HMAC : 0;
  std::vector<gcry_buffer_t> buffers;
  buffers.reserve(parts.size());
  for (std::string_view part : parts)
    // The library only reads the parts.
    buffers.push_back({part.size(), 0, part.size(), const_cast<char*>(part.data())});
  // An HMAC without its key is no HMAC.
  if (buffers.empty() && flags) return std::string();
  const unsigned int length = gcry_md_get_algo_dlen(algorithm);
  std::vector<unsigned char> digest(length);
  if (length == 0 ||
      gcry_md_hash_buffers(algorithm, flags, digest.data(), buffers.data(), static_cast<int>(buffers.size())))
    return std::string();
  return LowerHex(digest.data(), digest.size());
}

}  // namespace eng
