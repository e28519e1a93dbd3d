/*
 * Passes text and key to the MD5 helper as separate pieces.
 */
#include "net/RequestSum.h"

#include "engine/platform/Md5.h"

std::string RequestSum(std::string_view text, std::string_view key) { return eng::Md5Hex(text, key); }
