#pragma once

#include <string>
#include <string_view>

// The checksum every message between the game and its server carries in "checkSumFlag", both
// ways: MD5 over the text followed by the key (nothing between them), as 32 lower-case
// hexadecimal digits. Empty only if the digest could not be computed.
std::string RequestSum(std::string_view text, std::string_view key);
