/*
 * Checks how the network settings are assembled. Two tests feed literal text to the URL and
 * resource parsers, two run LoadNetSettings against competing sources, and the last covers the
 * options parser alone. LoadNetSettings takes no arguments: it reads process-wide state, namely
 * environment variables and the launch options, so a test must set these before the call and put
 * them back afterwards. A command line reaches it through ParseOptions, then GameOptions::From,
 * then SetLaunchGameOptions.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include "app/GameOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "net/NetSettings.h"

namespace net_test {
namespace {

TEST(NetSettingsTest, BaseUrlsEndInASlashAndAreHttpOnly) {
  // An accepted address comes back with exactly one closing slash, added if absent; a rejected one
  // comes back empty. A good scheme is not enough: the address with a space in it is refused too.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/"},
      {"http://127.0.0.1:8765", "http://127.0.0.1:8765/"},
      {"https://example.test/game/", "https://example.test/game/"},
      {"ftp://127.0.0.1/", ""},
      {"127.0.0.1:8765", ""},
      {"http://127.0.0.1/ x", ""},
      {"", ""},
  };
  for (auto [given, want] : cases) EXPECT_EQ(NormaliseBaseUrl(given), want) << given;
}

TEST(NetSettingsTest, TheResourceNamesWhatIsWrongButNeverTheKey) {
  NetSettings s;
  std::string error;
  ASSERT_TRUE(ParseNetCfg(R"({"ip":"http://127.0.0.1:1/","SIGING_KEY":"k-0123456789abc"})", s, error));
  EXPECT_EQ(s.ip, "http://127.0.0.1:1/");
  EXPECT_EQ(s.key, "k-0123456789abc");
  // Each text has one fault, and the error must contain the fragment beside it. The second has a
  // well-formed key but no address, so a message that echoed its input would fail the key check
  // below.
  const std::pair<const char*, const char*> bad[] = {
      {"[]", "not a JSON object"},
      {R"({"SIGING_KEY":"secret-key-value"})", "\"ip\""},
      {R"({"ip":"http://x/","SIGING_KEY":5})", "\"SIGING_KEY\""},
  };
  for (auto [text, fault] : bad) {
    NetSettings out;
    EXPECT_FALSE(ParseNetCfg(text, out, error)) << text;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
    EXPECT_EQ(error.find("secret-key-value"), std::string::npos);
  }
}

// Sets an environment variable (nullptr: removes it) and puts the old value back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change because setenv or unsetenv may invalidate the
    // pointer getenv returned.
    const char* outer = std::getenv(name);
    had_ = outer != nullptr;
    if (had_) old_ = outer;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a literal or constant does.
  const char* name_;
  // Tells an unset variable from one set to empty, which old_ alone cannot. The two mean different
  // things for the server variable.
  bool had_ = false;
  std::string old_;
};

// The command line's server and the environment's key win over the shipped resource.
TEST(NetSettingsTest, CommandLineAndEnvironmentOverrideTheResource) {
  // The test harness names no server; the shipped default shows only without it.
  const ScopedEnv noServerEnv(SERVER_ENV, nullptr);
  const char* outer = std::getenv(SIGNING_KEY_ENV);
  // Copied before unsetenv for the same reason; afterwards outer is only tested for null.
  const std::string kept = outer ? outer : "";
  unsetenv(SIGNING_KEY_ENV);
  const NetSettings shipped = LoadNetSettings();
  EXPECT_EQ(shipped.ip, "http://127.0.0.1:8765/");
  EXPECT_EQ(shipped.key.size(), 16u);

  eng::Options options;
  const char* argv[] = {"cupful", "--server", "https://127.0.0.1:9443"};
  std::string error;
  ASSERT_TRUE(eng::ParseOptions(3, argv, options, error, GameOptions::Specs())) << error;
  SetLaunchGameOptions(GameOptions::From(options));
  setenv(SIGNING_KEY_ENV, "from-the-environ", 1);
  const NetSettings overridden = LoadNetSettings();
  if (outer)
    setenv(SIGNING_KEY_ENV, kept.c_str(), 1);
  else
    unsetenv(SIGNING_KEY_ENV);
  // Launch options outlive the test, so they are reset before the expectations, which need only
  // the returned copy.
  SetLaunchGameOptions({});
  EXPECT_EQ(overridden.ip, "https://127.0.0.1:9443/");
  EXPECT_EQ(overridden.key, "from-the-environ");
}

// The environment's server stands between the resource and the command line; set but empty
// it turns the link off without an error, which is how the tests keep off any server.
TEST(NetSettingsTest, EnvironmentServerSitsBetweenResourceAndCommandLine) {
  struct Case {
    const char* env;     // nullptr: not set
    const char* option;  // nullptr: no --server
    std::string ip;
  } cases[] = {
      {nullptr, nullptr, "http://127.0.0.1:8765/"},
      {"", nullptr, ""},
      {"http://127.0.0.1:1", nullptr, "http://127.0.0.1:1/"},
      {"", "http://127.0.0.1:2/", "http://127.0.0.1:2/"},
      {"http://127.0.0.1:1/", "http://127.0.0.1:2/", "http://127.0.0.1:2/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " / " + (c.option ? c.option : "(none)"));
    // Lives for one pass of the loop, so each case starts from the outer environment and not from
    // the previous case's value.
    const ScopedEnv env(SERVER_ENV, c.env);
    eng::Options options;
    if (c.option) {
      const char* argv[] = {"cupful", "--server", c.option};
      std::string error;
      ASSERT_TRUE(eng::ParseOptions(3, argv, options, error, GameOptions::Specs())) << error;
    }
    SetLaunchGameOptions(GameOptions::From(options));
    // Must exist before LoadNetSettings runs, or the lines logged there would be missed.
    const eng::LogCapture log;
    const NetSettings settings = LoadNetSettings();
    SetLaunchGameOptions({});
    EXPECT_EQ(settings.ip, c.ip);
    for (const eng::LogLine& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
  }
}

TEST(NetSettingsTest, ServerNotchAndSolverOptionsAreChecked) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    std::string server;
    int notch;
    bool solverSync = false;
  } cases[] = {
      {{"--server", "http://127.0.0.1:1/"}, true, "http://127.0.0.1:1/", 0},
      {{"--server=ftp://x/"}, false, "", 0},
      {{"--notch", "44"}, true, "", 44},
      {{"--notch", "-1"}, false, "", 0},
      {{"--notch", "4.5"}, false, "", 0},
      {{"--solver", "sync"}, true, "", 0, true},
      {{"--solver", "worker"}, true, "", 0, false},
      {{"--solver", "fast"}, false, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"cupful"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    eng::Options options;
    std::string error;
    const bool ok =
        eng::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error, GameOptions::Specs());
    EXPECT_EQ(ok, c.ok) << c.args[0] << " " << error;
    // For a refused command line only the refusal is checked; the remaining columns of its row are
    // placeholders.
    if (!ok) continue;
    EXPECT_EQ(GameOptions::From(options).server, c.server);
    EXPECT_EQ(GameOptions::From(options).notch, c.notch);
    EXPECT_EQ(GameOptions::From(options).solverSync, c.solverSync);
  }
}

}  // namespace
}  // namespace net_test
