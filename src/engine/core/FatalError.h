#pragma once
#include <string>
#include <string_view>

namespace eng {

// A fault the game cannot go on with (no level file to play, a store whose record cannot be
// read): the message is logged as an error at once, and the application ends after the step
// it is in (start-up or the current frame) with exit status 1. Only the first one is kept.
void EndWithError(std::string_view message);
// The first message given, or nullptr while the game may go on.
const std::string* PendingEndError();
// For tests that provoke one on purpose.
void ClearEndError();

}  // namespace eng
