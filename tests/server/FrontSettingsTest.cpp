#include <gtest/gtest.h>

#include "HttpFront.h"
#include "ServerOptions.h"

namespace server_test {
namespace {

TEST(FrontSettingsTest, TheLimitsOptionsAreReadOrRefusedByName) {
  struct Case {
    std::vector<const char*> args;
    const char* error;  // empty: read
  } cases[] = {
      {{"--rate-limits", "off"}, ""},
      {{"--rate-limits", "maybe"}, "--rate-limits"},
      {{"--trusted-proxy", "10.0.0.1", "--trusted-proxy", "::1"}, ""},
      {{"--trusted-proxy", "proxy.example"}, "--trusted-proxy"},
      {{"--max-connections-per-address", "0"}, "--max-connections-per-address"},
      {{"--request-timeout", "2s"}, "--request-timeout"},
      {{"--idle-timeout", "1500"}, ""},
      {{"--rate-limit", "feedback-per-account=5/1.5"}, ""},
      {{"--rate-limit", "feedback=5/1"}, "feedback-per-account"},
      {{"--rate-limit", "uploads-per-device=0/10"}, "--rate-limit"},
      {{"--rate-limit", "uploads-per-device=5"}, "--rate-limit"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"cupful-server"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[0]);
    server::ServerOptions options;
    std::string error;
    const bool ok = server::ParseServerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << error;
    if (!ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  server::ServerOptions options;
  std::string error;
  const char* argv[] = {"cupful-server", "--rate-limits",  "off", "--trusted-proxy",
                        "10.0.0.1",      "--idle-timeout", "1500"};
  ASSERT_TRUE(server::ParseServerOptions(7, argv, options, error));
  EXPECT_FALSE(options.rateLimits);
  EXPECT_EQ(options.trustedProxies, std::vector<std::string>{"10.0.0.1"});
  EXPECT_EQ(options.idleTimeoutMs, 1500);
}

// X-Forwarded-For is anyone's to write: only a trusted proxy's is read, from the right, and
// never past an entry that is no address.
TEST(FrontSettingsTest, TheClientAddressComesFromForwardedForOnlyThroughATrustedProxy) {
  const std::vector<std::string> proxies{"10.0.0.1", "10.0.0.2"};
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  } cases[] = {
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},
      {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"10.0.0.1", "1.1.1.1, 198.51.100.1", "198.51.100.1"},
      {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"},
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", "1.1.1.1, not-an-address", "10.0.0.1"},
      {"10.0.0.1", "10.0.0.2", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " / " + c.forwardedFor);
    EXPECT_EQ(server::ClientAddress(c.peer, c.forwardedFor, proxies), c.client);
  }
}

}  // namespace
}  // namespace server_test
