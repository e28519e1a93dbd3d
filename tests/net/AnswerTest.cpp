/*
 * Sends requests through the net manager to a scripted server and checks what the listener is
 * told, what is logged and what is still in flight. A test queues its replies first, then sends,
 * then runs frames until the requests are answered, since listeners run from later frames and not
 * from the send itself. The table covers answers that do arrive; the tests after it cover log
 * level, time-out, refused connection, lacking settings, parallel requests and quitting.
 */
#include <gtest/gtest.h>

#include <optional>

#include "NetEnv.h"

namespace net_test {
namespace {

// What the listener saw: how often it was called, and with what.
struct Outcome {
  // Counted apart from success, because a listener that was never called and one that was told of
  // a failure both leave success false.
  int calls = 0;
  bool success = false;
  std::optional<nlohmann::json> answer;
};

class AnswerTest : public NetEnv {
 protected:
  // Sends one request and runs frames until it is answered. The listener writes into a local
  // through a reference, so the wait has to come before the return. The wait must succeed even for
  // answers that never reach the listener, which shows as zero calls.
  Outcome Post(const std::string& endpoint = "login", const std::string& body = "{}") {
    Outcome outcome;
    net->Send(endpoint, body,
              [&outcome](bool success, const eng::HttpRequest&, const nlohmann::json* answer) {
                ++outcome.calls;
                outcome.success = success;
                // Copies the answer, so the tests can look at it after the callback has ended.
                if (answer) outcome.answer = *answer;
              });
    EXPECT_TRUE(RunUntilAnswered());
    return outcome;
  }
};

// A well-formed JSON object whose text alone is 1,048,576 + 10 characters, just over one mebibyte,
// so its size and not its syntax is what gets it cut off.
std::string Oversized() { return "{\"code\":1,\"data\":\"" + std::string((1 << 20) + 10, 'x') + "\"}"; }

// Runs every row through the same path: queue the reply, post, then compare the outcome and the
// log. Rows with zero calls are answers that are logged but not passed to the listener.
TEST_F(AnswerTest, EachAnswerEndsAsTheContractSays) {
  struct Case {
    const char* what;
    ScriptedServer::Reply reply;
    int calls;
    bool success;
    std::string line;  // a line the evaluation logs (a prefix for errors)
    bool parsed;       // the body was read as JSON
  };
  const std::string upperSum = [] {
    std::string s = Sum("payload");
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  const Case cases[] = {
      {"a signed answer is taken",
       {SignedAnswer("payload")},
       1,
       true,
       "QADEBUG NetManager Response dataStr:payload",
       true},
      {"the header name is found whatever its case",
       {SignedAnswer("payload", "CHECKSUMFLAG")},
       1,
       true,
       "QADEBUG NetManager Response dataStr:payload",
       true},
      {"an upper-case checksum fails the comparison",
       {SignedAnswer("payload", "checkSumFlag", upperSum)},
       1,
       false,
       "QADEBUG NetManager Response notSafe post",
       true},
      {"no checksum header is refused",
       {ScriptedServer::Answer(200, R"({"code":1,"data":"payload"})")},
       1,
       false,
       "QADEBUG NetManager Response notSafe post",
       true},
      {"code 0 logs the reason",
       {ScriptedServer::Answer(200, R"({"code":0,"reason":"bad record"})")},
       1,
       false,
       "QADEBUG NetManager Response error reason=bad record",
       true},
      {"status 500 is a failure, its body not read as JSON",
       {ScriptedServer::Answer(500, R"({"code":1,"data":"x"})")},
       1,
       false,
       "QADEBUG NetManager:HTTP 500\n{\"code\":1,\"data\":\"x\"}",
       false},
      {"an empty body", {ScriptedServer::Answer(200, "")}, 1, false, "请求返回为空", false},
      {"garbage is not evaluated and the listener is not called",
       {ScriptedServer::Answer(200, "<html>oops")},
       0,
       false,
       "QADEBUG NetManager: the answer is not a JSON object",
       false},
      {"code 1 whose data is not a text",
       {ScriptedServer::Answer(200, R"({"code":1,"data":{"a":1}})")},
       0,
       false,
       "QADEBUG NetManager: the answer's \"data\" is not a text",
       true},
      {"an oversized answer of known length is cut off",
       {ScriptedServer::Answer(200, Oversized())},
       1,
       false,
       "QADEBUG NetManager:answer cut off",
       false},
      {"an oversized answer of unknown length is cut off",
       {ScriptedServer::Answer(200, Oversized(), "", false)},
       1,
       false,
       "QADEBUG NetManager:answer cut off",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Push(c.reply);
    // Created anew for each row and before the post, so a line logged for an earlier row cannot
    // satisfy this one.
    eng::LogCapture log;
    const Outcome outcome = Post();
    EXPECT_EQ(outcome.calls, c.calls);
    EXPECT_EQ(outcome.success, c.success);
    // The listener gets an answer exactly when it is told of success; on failure the pointer must
    // be null, even if the body was read as JSON.
    EXPECT_EQ(outcome.answer.has_value(), c.success);
    EXPECT_TRUE(log.ContainsSubstring(c.line));
    // "code=" stands for the log line of a parsed body. The raw body echoed for status 500 holds
    // "code": with a quote and colon, so it does not match by accident.
    EXPECT_EQ(log.ContainsSubstring("code="), c.parsed);
  }
}

TEST_F(AnswerTest, ErrorsAreLoggedAsErrors) {
  server.Push({ScriptedServer::Answer(503, "busy")});
  eng::LogCapture log;
  Post();
  // The table looks at text only; this also pins the level, so a failure logged as plain
  // information would fail here.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "QADEBUG NetManager:HTTP 503\nbusy"));
}

TEST_F(AnswerTest, SuccessHandsTheParsedAnswer) {
  server.Push({SignedAnswer("payload")});
  const Outcome outcome = Post();
  ASSERT_TRUE(outcome.answer);
  EXPECT_EQ((*outcome.answer)["code"], 1);
  EXPECT_EQ((*outcome.answer)["data"], "payload");
}

// A silent server ends as a transport failure after the whole-request time-out, while
// frames go on being drawn.
TEST_F(AnswerTest, AHungAnswerTimesOutAndFramesKeepRunning) {
  net->limits.timeoutMs = 300;
  // The reply has no bytes and its flag is set, which makes the server hold the connection without
  // answering.
  server.Push({"", true});
  eng::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = Post();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  // The bound lies 50 ms under the 300 ms limit to allow for timer slack, yet still rules out an
  // immediate failure.
  EXPECT_GE(waited, 0.25);
  // If sending or waiting blocked the main loop, hardly any frames would pass during the time-out.
  EXPECT_GT(frames, 20);
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager:Timeout"));
}

TEST_F(AnswerTest, NoServerListeningIsAFailure) {
  // Points at a loopback port where no server is expected, so the connection itself fails; the
  // listener must still hear of it once.
  net->ip = "http://127.0.0.1:1/";
  const Outcome outcome = Post();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
}

TEST_F(AnswerTest, WithoutSettingsNothingIsSent) {
  // Clearing this one setting is enough to count as not configured. The listener is still told of
  // the failure, and the server's empty request list proves that nothing went out.
  net->SIGING_KEY.clear();
  eng::LogCapture log;
  const Outcome outcome = Post();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager:no server configured"));
}

// Several requests in flight complete independently, each listener once.
TEST_F(AnswerTest, RequestsInFlightTogether) {
  server.Push({SignedAnswer("a")});
  server.Push({SignedAnswer("b")});
  server.Push({SignedAnswer("c")});
  int calls = 0, good = 0;
  for (int i = 0; i < 3; ++i)
    net->Send("login", "{}", [&](bool success, const eng::HttpRequest&, const nlohmann::json*) {
      ++calls;
      good += success ? 1 : 0;
    });
  // Checked before any frame has run, so all three requests must still be pending here.
  EXPECT_EQ(net->InFlight(), 3);
  EXPECT_EQ(calls, 0) << "no listener runs inside the sending call";
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(good, 3);
}

// Quitting with a request in flight abandons it: no listener, nothing left running.
TEST_F(AnswerTest, RequestsInFlightAtQuitAreAbandoned) {
  // A reply that never comes keeps the request open, so only the quit can end it.
  server.Push({"", true});
  int calls = 0;
  net->Send("login", "{}", [&](bool, const eng::HttpRequest&, const nlohmann::json*) { ++calls; });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(eng::HttpRequest::InFlight(), 1u);
  scene.Quit();
  scene.Destroy(net->GetNode());
  // One more frame after the node is destroyed gives a late listener call the chance to show. The
  // count is then asked of eng::HttpRequest, not of net, whose node is gone by now.
  Frame();
  EXPECT_EQ(eng::HttpRequest::InFlight(), 0u);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace net_test
