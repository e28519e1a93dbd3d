/*
 * Computes what the shop screens show and draw from: candidate ids, slot order, picture paths,
 * countdown texts, the bounded video wait and UTF-8 cuts, with the random source as its one piece
 * of shared state.
 */
#include "shop/ShopRules.h"

#include <algorithm>
#include <random>

namespace ShopRules {

namespace {
std::function<size_t(size_t)>& Source() {
  static std::function<size_t(size_t)> source;
  return source;
}
}  // namespace

// Owned {3, 5} with maxId 6 gives {2, 4, 6}; 1 is left out because every player has it.
std::vector<int32_t> Candidates(const std::vector<int32_t>& owned, int32_t maxId) {
  std::vector<int32_t> out;
  for (int32_t id = 2; id <= maxId; ++id)
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) out.push_back(id);
  return out;
}

size_t RandomIndex(size_t count) {
  if (count == 0) return 0;
  // The cap keeps a replaced source from returning an index past the end.
  if (Source()) return std::min(Source()(count), count - 1);
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

void SetRandomSource(std::function<size_t(size_t)> source) { Source() = std::move(source); }

std::vector<int32_t> SlotIds(const std::vector<int32_t>& bought, size_t slots) {
  std::vector<int32_t> ids{1};
  ids.insert(ids.end(), bought.begin(), bought.end());
  // Cuts as well as pads: {4, 2} in 5 slots gives 1, 4, 2, 0, 0, while ids beyond the slot count
  // are dropped.
  ids.resize(slots, 0);
  return ids;
}

std::string ItemPicturePath(std::string_view prefix, int32_t id) {
  std::string path(prefix);
  if (id == 0) return path;
  std::string digits = std::to_string(id);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return path + digits;
}

std::string VideoCountdown(int32_t secondsLeft) {
  const int32_t s = secondsLeft % 60;
  return std::to_string(secondsLeft / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::string TicketCountdown(int32_t secondsLeft) {
  const int32_t s = secondsLeft % 60;
  return (secondsLeft <= 599 ? "0" : "") + std::to_string(secondsLeft / 60) + ":" + (s <= 9 ? "0" : "") +
         std::to_string(s);
}

int32_t BoundedWatchTime(int32_t stored, int32_t now, bool& repaired) {
  repaired = false;
  // Added in 64 bits so a large now cannot overflow. The cast back below is lossless, as the value
  // is then smaller than stored.
  const int64_t latest = static_cast<int64_t>(now) + kVideoWaitSeconds;
  if (stored > latest) {
    repaired = true;
    return static_cast<int32_t>(latest);
  }
  return stored;
}

std::string Utf8Prefix(std::string_view text, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < maxChars) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the sequence length; a stray continuation byte counts as one character.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > text.size()) break;
    i += len;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

}  // namespace ShopRules
