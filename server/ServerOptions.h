#pragma once

#include <string>
#include <vector>

#include "RateLimiter.h"

namespace server {

// The command line of cupful-server.
//   cupful-server [--listen HOST:PORT] [--db FILE] [--key-file FILE] [--account-key-file FILE]
//                 [--rate-limits on|off] [--rate-limit NAME=BURST/PER_MINUTE]... [--trusted-proxy ADDR]...
//                 [--max-connections-per-address N]
//                 [--request-timeout MS] [--idle-timeout MS]
//   cupful-server report [--db FILE|URI] [--csv FILE] [--svg FILE]
//   cupful-server migrate [--db FILE|URI]
struct ServerOptions {
  bool report = false;
  bool migrate = false;
  bool help = false;
  std::string host = "127.0.0.1";
  int port = 8765;  // 0: any free port, printed once bound
  std::string db = "cupful-server.db";
  std::string keyFile;
  std::string csv = "level-report.csv";
  // report: the chart of each level's times, when asked for.
  std::string svg;
  // The key from which every account's secret is derived; default: the database's name
  // followed by ".account-key", made on the first start.
  std::string accountKeyFile;
  bool rateLimits = true;
  // Each changed by --rate-limit NAME=BURST/PER_MINUTE (names as RateRuleNames gives them).
  RateRules rules;
  // Peers whose X-Forwarded-For names the client; anyone else's is ignored.
  std::vector<std::string> trustedProxies;
  int maxConnectionsPerAddress = 32;
  int maxConnections = 4096;
  // A whole request, from its first byte to its last, and a kept-alive connection's silence.
  int requestTimeoutMs = 5000;
  int idleTimeoutMs = 5000;
};

// False with the fault named; `out` is left as it was.
bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error);
std::string ServerUsage();

// The signing key: the key file's first line, else the environment's CUPFUL_SIGNING_KEY.
// False with the reason (never the key) when there is none.
bool LoadSigningKey(const ServerOptions& options, std::string& key, std::string& error);

// The account key: read from its file, or made (256 random bits, the file readable by its
// owner only) when the file does not exist. False with the reason; the key is never printed.
bool LoadOrMakeAccountKey(const ServerOptions& options, std::string& key, std::string& error);

}  // namespace server
