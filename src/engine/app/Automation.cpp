/*
 * Turns lines of text into commands that drive a running scene, and answers each one with a line
 * of JSON. RunAutomationScript reads a line, ParseAutomationCommand checks it and fills an
 * AutomationCommand, RunAutomationCommand acts on the scene through the AutomationHost, and
 * AnswerLine writes the result. Parsing touches neither scene nor host, so a malformed line has no
 * effect on the game. Input commands put their event in place first and then step a frame, because
 * the frame is what handles it. Commands added by the game live in one process-wide table, which
 * both the parser and the runner consult.
 */
#include "engine/app/Automation.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>
#include <vector>

#include "engine/app/SceneDump.h"
#include "engine/core/Log.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/NativeMessages.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/TextInput.h"

namespace eng {

namespace {

using Kind = AutomationCommand::Kind;

// Built on first use, so a command can be added from another file's static initialiser. The
// transparent std::less<> lets the parser look up a string_view without copying it.
std::map<std::string, AutomationExtra, std::less<>>& Extras() {
  static std::map<std::string, AutomationExtra, std::less<>> extras;
  return extras;
}

// Converts the seconds of `wait` into frames, so a wait lasts its stated time only if the host's
// fixed step is 1/60 s.
constexpr double kFramesPerSecond = 60.0;
// Longer runs than this in one command are a typo.
constexpr int kMaxFrames = 10'000'000;

// Kept by hand beside the if chain in ParseAutomationCommand: a new built-in command needs its
// name in both. It serves only the error for an unknown command.
constexpr std::string_view kCommandList =
    "wait, frames, tap, press, move, release, dump, kv, log, screenshot, type, key, native, quit";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' matters for scripts with Windows line ends, since getline removes just the '\n'.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// A key a window can send: one printable character, or a name SDL gives a key ("return",
// "f1"), in any case. SDL's table of names needs no initialised SDL.
bool IsKeyName(std::string_view name) {
  // Accepts '!' to '~'. A space or a byte of a multi-byte UTF-8 character is refused, whether char
  // is signed or not.
  if (name.size() == 1) return name[0] > ' ' && name[0] < 0x7f;
  return SDL_GetScancodeFromName(std::string(name).c_str()) != SDL_SCANCODE_UNKNOWN;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Trailing blanks leave i and j both at the end, so this check keeps an empty word out of the
    // list.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseNumber(std::string_view s, double& out) {
  // from_chars takes a leading minus but no plus, so "+5" needs its sign removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word has to be used up, so "12px" is refused. from_chars also reads "inf" and "nan",
  // which isfinite turns away.
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Writes out only on success, so `tap` can try a point first and fall back to a path with
// cmd.point still at its default.
bool ParsePoint(const std::vector<std::string_view>& args, Vec2& out) {
  double x = 0, y = 0;
  if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

nlohmann::ordered_json Ok() { return nlohmann::ordered_json{{"ok", true}}; }
nlohmann::ordered_json Fail(const std::string& error) {
  return nlohmann::ordered_json{{"ok", false}, {"error", error}};
}

nlohmann::ordered_json PathOrNull(const Node* n) {
  return n ? nlohmann::ordered_json(n->Path()) : nlohmann::ordered_json(nullptr);
}

// Queues press and release together, so the whole tap is offered to one frame. What was hit is
// read after that frame, since the events are still waiting before it.
nlohmann::ordered_json TapAt(AutomationHost& host, Vec2 p) {
  PointerInput& input = PointerInput::Get();
  input.Push(PointerAction::Press, p);
  input.Push(PointerAction::Release, p);
  host.StepFrames(1);
  nlohmann::ordered_json answer = Ok();
  answer["hit"] = PathOrNull(input.LastTapHit());
  answer["clicked"] = input.LastTapClicked();
  return answer;
}

// A key that isn't there is no error: it answers ok with a null value. The extra "stored" field is
// what tells a stored null or blob from a missing key.
nlohmann::ordered_json KvValue(const std::string& key) {
  KvStore* store = Prefs::Store();
  if (!store) return Fail("kv: no key-value store is open");
  nlohmann::ordered_json answer = Ok();
  switch (store->TypeOf(key)) {
    case KvStore::ValueType::Int:
      answer["value"] = store->GetInt(key);
      break;
    case KvStore::ValueType::Float:
      answer["value"] = store->GetFloat(key);
      break;
    case KvStore::ValueType::Text:
      answer["value"] = store->GetString(key);
      break;
    case KvStore::ValueType::None:
      answer["value"] = nullptr;
      break;
    // Values only other tools write: present, but not one this store reads.
    case KvStore::ValueType::Blob:
      answer["value"] = nullptr;
      answer["stored"] = "blob";
      break;
    case KvStore::ValueType::Null:
      answer["value"] = nullptr;
      answer["stored"] = "null";
      break;
  }
  return answer;
}

}  // namespace

// Adding a name twice keeps the later command. The parser tests built-in names first, so an extra
// called "tap" would not be reached.
void AddAutomationCommand(std::string name, AutomationExtra command) {
  Extras()[std::move(name)] = std::move(command);
}

// Leaves out untouched unless it returns true. The words in args are views into rawLine, so
// whatever the command keeps is copied into its own strings.
bool ParseAutomationCommand(std::string_view rawLine, AutomationCommand& out, std::string& error) {
  error.clear();
  const std::string_view line = Trim(rawLine);
  if (line.empty() || line.front() == '#') return false;
  const size_t space = line.find_first_of(" \t");
  const std::string_view name = line.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
  const std::vector<std::string_view> args = Words(rest);
  AutomationCommand cmd;
  auto fail = [&](const std::string& what) {
    error = std::string(name) + ": " + what;
    return false;
  };

  if (name == "wait") {
    double seconds = 0;
    if (args.size() != 1 || !ParseNumber(args[0], seconds) || seconds < 0 ||
        seconds * kFramesPerSecond > kMaxFrames)
      return fail("expected SECONDS, a number from 0 up");
    // The 1e-6 stops a product that lands a hair above a whole number from costing an extra frame.
    // 0.5 s gives 30 frames, 0.51 s gives 30.6 and so 31, and 0 gives 0. The limit checked above
    // keeps the cast within int.
    cmd.kind = Kind::Wait;
    // Whole frames of the fixed step, rounded up so a wait is never short.
    cmd.frames = static_cast<int>(std::ceil(seconds * kFramesPerSecond - 1e-6));
  } else if (name == "frames") {
    double n = 0;
    if (args.size() != 1 || !ParseNumber(args[0], n) || n < 0 || n != std::floor(n) || n > kMaxFrames)
      return fail("expected N, a whole number of frames from 0 up");
    cmd.kind = Kind::Frames;
    cmd.frames = static_cast<int>(n);
  } else if (name == "tap") {
    if (args.empty()) return fail("expected X Y in screen pixels or a node path");
    if (ParsePoint(args, cmd.point)) {
      cmd.kind = Kind::TapPoint;
    } else {
      // Two words starting with a number are taken as a mistyped point: "tap 10 2o" is an error,
      // while "tap Button 2" is the path "Button 2".
      double ignored = 0;
      if (args.size() == 2 && ParseNumber(args[0], ignored)) return fail("expected X Y as two numbers");
      cmd.kind = Kind::TapPath;
      cmd.text = rest;
    }
  } else if (name == "press" || name == "move" || name == "release") {
    if (!ParsePoint(args, cmd.point)) return fail("expected X Y in screen pixels");
    cmd.kind = name == "press" ? Kind::Press : name == "move" ? Kind::Move : Kind::Release;
  } else if (name == "dump") {
    cmd.kind = Kind::Dump;
    cmd.text = rest;
  } else if (name == "kv") {
    // The rest of the line is the key, spaces and all; no key is the empty key.
    cmd.kind = Kind::Kv;
    cmd.text = rest;
  } else if (name == "log") {
    if (!args.empty()) return fail("takes nothing after it");
    cmd.kind = Kind::Log;
  } else if (name == "screenshot") {
    if (rest.empty()) return fail("expected FILE");
    cmd.kind = Kind::Screenshot;
    cmd.text = rest;
  } else if (name == "quit") {
    if (!args.empty()) return fail("takes nothing after it");
    cmd.kind = Kind::Quit;
  } else if (name == "type") {
    if (rest.empty()) return fail("expected the text to type");
    cmd.kind = Kind::Type;
    cmd.text = rest;
  } else if (name == "key") {
    if (args.size() != 1)
      return fail("expected one key name (a letter, a digit, return, backspace or escape)");
    // A mistyped name would press nothing and still answer ok.
    if (!IsKeyName(args[0])) return fail("unknown key name '" + std::string(args[0]) + "'");
    cmd.kind = Kind::Key;
    cmd.text = args[0];
  } else if (name == "native") {
    // The rest of the line after the method is the message text, spaces and all.
    if (args.empty()) return fail("expected METHOD [TEXT], a message of the native side");
    cmd.kind = Kind::Native;
    cmd.method = std::string(args[0]);
    // rest is already trimmed, so the method starts at offset 0 and cutting its length leaves the
    // text: "native OnEvent  a b" gives "a b".
    cmd.text = Trim(rest.substr(args[0].size()));
  } else if (Extras().contains(name)) {
    cmd.kind = Kind::Extra;
    cmd.name = name;
    cmd.text = rest;
  } else {
    std::string list(kCommandList);
    for (const auto& [extra, unused] : Extras()) list += ", " + extra;
    error = "unknown command '" + std::string(name) + "' (commands: " + list + ")";
    return false;
  }
  out = std::move(cmd);
  return true;
}

// Sets quit to true for Kind::Quit and otherwise leaves it alone, so the caller has to start it at
// false.
nlohmann::ordered_json RunAutomationCommand(const AutomationCommand& cmd, AutomationHost& host, bool& quit) {
  Scene& scene = host.GetScene();
  switch (cmd.kind) {
    case Kind::Wait:
    case Kind::Frames: {
      host.StepFrames(cmd.frames);
      nlohmann::ordered_json answer = Ok();
      answer["frame"] = scene.GetClock().frameCount;
      return answer;
    }
    case Kind::TapPoint:
      return TapAt(host, cmd.point);
    case Kind::TapPath: {
      Node* node = scene.Find(cmd.text);
      if (!node) return Fail("tap: no node '" + cmd.text + "'");
      if (!node->ActiveInHierarchy()) return Fail("tap: node '" + cmd.text + "' is not shown");
      // The rectangle is taken before the tap's frame, so "at" reports where the tap went even if
      // the node then moves. A node at 100,40 sized 200 by 60 is tapped at 200,70. "hit" may name
      // another node.
      const Rect r = ScreenRect(scene, *node);
      nlohmann::ordered_json answer = TapAt(host, {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
      answer["at"] = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      return answer;
    }
    case Kind::Press:
    case Kind::Move:
    case Kind::Release: {
      const PointerAction action = cmd.kind == Kind::Press  ? PointerAction::Press
                                   : cmd.kind == Kind::Move ? PointerAction::Move
                                                            : PointerAction::Release;
      PointerInput::Get().Push(action, cmd.point);
      host.StepFrames(1);
      return Ok();
    }
    case Kind::Dump: {
      // No path means the whole tree from the root.
      Node* node = cmd.text.empty() ? scene.Root() : scene.Find(cmd.text);
      if (!node) return Fail("dump: no node '" + cmd.text + "'");
      nlohmann::ordered_json answer = Ok();
      answer["node"] = DumpNode(scene, *node);
      return answer;
    }
    case Kind::Kv:
      return KvValue(cmd.text);
    case Kind::Log: {
      nlohmann::ordered_json lines = nlohmann::ordered_json::array();
      for (const LogLine& l : Log::DrainBuffer())
        lines.push_back("[" + std::string(Log::LevelName(l.level)) + "] " + l.text);
      nlohmann::ordered_json answer = Ok();
      answer["lines"] = std::move(lines);
      return answer;
    }
    case Kind::Screenshot: {
      std::string error;
      if (!host.SaveScreenshot(cmd.text, error)) return Fail("screenshot: " + error);
      nlohmann::ordered_json answer = Ok();
      answer["file"] = cmd.text;
      return answer;
    }
    case Kind::Native: {
      if (NativeMessages::DefaultTarget().empty()) return Fail("native: no object takes native messages");
      NativeMessages::Send(NativeMessages::DefaultTarget(), cmd.method, cmd.text);
      // Delivered at the start of the frame.
      host.StepFrames(1);
      return Ok();
    }
    case Kind::Quit:
      quit = true;
      return Ok();
    case Kind::Type: {
      TextInput* field = TextInput::Focused();
      if (!field) return Fail("type: no text field has the keyboard (tap one first)");
      field->InsertText(cmd.text);
      host.StepFrames(1);
      nlohmann::ordered_json answer = Ok();
      answer["text"] = field->GetText();
      return answer;
    }
    case Kind::Key: {
      TextInput* field = TextInput::Focused();
      // These names go to a focused field, where return and escape both end the edit. Any other
      // key goes to Keys::Press even while a field has the keyboard.
      const bool editing = cmd.text == "return" || cmd.text == "backspace" || cmd.text == "escape";
      if (field && editing) {
        if (cmd.text == "backspace")
          field->Backspace();
        else
          field->EndEdit();
      } else {
        // Without a text field the key goes to the game, as a key of the window does.
        Keys::Press(cmd.text);
      }
      host.StepFrames(1);
      return Ok();
    }
    case Kind::Extra: {
      auto it = Extras().find(cmd.name);
      // Guards against a command filled in by hand, whose name did not pass through the parser's
      // lookup.
      if (it == Extras().end()) return Fail("unknown command '" + cmd.name + "'");
      return it->second(cmd.text, host);
    }
  }
  // Each Kind returns inside the switch, so this answers only for a value outside the enum.
  return Fail("unhandled command");
}

std::string AnswerLine(const nlohmann::ordered_json& answer) {
  // An indent of -1 puts the JSON on one line, and line breaks inside strings are escaped, so a
  // reader can split answers at '\n'.
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool RunAutomationScript(std::istream& in, std::ostream& out, AutomationHost& host) {
  std::string line;
  while (std::getline(in, line)) {
    AutomationCommand cmd;
    std::string error;
    if (!ParseAutomationCommand(line, cmd, error)) {
      // Blank and comment lines get no answer, so answers pair with commands and not with script
      // lines. A bad command is answered and the script goes on.
      if (error.empty()) continue;
      out << AnswerLine(Fail(error)) << '\n' << std::flush;
      continue;
    }
    bool quit = false;
    // Flushed per answer, so a program driving the game through a pipe can read it before sending
    // its next command.
    out << AnswerLine(RunAutomationCommand(cmd, host, quit)) << '\n' << std::flush;
    if (quit) return true;
  }
  return false;
}

}  // namespace eng
