#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// HMAC-SHA-256 of the message under the key, as 64 lower-case hexadecimal digits; empty
// if the digest failed.
std::string HmacSha256Hex(std::string_view key, std::string_view message);

// `bytes` bytes from the system's secure random generator as lower-case hexadecimal
// digits; empty if it failed.
std::string RandomHex(size_t bytes);

}  // namespace eng
