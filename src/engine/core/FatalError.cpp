/*
 * Logs every fatal message but stores the first alone; the pointer handed out refers to that
 * stored string, so clearing it invalidates the pointer.
 */
#include "engine/core/FatalError.h"

#include <optional>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::optional<std::string>& Pending() {
  static std::optional<std::string> message;
  return message;
}
}  // namespace

void EndWithError(std::string_view message) {
  Log::Error(message);
  if (!Pending()) Pending() = std::string(message);
}

const std::string* PendingEndError() { return Pending() ? &*Pending() : nullptr; }

void ClearEndError() { Pending().reset(); }

}  // namespace eng
