/*
 * Feeds command lines to ParseOptions and checks the resulting Options or the error text, mostly
 * from tables with one row per command line. Parse and ParseGame supply the program name and call
 * the parser, the latter with a game's own option list as well. Failed parses must leave the
 * caller's Options as they were, which is why some fields are set or compared around them. The
 * usage text is checked against the same options, and the platform tests cover the name conversion
 * that --platform values mirror, plus the process-wide current platform.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Options.h"
#include "engine/core/Platform.h"

namespace eng {
namespace {

// Puts a program name at index 0, as in a real argv, so a case lists just its arguments. The
// vector is taken by value, so the insertion leaves the table's row alone. No null pointer is
// appended: the count is what bounds the list.
bool Parse(std::vector<const char*> args, Options& out, std::string& error) {
  args.insert(args.begin(), "cupful");
  return ParseOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(OptionsTest, DefaultsWithoutArguments) {
  Options out;
  std::string error;
  ASSERT_TRUE(Parse({}, out, error)) << error;
  EXPECT_FALSE(out.headless);
  // The default of -1 differs from an explicit 0, which the parser accepts as a value.
  EXPECT_EQ(out.frames, -1);
  EXPECT_EQ(out.width, 540);
  EXPECT_EQ(out.height, 960);
  EXPECT_EQ(out.platform, HostPlatform());
  EXPECT_EQ(out.script, "");
  EXPECT_EQ(out.dataDir, "");
  EXPECT_FALSE(out.help);
}

TEST(OptionsTest, GoodCommandLines) {
  // One command line that must parse, with a predicate over the result; a predicate can look at
  // several fields, such as both sides of a size.
  struct Case {
    std::vector<const char*> args;
    std::function<bool(const Options&)> check;
  };
  // Values are taken both as the next argument and after an equals sign. Only the first equals
  // sign splits, so "--screenshot=a=b.png" yields "a=b.png". A lone "-" is a valid value even
  // though it starts with a dash, the size separator may be x or X, and a repeated option keeps
  // its last value, here 9. The empty rows check defaults.
  const Case cases[] = {
      {{"--headless"}, [](const Options& o) { return o.headless; }},
      {{"--frames", "120"}, [](const Options& o) { return o.frames == 120; }},
      {{"--frames=0"}, [](const Options& o) { return o.frames == 0; }},
      {{"--screenshot", "out/shot.png"}, [](const Options& o) { return o.screenshot == "out/shot.png"; }},
      {{"--script", "-"}, [](const Options& o) { return o.script == "-"; }},
      {{"--script=run.txt"}, [](const Options& o) { return o.script == "run.txt"; }},
      {{"--size", "1080x1920"}, [](const Options& o) { return o.width == 1080 && o.height == 1920; }},
      {{"--size=768X1024"}, [](const Options& o) { return o.width == 768 && o.height == 1024; }},
      {{"--platform", "android"}, [](const Options& o) { return o.platform == PlatformKind::Android; }},
      {{"--platform=ios"}, [](const Options& o) { return o.platform == PlatformKind::Ios; }},
      {{"--platform", "mac"}, [](const Options& o) { return o.platform == PlatformKind::Mac; }},
      {{"--platform", "other"}, [](const Options& o) { return o.platform == PlatformKind::Other; }},
      {{"--data-dir", "/tmp/a b"}, [](const Options& o) { return o.dataDir == "/tmp/a b"; }},
      {{"--resources", "extra"}, [](const Options& o) { return o.resourcesDir == "extra"; }},
      {{"--screenshot=a=b.png"}, [](const Options& o) { return o.screenshot == "a=b.png"; }},
      {{"--help"}, [](const Options& o) { return o.help; }},
      {{"--redraw-all"}, [](const Options& o) { return o.redrawAll && !o.headless; }},
      {{}, [](const Options& o) { return !o.fullRedraw; }},
      {{"--full-redraw"}, [](const Options& o) { return o.fullRedraw && !o.redrawAll; }},
      {{"-h"}, [](const Options& o) { return o.help; }},
      {{}, [](const Options& o) { return o.renderer == RendererMode::Auto; }},
      {{"--renderer", "software"}, [](const Options& o) { return o.renderer == RendererMode::Software; }},
      {{"--renderer=accelerated"}, [](const Options& o) { return o.renderer == RendererMode::Accelerated; }},
      {{"--renderer", "auto"}, [](const Options& o) { return o.renderer == RendererMode::Auto; }},
      {{"--frames", "5", "--frames", "9"}, [](const Options& o) { return o.frames == 9; }},
      {{"--headless", "--frames", "3", "--screenshot", "s.png", "--script", "-", "--size", "100x200",
        "--platform", "android", "--data-dir", "d", "--resources", "r"},
       [](const Options& o) {
         // All the options together, to show that none swallows or resets its neighbour.
         return o.headless && o.frames == 3 && o.screenshot == "s.png" && o.script == "-" && o.width == 100 &&
                o.height == 200 && o.platform == PlatformKind::Android && o.dataDir == "d" &&
                o.resourcesDir == "r" && !o.help;
       }},
  };
  for (const Case& c : cases) {
    std::string line;
    // The joined arguments serve only as the trace that names the failing row.
    for (const char* arg : c.args) line += std::string(arg) + " ";
    SCOPED_TRACE(line);
    Options out;
    std::string error;
    ASSERT_TRUE(Parse(c.args, out, error)) << error;
    EXPECT_TRUE(c.check(out));
  }
}

// A failed parse is all or nothing. In the last row "--frames 3" is good, but "--size bad" after
// it fails, and frames must still hold the caller's 77, not 3.
TEST(OptionsTest, BadCommandLinesNameTheOptionAndTheFaultAndChangeNothing) {
  struct Case {
    std::vector<const char*> args;
    // Each of these parts has to occur somewhere in the message; the order and the words between
    // them are free.
    std::vector<const char*> inError;
  };
  // A following "--headless" is not taken as the value of --frames, so that row reports a missing
  // value, while "-1" is taken and then refused as a number. Numbers must be used up whole, so
  // "12abc" fails, and 99999999999 is beyond a 32-bit int. In a size both sides must be present
  // and positive, with 99999 too large. Platform names are matched with their case.
  const Case cases[] = {
      {{"--fullscreen"}, {"unknown option", "'--fullscreen'"}},
      {{"--fullscreen=1"}, {"unknown option", "'--fullscreen'"}},
      {{"-x"}, {"unknown option", "'-x'"}},
      {{"level3"}, {"unexpected argument", "'level3'"}},
      {{"--frames"}, {"--frames", "needs a value"}},
      {{"--frames", "--headless"}, {"--frames", "needs a value"}},
      {{"--frames", "ten"}, {"--frames", "'ten'", "whole number"}},
      {{"--frames", "-1"}, {"--frames", "'-1'"}},
      {{"--frames", "12abc"}, {"--frames", "'12abc'"}},
      {{"--frames", "99999999999"}, {"--frames", "'99999999999'"}},
      {{"--frames="}, {"--frames", "''"}},
      {{"--size", "540"}, {"--size", "'540'", "WxH"}},
      {{"--size", "0x960"}, {"--size", "'0x960'"}},
      {{"--size", "540x"}, {"--size", "'540x'"}},
      {{"--size", "x960"}, {"--size", "'x960'"}},
      {{"--size", "540x960x2"}, {"--size", "'540x960x2'"}},
      {{"--size", "-540x960"}, {"--size", "'-540x960'"}},
      {{"--size", "99999x960"}, {"--size", "'99999x960'"}},
      {{"--platform", "windows"}, {"--platform", "'windows'", "android, ios, mac, other"}},
      {{"--platform", "Android"}, {"--platform", "'Android'"}},
      {{"--platform"}, {"--platform", "needs a value"}},
      {{"--data-dir="}, {"--data-dir", "empty"}},
      {{"--screenshot"}, {"--screenshot", "needs a value"}},
      {{"--resources", ""}, {"--resources", "empty"}},
      {{"--headless=yes"}, {"--headless", "takes no value"}},
      {{"--help=1"}, {"--help", "takes no value"}},
      {{"--renderer", "gpu"}, {"--renderer", "'gpu'", "software, accelerated or auto"}},
      {{"--renderer"}, {"--renderer", "needs a value"}},
      {{"--frames", "3", "--size", "bad"}, {"--size", "'bad'"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(arg) + " ";
    SCOPED_TRACE(line);
    Options out;
    // A value that is neither the default -1 nor one from the table, so any write by the parser
    // shows up.
    out.frames = 77;
    std::string error;
    EXPECT_FALSE(Parse(c.args, out, error));
    for (const char* part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_EQ(out.frames, 77);
    EXPECT_EQ(out.width, 540);
  }
}

TEST(OptionsTest, UsageListsEveryOption) {
  std::string usage = OptionsUsage();
  for (const char* name :
       {"--headless", "--frames", "--screenshot", "--script", "--size", "--platform", "--data-dir",
        "--resources", "--renderer", "--redraw-all", "--full-redraw", "--help"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

// Two options of a game: a checked one and one that takes any value but none.
std::vector<OptionSpec> GameSpecs() {
  // The check returns false and fills in the fault, which the parser puts after the option's name:
  // "--speed: '3' is not 1 or 2". With nullptr there is no check of the game's own, yet the parser
  // still refuses an empty value. The line break in the second help text exercises the indentation
  // of the usage columns.
  return {
      {"--speed", "N", "how fast (default 1)",
       [](std::string_view value, std::string& fault) {
         if (value == "1" || value == "2") return true;
         fault = "'" + std::string(value) + "' is not 1 or 2";
         return false;
       }},
      {"--name", "TEXT", "what to call it,\nin two lines", nullptr},
  };
}

bool ParseGame(std::vector<const char*> args, Options& out, std::string& error) {
  args.insert(args.begin(), "game");
  // Kept in a local so that the specs stay alive for the whole call.
  const std::vector<OptionSpec> specs = GameSpecs();
  return ParseOptions(static_cast<int>(args.size()), args.data(), out, error, specs);
}

TEST(OptionsTest, TheGamesOwnOptionsAreParsedLikeTheEngines) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    // The transparent comparator is part of the map's type, which must match that of gameOptions
    // for the two to be compared.
    std::map<std::string, std::string, std::less<>> values;
    const char* inError;
  };
  // An engine option mixed in, such as "--frames 4", is absent from the game's values. Repeats
  // keep the last one, and a late fault drops earlier good values: "--name a" is gone once
  // "--speed 9" fails.
  const Case cases[] = {
      {{"--speed", "2"}, true, {{"--speed", "2"}}, nullptr},
      {{"--speed=1", "--name", "x y", "--frames", "4"}, true, {{"--speed", "1"}, {"--name", "x y"}}, nullptr},
      {{"--name", "a", "--name", "b"}, true, {{"--name", "b"}}, nullptr},
      {{"--speed", "3"}, false, {}, "--speed: '3' is not 1 or 2"},
      {{"--name="}, false, {}, "--name: the value is empty"},
      {{"--speed"}, false, {}, "--speed needs a value"},
      {{"--speed", "--headless"}, false, {}, "--speed needs a value"},
      {{"--name", "a", "--speed", "9"}, false, {}, "'9'"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.args) line += std::string(arg) + " ";
    SCOPED_TRACE(line);
    Options out;
    out.frames = 77;
    std::string error;
    EXPECT_EQ(ParseGame(c.args, out, error), c.ok) << error;
    EXPECT_EQ(out.gameOptions, c.values);
    // Null in the rows that parse, which have no message to look for.
    if (c.inError) {
      EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
  }
  // Without the game's list they are unknown to the engine.
  Options out;
  std::string error;
  EXPECT_FALSE(Parse({"--speed", "1"}, out, error));
  EXPECT_NE(error.find("unknown option '--speed'"), std::string::npos) << error;
}

TEST(OptionsTest, UsageNamesTheCommandAndListsTheGamesOptionsInTheColumns) {
  const std::vector<OptionSpec> specs = GameSpecs();
  const std::string usage = OptionsUsage("mygame", specs);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(usage.rfind("Usage: mygame [options]\n", 0), 0u) << usage;
  // The help text starts at column 23 in each row: 2 + 9 + 12 characters for "--speed N", 2 + 11 +
  // 10 for "--name TEXT", and 23 spaces on the continuation line.
  const std::string speed = "  --speed N            how fast (default 1)\n";
  const std::string name =
      "  --name TEXT          what to call it,\n"
      "                       in two lines\n";
  // Searching for the two joined also proves that they are adjacent and in the order of the list.
  ASSERT_NE(usage.find(speed + name), std::string::npos) << usage;
  // After the options that say where things are, before the measuring and help options.
  EXPECT_LT(usage.find("--resources DIR"), usage.find(speed));
  EXPECT_GT(usage.find("--redraw-all"), usage.find(name));
}

TEST(PlatformTest, NamesParseAndPrintBothWays) {
  const PlatformKind kinds[] = {PlatformKind::Android, PlatformKind::Ios, PlatformKind::Mac,
                                PlatformKind::Other};
  for (PlatformKind kind : kinds) {
    // Starts as a different kind from the expected one, so a parse that returned true without
    // writing would be caught.
    PlatformKind parsed = kind == PlatformKind::Other ? PlatformKind::Android : PlatformKind::Other;
    ASSERT_TRUE(ParsePlatform(PlatformName(kind), parsed)) << PlatformName(kind);
    EXPECT_EQ(parsed, kind);
  }
  // Names must match exactly: no empty text, other case, leading space or longer word, and a
  // failure leaves the output alone.
  for (const char* bad : {"", "linux", "IOS", " mac", "androidx"}) {
    PlatformKind untouched = PlatformKind::Mac;
    EXPECT_FALSE(ParsePlatform(bad, untouched)) << bad;
    EXPECT_EQ(untouched, PlatformKind::Mac);
  }
}

TEST(PlatformTest, CurrentPlatformStartsAtTheHostAndCanBeSet) {
#if defined(__linux__) && !defined(__ANDROID__)
  EXPECT_EQ(HostPlatform(), PlatformKind::Other);
#elif defined(__APPLE__)
  EXPECT_EQ(HostPlatform(), PlatformKind::Mac);
#endif
  // Holds only while nothing earlier in the process has set another platform, so it comes before
  // the call below.
  EXPECT_EQ(CurrentPlatform(), HostPlatform());
  SetCurrentPlatform(PlatformKind::Android);
  EXPECT_EQ(CurrentPlatform(), PlatformKind::Android);
  // The current platform is shared by the whole process, so the host's value is put back for
  // whatever runs next.
  SetCurrentPlatform(HostPlatform());
}

}  // namespace
}  // namespace eng
