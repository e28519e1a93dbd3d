#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The fewest pours each level was won in on this device: level id -> pours. Stored under a
// key of its own, beside the player record: the record's JSON form is fixed, and the server
// and older builds read it into their own fields and write it back without keys they do not
// know, so a field there would be dropped on the way.
using BestPourMap = std::map<int32_t, int32_t>;

// A level's id and a win's pours outside these bounds are no honest game's.
inline constexpr int32_t BEST_POURS_MAX_LEVEL = 1'000'000;
inline constexpr int32_t BEST_POURS_MAX_POURS = 1'000'000;

// The stored form: a compact JSON object of level ids (decimal texts) to pours, by level,
// e.g. {"1":2,"12":7}.
std::string WriteBestPours(const BestPourMap& bests);

// Reads the stored form. False when the text is no JSON object at all (`out` then empty,
// `error` says why). Otherwise true, with every entry that reads kept and each one dropped
// named in `repairs` (a key that is no level id, pours that are no whole number in
// 1..BEST_POURS_MAX_POURS).
bool ReadBestPours(std::string_view text, BestPourMap& out, std::vector<std::string>& repairs,
                   std::string& error);
