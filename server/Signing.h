#pragma once

#include <string>
#include <string_view>

namespace server {

// The checksum both sides put in "checkSumFlag": MD5 over the text followed by the key,
// as 32 lower-case hexadecimal digits.
std::string CalcSum(std::string_view text, std::string_view key);

// Whether `given` is the checksum of `text`, compared in constant time so the answer's
// timing tells nothing about how much of a guess was right.
bool SumMatches(std::string_view text, std::string_view key, std::string_view given);

// A new account id: 128 bits from OpenSSL's random generator as 32 hexadecimal digits;
// empty if the generator failed.
std::string NewUserId();

}  // namespace server
