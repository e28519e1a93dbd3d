// The automation command parser: every line is a command, not a command (blank or a note),
// or refused with a message saying what was expected.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/app/Automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    eng::AutomationCommand command;
    std::string error;
    if (eng::ParseAutomationCommand(text.substr(start, end - start), command, error)) {
      FuzzCheck(error.empty(), "a parsed command carries no error");
      FuzzCheck(command.frames >= 0, "frame counts are never negative");
    }
    start = end + 1;
  }
  return 0;
}
