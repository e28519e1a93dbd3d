#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

class Scene;
class AutomationHost;

// One line of an automation script.
struct AutomationCommand {
  enum class Kind {
    Wait,
    Frames,
    TapPoint,
    TapPath,
    Press,
    Move,
    Release,
    Dump,
    Kv,
    Log,
    Screenshot,
    Quit,
    Type,
    Key,
    Native,
    Extra
  };
  Kind kind = Kind::Quit;
  int frames = 0;    // wait (rounded up to whole frames) and frames
  Vec2 point{};      // tap X Y, press, move, release
  std::string text;  // a path, key, file, typed text or key name; a native message's text; an extra command's
                     // arguments
  std::string method;  // native: the method the message is for
  std::string name;    // an extra command's name
};

// A command the game adds (its name is the first word): it gets the rest of the line and
// answers like the built-in ones. One frame is not run for it; it may step frames itself.
using AutomationExtra = std::function<nlohmann::ordered_json(std::string_view args, AutomationHost& host)>;
void AddAutomationCommand(std::string name, AutomationExtra command);

// Parses one command line. Blank lines and lines starting with '#' are not commands:
// false with an empty error. A bad command: false with an error saying what was expected.
bool ParseAutomationCommand(std::string_view line, AutomationCommand& out, std::string& error);

// What the commands act on: the running application, or a test's stand-in.
class AutomationHost {
 public:
  virtual ~AutomationHost() = default;
  virtual Scene& GetScene() = 0;
  // Runs whole frames with the fixed step (input → scene frame → draw).
  virtual void StepFrames(int count) = 0;
  virtual bool SaveScreenshot(const std::string& file, std::string& error) = 0;
};

// Runs one command and returns its answer ({"ok":true,...} or {"ok":false,"error":...}).
// Pointer commands queue their events and run one frame so the tap or drag takes effect.
nlohmann::ordered_json RunAutomationCommand(const AutomationCommand& command, AutomationHost& host,
                                            bool& quit);

// Reads commands until the end of the input or `quit`, one answer line each on `out`.
// Returns true when the script ended with `quit`.
bool RunAutomationScript(std::istream& in, std::ostream& out, AutomationHost& host);

// One answer line: compact JSON, bad UTF-8 replaced rather than refused.
std::string AnswerLine(const nlohmann::ordered_json& answer);

}  // namespace eng
