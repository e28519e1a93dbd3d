#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace server {

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error) {
  ServerOptions opts = out;
  int i = 1;
  if (argc > 1 && std::string_view(argv[1]) == "report") {
    opts.report = true;
    i = 2;
  }
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      opts.help = true;
      continue;
    }
    const bool known = arg == "--listen" || arg == "--db" || arg == "--key-file" || arg == "--csv";
    if (!known) {
      error = "unknown argument '" + std::string(arg) + "' (see --help)";
      return false;
    }
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
      error = std::string(arg) + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--listen") {
      const size_t colon = value.rfind(':');
      int port = -1;
      if (colon != std::string::npos && colon > 0) {
        const char* first = value.data() + colon + 1;
        const char* last = value.data() + value.size();
        auto [end, ec] = std::from_chars(first, last, port);
        if (ec != std::errc() || end != last || first == last) port = -1;
      }
      if (port < 0 || port > 65535) {
        error = "--listen: '" + value + "' is not HOST:PORT with a port from 0 to 65535";
        return false;
      }
      opts.host = value.substr(0, colon);
      opts.port = port;
    } else if (arg == "--db") {
      opts.db = value;
    } else if (arg == "--key-file") {
      opts.keyFile = value;
    } else {
      opts.csv = value;
    }
  }
  out = opts;
  return true;
}

std::string ServerUsage() {
  return "Usage: cupful-server [--listen HOST:PORT] [--db FILE] [--key-file FILE]\n"
         "       cupful-server report [--db FILE] [--csv FILE]\n"
         "  --listen HOST:PORT  where to listen (default 127.0.0.1:8765; port 0 picks a free one)\n"
         "  --db FILE           the SQLite database (default cupful-server.db)\n"
         "  --key-file FILE     the signing key's file (default: the CUPFUL_SIGNING_KEY variable)\n"
         "  --csv FILE          report: where the CSV goes (default level-report.csv); its times\n"
         "                      are in milliseconds, the printed table's in seconds\n"
         "  --version           print the version and quit\n";
}

bool LoadSigningKey(const ServerOptions& options, std::string& key, std::string& error) {
  std::string found;
  if (!options.keyFile.empty()) {
    std::ifstream in(options.keyFile);
    if (!in) {
      error = "cannot read the key file " + options.keyFile;
      return false;
    }
    std::getline(in, found);
    while (!found.empty() && (found.back() == '\r' || found.back() == ' ' || found.back() == '\t'))
      found.pop_back();
  } else if (const char* env = std::getenv("CUPFUL_SIGNING_KEY")) {
    found = env;
  }
  if (found.empty()) {
    error = "no signing key: give --key-file FILE or set CUPFUL_SIGNING_KEY";
    return false;
  }
  key = std::move(found);
  return true;
}

}  // namespace server
