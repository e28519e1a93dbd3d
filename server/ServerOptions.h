#pragma once

#include <string>

namespace server {

// The command line of cupful-server.
//   cupful-server [--listen HOST:PORT] [--db FILE] [--key-file FILE]
//   cupful-server report [--db FILE] [--csv FILE]
struct ServerOptions {
  bool report = false;
  bool help = false;
  std::string host = "127.0.0.1";
  int port = 8765;  // 0: any free port, printed once bound
  std::string db = "cupful-server.db";
  std::string keyFile;
  std::string csv = "level-report.csv";
};

// False with the fault named; `out` is left as it was.
bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error);
std::string ServerUsage();

// The signing key: the key file's first line, else the environment's CUPFUL_SIGNING_KEY.
// False with the reason (never the key) when there is none.
bool LoadSigningKey(const ServerOptions& options, std::string& key, std::string& error);

}  // namespace server
