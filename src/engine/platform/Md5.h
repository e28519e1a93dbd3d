#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The MD5 digest (RFC 1321) of the bytes, as 32 lower-case hexadecimal digits; empty if
// it could not be computed.
std::string Md5Hex(std::string_view bytes);
// The same over `first` followed by `second`, without joining them first.
std::string Md5Hex(std::string_view first, std::string_view second);

// Each byte as two lower-case hexadecimal digits, in order (a byte below 16 keeps its
// leading zero).
std::string LowerHex(const unsigned char* bytes, size_t count);

}  // namespace eng
