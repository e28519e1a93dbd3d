#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

enum class DigestKind {
  Md5,         // RFC 1321
  HmacSha256,  // RFC 2104 over SHA-256: the first part is the key
};

// The digest of the parts taken in order, as if joined, in lower-case hexadecimal; empty if
// the library could not compute it. Through libgcrypt, which SDL's own dependencies map into
// the process anyway.
std::string DigestHex(DigestKind kind, std::initializer_list<std::string_view> parts);

}  // namespace eng
