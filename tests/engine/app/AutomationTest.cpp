#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "UiFixture.h"
#include "engine/app/Automation.h"
#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"

using eng::AutomationCommand;
using Kind = eng::AutomationCommand::Kind;

namespace {

TEST(AutomationParse, GoodLines) {
  struct Case {
    const char* line;
    Kind kind;
    int frames;
    float x, y;
    const char* text;
  } cases[] = {
      {"wait 1", Kind::Wait, 60, 0, 0, ""},
      {"wait 0.01", Kind::Wait, 1, 0, 0, ""},  // never shorter than asked
      {"wait 0", Kind::Wait, 0, 0, 0, ""},
      {"frames 120", Kind::Frames, 120, 0, 0, ""},
      {"  tap 10 20.5 \r", Kind::TapPoint, 0, 10, 20.5f, ""},
      {"tap -5 +7", Kind::TapPoint, 0, -5, 7, ""},
      {"tap Main/Canvas/btn#2", Kind::TapPath, 0, 0, 0, "Main/Canvas/btn#2"},
      {"tap Main Camera", Kind::TapPath, 0, 0, 0, "Main Camera"},
      {"press 1 2", Kind::Press, 0, 1, 2, ""},
      {"move 3 4", Kind::Move, 0, 3, 4, ""},
      {"release 5 6", Kind::Release, 0, 5, 6, ""},
      {"dump", Kind::Dump, 0, 0, 0, ""},
      {"dump Main/Canvas", Kind::Dump, 0, 0, 0, "Main/Canvas"},
      {"kv coins", Kind::Kv, 0, 0, 0, "coins"},
      {"kv", Kind::Kv, 0, 0, 0, ""},  // the empty key
      {"kv two words", Kind::Kv, 0, 0, 0, "two words"},
      {"log", Kind::Log, 0, 0, 0, ""},
      {"screenshot out dir/a.png", Kind::Screenshot, 0, 0, 0, "out dir/a.png"},
      {"type hello 世界", Kind::Type, 0, 0, 0, "hello 世界"},
      {"key backspace", Kind::Key, 0, 0, 0, "backspace"},
      {"key U", Kind::Key, 0, 0, 0, "U"},
      {"key F1", Kind::Key, 0, 0, 0, "F1"},
      {"key 7", Kind::Key, 0, 0, 0, "7"},
      {"quit", Kind::Quit, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // A new command for each line lets the zeros and empty texts in the table also check that
    // unused fields keep their defaults.
    AutomationCommand cmd;
    std::string error;
    ASSERT_TRUE(eng::ParseAutomationCommand(c.line, cmd, error)) << c.line << ": " << error;
    EXPECT_EQ(cmd.kind, c.kind) << c.line;
    EXPECT_EQ(cmd.frames, c.frames) << c.line;
    EXPECT_EQ(cmd.point.x, c.x) << c.line;
    EXPECT_EQ(cmd.point.y, c.y) << c.line;
    EXPECT_EQ(cmd.text, c.text) << c.line;
  }
}

TEST(AutomationParse, BadLinesSayWhatWasExpected) {
  struct Case {
    const char* line;
    const char* errorPart;
  } cases[] = {
      {"jump 1", "unknown command 'jump'"},
      {"wait", "wait: expected SECONDS"},
      {"wait -1", "wait: expected SECONDS"},
      {"wait soon", "wait: expected SECONDS"},
      {"wait nan", "wait: expected SECONDS"},
      {"frames 1.5", "frames: expected N"},
      {"frames 99999999999", "frames: expected N"},
      {"tap", "tap: expected X Y"},
      {"tap 10 y", "tap: expected X Y as two numbers"},
      {"press 10", "press: expected X Y"},
      {"move a b", "move: expected X Y"},
      {"screenshot", "screenshot: expected FILE"},
      {"quit now", "quit: takes nothing"},
      {"log all", "log: takes nothing"},
      {"key", "key: expected one key name"},
      {"key u z", "key: expected one key name"},
      // A mistyped name once pressed nothing and answered ok.
      {"key retrun", "key: unknown key name 'retrun'"},
      {"key \x01", "key: unknown key name"},
      {"type", "type: expected the text"},
  };
  for (const auto& c : cases) {
    AutomationCommand cmd;
    std::string error;
    EXPECT_FALSE(eng::ParseAutomationCommand(c.line, cmd, error)) << c.line;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line << " gave: " << error;
  }
  // Blank lines and comments are no commands and no errors.
  for (const char* quiet : {"", "   ", "# a note", "\r"}) {
    AutomationCommand cmd;
    // Filled beforehand to prove that the parser clears it. False with an empty error is how a
    // caller tells a line with nothing to do from a bad one.
    std::string error = "x";
    EXPECT_FALSE(eng::ParseAutomationCommand(quiet, cmd, error));
    EXPECT_EQ(error, "");
  }
}

// The application's side of the commands, on the test's real scene.
class FakeHost : public eng::AutomationHost {
 public:
  explicit FakeHost(eng::Scene& s) : scene(s) {}
  eng::Scene& GetScene() override { return scene; }
  void StepFrames(int count) override {
    for (int i = 0; i < count; ++i) {
      // Pending pointer events are handled before the frame runs, so input pushed by a command
      // takes effect in the first frame stepped after it.
      eng::PointerInput::Get().Process(scene);
      scene.Frame(1.0f / 60.0f);
    }
    // Lets a test compare the total of stepped frames with what its script asked for.
    stepped += count;
  }
  bool SaveScreenshot(const std::string& file, std::string& error) override {
    shots.push_back(file);
    // This one name stands for a failed write. No file is written for any name.
    if (file == "bad.png") {
      error = "cannot write bad.png";
      return false;
    }
    return true;
  }
  // Only a reference, so the scene must outlive the host.
  eng::Scene& scene;
  int stepped = 0;
  std::vector<std::string> shots;
};

class AutomationRun : public UiFixture {
 protected:
  void SetUp() override {
    // The base setup comes first because it creates the canvas that the boxes below are put on.
    UiFixture::SetUp();
    std::string error;
    eng::Prefs::Install(eng::KvStore::Open(dir.File("prefs.db"), error));
    // Stops the setup with the store's own message if it could not be opened, since the kv
    // commands read from it.
    ASSERT_NE(eng::Prefs::Store(), nullptr) << error;
    eng::Log::SetBufferEnabled(true);
    eng::Node* b = Box(canvas, "play", 0, 0, 200, 100);
    b->AddComponent<eng::Button>()->onClick = [this] { ++plays; };
    // Exists but is inactive, for the answer that tells a hidden node from a missing one.
    eng::Node* hidden = Box(canvas, "hidden", 0, 300, 100, 100);
    hidden->SetActive(false);
  }
  void TearDown() override {
    // Undoes the setup in reverse order. The log buffer and the installed store are global, so
    // leaving them set would carry over into later tests.
    eng::Log::SetBufferEnabled(false);
    eng::Prefs::Install(nullptr);
    UiFixture::TearDown();
  }

  // Runs a script and returns its answers, one parsed line each.
  std::vector<nlohmann::ordered_json> Run(const std::string& script, bool* quitted = nullptr) {
    std::istringstream in(script);
    std::ostringstream out;
    const bool q = eng::RunAutomationScript(in, out, host);
    if (quitted) *quitted = q;
    std::vector<nlohmann::ordered_json> answers;
    std::istringstream lines(out.str());
    // Parsing line by line also checks the format: an answer spread over several lines, or
    // anything else that is not JSON, makes the parse throw and the test fail.
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::ordered_json::parse(line));
    return answers;
  }

  eng::test::TempDir dir;
  // Initialised from the base class's scene, which is already constructed at this point and is
  // destroyed after the host.
  FakeHost host{scene};
  int plays = 0;
};

TEST_F(AutomationRun, EveryLineGetsOneAnswerAndQuitEndsTheScript) {
  bool quitted = false;
  const auto a = Run("frames 3\n\n# note\nbogus\nwait 0.5\nquit\nframes 10\n", &quitted);
  // Four answers for seven lines: the blank line and the comment get none, and the line after quit
  // is not reached.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], nlohmann::ordered_json::parse(R"({"ok":true,"frame":3})"));
  EXPECT_EQ(a[1]["ok"], false);
  EXPECT_NE(a[1]["error"].get<std::string>().find("unknown command 'bogus'"), std::string::npos);
  // The bad line steps no frames and does not end the script, so half a second adds 30 to the
  // first 3.
  EXPECT_EQ(a[2]["frame"], 33);
  EXPECT_EQ(a[3], nlohmann::ordered_json::parse(R"({"ok":true})"));
  EXPECT_TRUE(quitted);
  // The ten frames after quit were not run.
  EXPECT_EQ(host.stepped, 33);
  // Without quit the script ends at the end of the input.
  Run("frames 1\n", &quitted);
  EXPECT_FALSE(quitted);
}

TEST_F(AutomationRun, TapsByPointAndByPathReachButtons) {
  // The tap command takes screen pixels, so the canvas centre is converted first; on this screen
  // it is (270, 480).
  const eng::Vec2 centre = Px(0, 0);
  const auto a = Run("tap " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                     "\ntap Canvas/play\ntap 5 5\ntap Canvas/nothing\ntap Canvas/hidden\n");
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0]["hit"], "Canvas/play");
  EXPECT_EQ(a[0]["clicked"], true);
  EXPECT_EQ(a[1]["hit"], "Canvas/play");
  // A tap on empty space is answered with a null hit and is not reported as an error.
  EXPECT_EQ(a[2]["hit"], nullptr);
  EXPECT_EQ(a[2]["clicked"], false);
  // Whole answers are compared here so that the two failures stay distinct: no such node, and a
  // node that is there but not shown.
  EXPECT_EQ(a[3], nlohmann::ordered_json::parse(R"({"ok":false,"error":"tap: no node 'Canvas/nothing'"})"));
  EXPECT_EQ(a[4], nlohmann::ordered_json::parse(
                      R"({"ok":false,"error":"tap: node 'Canvas/hidden' is not shown"})"));
  // Only the tap by point and the tap by path on the button count; the other three ran nothing.
  EXPECT_EQ(plays, 2);
}

TEST_F(AutomationRun, DragCommandsMoveOneFrameEach) {
  const auto a = Run("press 270 480\nmove 270 400\nrelease 270 400\n");
  ASSERT_EQ(a.size(), 3u);
  for (const auto& answer : a) EXPECT_EQ(answer["ok"], true);
  // Each of the three commands steps one frame by itself, so a script needs no frames lines
  // between them.
  EXPECT_EQ(host.stepped, 3);
  // Moved too far for a tap: the button under the press did not run.
  EXPECT_EQ(plays, 0);
}

TEST_F(AutomationRun, DumpOfTheWholeSceneOrOneNode) {
  const auto a = Run("dump\ndump Canvas/play\ndump Canvas/none\n");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0]["node"]["children"][0]["name"], "Canvas");
  EXPECT_EQ(a[1]["node"]["name"], "play");
  // 200 by 100 units are 140.625 by 70.3125 px, centred on (270, 480). The corner is therefore 270
  // - 70.3125 = 199.6875 and 480 - 35.15625 = 444.84375, each shown with one decimal.
  EXPECT_EQ(a[1]["node"]["rect"], nlohmann::ordered_json::parse("[199.7, 444.8, 140.6, 70.3]"));
  EXPECT_EQ(a[2], nlohmann::ordered_json::parse(R"({"ok":false,"error":"dump: no node 'Canvas/none'"})"));
}

TEST_F(AutomationRun, KvShowsEachValueInItsOwnTypeAndNullWhenAbsent) {
  // The three setters store different types, and the answers must give a number, a fraction and a
  // string back as such, not as text.
  eng::Prefs::SetInt("coins", 120);
  eng::Prefs::SetFloat("music", 0.5f);
  eng::Prefs::SetString("name", "猫");
  eng::Prefs::SetInt("", 7);
  const auto a = Run("kv coins\nkv music\nkv name\nkv\nkv missing\n");
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0], nlohmann::ordered_json::parse(R"({"ok":true,"value":120})"));
  EXPECT_EQ(a[1], nlohmann::ordered_json::parse(R"({"ok":true,"value":0.5})"));
  EXPECT_EQ(a[2], nlohmann::ordered_json::parse(R"({"ok":true,"value":"猫"})"));
  EXPECT_EQ(a[3], nlohmann::ordered_json::parse(R"({"ok":true,"value":7})"));
  // An absent key is still answered with ok, so a script can tell it from a failed command.
  EXPECT_EQ(a[4], nlohmann::ordered_json::parse(R"({"ok":true,"value":null})"));
}

TEST_F(AutomationRun, LogGivesTheLinesSinceTheLastLog) {
  // Throws away whatever was logged during setup, so that only the two lines below are left to
  // report.
  eng::Log::DrainBuffer();
  eng::Log::Info("first");
  eng::Log::Warning("second");
  const auto a = Run("log\nlog\n");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["lines"], nlohmann::ordered_json::parse(R"(["[info] first", "[warning] second"])"));
  // The first log command took the lines out, so the second gets an empty array.
  EXPECT_EQ(a[1]["lines"], nlohmann::ordered_json::array());
}

TEST_F(AutomationRun, ScreenshotAnswersWithTheFileOrTheFault) {
  const auto a = Run("screenshot shot.png\nscreenshot bad.png\n");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], nlohmann::ordered_json::parse(R"({"ok":true,"file":"shot.png"})"));
  // The host gives only the reason; the command's name is put in front of it by the runner.
  EXPECT_EQ(a[1],
            nlohmann::ordered_json::parse(R"({"ok":false,"error":"screenshot: cannot write bad.png"})"));
}

TEST_F(AutomationRun, TypingGoesToTheFocusedField) {
  eng::Node* n = Box(canvas, "field", 0, -300, 400, 60);
  auto* field = n->AddComponent<eng::TextInput>();
  std::string ended;
  field->onEndEditFn = [&](const std::string& t) { ended = t; };
  const auto a = Run("type early\ntap Canvas/field\ntype ab\nkey backspace\ntype 好\nkey return\n");
  ASSERT_EQ(a.size(), 6u);
  // No field has the focus yet, so typing is refused until the tap on the second line.
  EXPECT_EQ(a[0]["ok"], false);
  EXPECT_EQ(a[2]["text"], "ab");
  // The answer holds the field's whole text, not just what was typed: "ab" less one character is
  // "a", and the new character follows it.
  EXPECT_EQ(a[4]["text"], "a好");
  // Return ends the edit, which hands the final text to the callback and gives up the focus.
  EXPECT_EQ(ended, "a好");
  EXPECT_FALSE(field->IsFocused());
}

TEST(AutomationAnswer, BadUtf8IsReplacedNotRefused) {
  // The byte 0xff cannot occur in UTF-8, and the JSON library throws on such text by default. A
  // reader waiting for one line per command would then get no answer.
  const std::string line =
      eng::AnswerLine(nlohmann::ordered_json{{"ok", true}, {"text", std::string("a\xff")}});
  EXPECT_NE(line.find("\"ok\":true"), std::string::npos);
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
