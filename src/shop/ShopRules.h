#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The shop's arithmetic, kept apart from its screens so it can be checked on its own.
namespace ShopRules {

// Seconds between two free-coins videos.
inline constexpr int32_t kVideoWaitSeconds = 300;
// The feedback box takes at most this many characters, so a request body stays small.
inline constexpr size_t kFeedbackMaxChars = 500;

// The ids from 2 to maxId, ascending, that `owned` does not hold: what a purchase draws from.
std::vector<int32_t> Candidates(const std::vector<int32_t>& owned, int32_t maxId);

// A uniform index in [0, count). Tests replace the source to pick a known candidate;
// an empty source restores the shared random generator.
size_t RandomIndex(size_t count);
void SetRandomSource(std::function<size_t(size_t count)> source);

// 1, then the bought ids in the order bought, padded with 0 (empty slot) to `slots` entries.
std::vector<int32_t> SlotIds(const std::vector<int32_t>& bought, size_t slots);

// "UIpicture/eleItemPic" alone for 0, else followed by the id in three digits (003).
std::string ItemPicturePath(std::string_view prefix, int32_t id);

// The free-coins countdown: minutes, ":", seconds in two digits ("5:00", "0:59").
std::string VideoCountdown(int32_t secondsLeft);
// The ticket countdown: two-digit minutes below ten minutes, two-digit seconds ("10:05", "01:05").
std::string TicketCountdown(int32_t secondsLeft);

// The stored free-coins time as the button should use it. A time more than the wait ahead
// of now can only come from a clock set back after a reward; it is cut to now + the wait.
// `repaired` tells the caller to store the cut value.
int32_t BoundedWatchTime(int32_t stored, int32_t now, bool& repaired);

// The text cut to at most `maxChars` UTF-8 characters, never inside one; a trailing
// incomplete sequence is dropped as well.
std::string Utf8Prefix(std::string_view text, size_t maxChars);

}  // namespace ShopRules
