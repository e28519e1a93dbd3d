/*
 * Turns the map of level bests into its stored JSON text and back. Reading puts each key and each
 * value through its own check, and an entry ends up either in the map or among the repairs, so a
 * bad entry costs only itself.
 */
#include "storage/BestPours.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace {

// A level id written as the record writes numbers: decimal digits, no sign, no leading zero.
bool ReadLevelId(const std::string& key, int32_t& level) {
  // Refusing a leading zero leaves one spelling per level, so "7" and "07" cannot both claim level
  // 7.
  if (key.empty() || key.front() == '0') return false;
  const char* end = key.data() + key.size();
  const auto [ptr, ec] = std::from_chars(key.data(), end, level);
  // Text left after the digits, as in "12a", ends the parse early and is refused; a minus sign
  // parses but fails the lower bound.
  return ec == std::errc() && ptr == end && level >= 1 && level <= BEST_POURS_MAX_LEVEL;
}

bool ReadPours(const nlohmann::json& value, int32_t& pours) {
  if (!value.is_number_integer()) return false;
  // An unsigned value past the int64_t range would turn negative in the cast, so it is first
  // capped at 1,000,001, which the range check then refuses.
  const int64_t n =
      value.is_number_unsigned()
          ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), BEST_POURS_MAX_POURS + 1ull))
          : value.get<int64_t>();
  if (n < 1 || n > BEST_POURS_MAX_POURS) return false;
  pours = static_cast<int32_t>(n);
  return true;
}

}  // namespace

std::string WriteBestPours(const BestPourMap& bests) {
  std::string out = "{";
  for (const auto& [level, pours] : bests) {
    if (out.size() > 1) out += ',';
    out += '"' + std::to_string(level) + "\":" + std::to_string(pours);
  }
  return out + '}';
}

bool ReadBestPours(std::string_view text, BestPourMap& out, std::vector<std::string>& repairs,
                   std::string& error) {
  out.clear();
  // The last argument turns exceptions off: broken text comes back as a discarded value.
  const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!json.is_object()) {
    error = std::string("expected a JSON object, got ") + json.type_name();
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    int32_t level = 0, pours = 0;
    if (!ReadLevelId(key, level)) {
      repairs.push_back("\"" + key + "\" is no level id: dropped");
      continue;
    }
    if (!ReadPours(value, pours)) {
      repairs.push_back("level " + key + ": " + value.dump() + " is no pour count: dropped");
      continue;
    }
    out[level] = pours;
  }
  return true;
}
