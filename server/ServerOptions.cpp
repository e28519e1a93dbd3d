/*
 * Reads the command line into a ServerOptions and obtains the two keys the options point to.
 * ParseServerOptions checks each value as it meets it and stops at the first bad one with a
 * message in `error`. The key loaders use the parsed options afterwards and differ in one respect:
 * a signing key has to be supplied, while an account key is made and stored when its file is not
 * there.
 */
#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <boost/asio/ip/address.hpp>

namespace server {

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string& error) {
  // Works on a copy, so a refused command line leaves `out` as it was. Values already in `out`
  // serve as the defaults, and a repeated option overrides the earlier one, except
  // --trusted-proxy, which adds to the list.
  ServerOptions opts = out;
  int i = 1;
  // A subcommand counts only as the first argument; anywhere else the word is an unknown argument.
  if (argc > 1 && std::string_view(argv[1]) == "report") {
    opts.report = true;
    i = 2;
  } else if (argc > 1 && std::string_view(argv[1]) == "migrate") {
    opts.migrate = true;
    i = 2;
  }
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Parsing goes on after this, so a bad argument later on the line still makes the call fail.
    if (arg == "--help" || arg == "-h") {
      opts.help = true;
      continue;
    }
    // Each name here except --csv needs its own branch below, because the final else takes
    // whatever is left as the CSV file.
    const bool known = arg == "--listen" || arg == "--db" || arg == "--key-file" || arg == "--csv" ||
                       arg == "--svg" || arg == "--account-key-file" || arg == "--rate-limits" ||
                       arg == "--rate-limit" || arg == "--trusted-proxy" ||
                       arg == "--max-connections-per-address" || arg == "--request-timeout" ||
                       arg == "--idle-timeout";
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
      // The last colon separates the port, so an IPv6 host keeps its own: "[::1]:8765" gives
      // "[::1]" and 8765.
      const size_t colon = value.rfind(':');
      // Stays -1 for a missing colon, an empty host or a port that is not entirely a number, so
      // one check below refuses them all.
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
    } else if (arg == "--account-key-file") {
      opts.accountKeyFile = value;
    } else if (arg == "--rate-limits") {
      if (value != "on" && value != "off") {
        error = "--rate-limits: '" + value + "' is neither on nor off";
        return false;
      }
      opts.rateLimits = value == "on";
    } else if (arg == "--rate-limit") {
      const size_t equals = value.find('=');
      // Searched from the equals sign on. In "uploads-per-device=30/120" the equals sign is at 18
      // and the slash at 21, so the burst is the 2 characters from 19, "30".
      const size_t slash = value.find('/', equals == std::string::npos ? 0 : equals);
      // Points into the copy's rules, so a limit set here is lost as well if a later argument is
      // refused.
      RateRule* rule =
          equals == std::string::npos ? nullptr : RateRuleNamed(opts.rules, value.substr(0, equals));
      double burst = 0, perMinute = 0;
      // The whole text has to be a number, so "30x" fails; the comparison with 0 also turns away
      // "nan".
      const auto number = [](const std::string& text, double& result) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
        return ec == std::errc() && end == text.data() + text.size() && result >= 0;
      };
      // The order matters: the two position checks come first, since the substr arithmetic needs
      // both positions to be real. A burst below 1 is refused because RateLimiter::Take needs a
      // whole token and such a bucket could never hold one. PER_MINUTE may be 0, which means no
      // refill.
      if (!rule || slash == std::string::npos ||
          !number(value.substr(equals + 1, slash - equals - 1), burst) || burst < 1 ||
          !number(value.substr(slash + 1), perMinute)) {
        error = "--rate-limit: '" + value + "' is not NAME=BURST/PER_MINUTE with a known name (";
        for (const char* const* n = RateRuleNames(); *n; ++n)
          error += std::string(n == RateRuleNames() ? "" : ", ") + *n;
        error += ") and a burst of at least 1";
        return false;
      }
      *rule = {burst, perMinute};
    } else if (arg == "--trusted-proxy") {
      boost::system::error_code ec;
      const auto address = boost::asio::ip::make_address(value, ec);
      if (ec) {
        error = "--trusted-proxy: '" + value + "' is not an IP address";
        return false;
      }
      // Stored in the library's own spelling, so different ways to write one address become the
      // same text: "0:0:0:0:0:0:0:1" is kept as "::1".
      opts.trustedProxies.push_back(address.to_string());
    } else if (arg == "--max-connections-per-address" || arg == "--request-timeout" ||
               arg == "--idle-timeout") {
      int number = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      // Trailing characters are refused too, so "5s" does not pass as 5.
      if (ec != std::errc() || end != value.data() + value.size() || number < 1) {
        error = std::string(arg) + ": '" + value + "' is not a whole number above 0";
        return false;
      }
      (arg == "--max-connections-per-address" ? opts.maxConnectionsPerAddress
       : arg == "--request-timeout"           ? opts.requestTimeoutMs
                                              : opts.idleTimeoutMs) = number;
    } else if (arg == "--svg") {
      opts.svg = value;
    } else {
      opts.csv = value;
    }
  }
  out = opts;
  return true;
}

// The defaults are written out by hand in this text, so a change to one has to be repeated here.
std::string ServerUsage() {
  return "Usage: cupful-server [--listen HOST:PORT] [--db FILE|URI] [--key-file FILE]\n"
         "       cupful-server report [--db FILE|URI] [--csv FILE] [--svg FILE]\n"
         "       cupful-server migrate [--db FILE|URI]\n"
         "  --listen HOST:PORT  where to listen (default 127.0.0.1:8765; port 0 picks a free one)\n"
         "  --db FILE|URI       the SQLite database (default cupful-server.db), or a PostgreSQL\n"
         "                      connection URI postgresql://... that several servers share; its\n"
         "                      password comes from PGPASSWORD or a password file, never the URI\n"
         "  --key-file FILE     the signing key's file (default: the CUPFUL_SIGNING_KEY variable)\n"
         "  --account-key-file FILE  the key account secrets are derived from (default: the\n"
         "                      database's name + .account-key, made on the first start)\n"
         "  --rate-limits on|off  the per-address and per-account limits (default on)\n"
         "  --rate-limit NAME=BURST/PER_MINUTE  one limit (see the README for the names and defaults)\n"
         "  --trusted-proxy ADDR  a proxy whose X-Forwarded-For names the client (repeatable)\n"
         "  --max-connections-per-address N  (default 32; trusted proxies are not limited)\n"
         "  --request-timeout MS  a whole request, first byte to last (default 5000)\n"
         "  --idle-timeout MS   a kept-alive connection's silence (default 5000)\n"
         "  --csv FILE          report: where the CSV goes (default level-report.csv); its times\n"
         "                      are in milliseconds, the printed table's in seconds\n"
         "  --svg FILE          report: a chart of each level's median and p90 and players\n"
         "  --version           print the version and quit\n";
}

bool LoadSigningKey(const ServerOptions& options, std::string& key, std::string& error) {
  std::string found;
  // A named key file takes precedence, and the variable is not consulted even if the file's first
  // line is empty; that ends in the error below.
  if (!options.keyFile.empty()) {
    std::ifstream in(options.keyFile);
    if (!in) {
      error = "cannot read the key file " + options.keyFile;
      return false;
    }
    std::getline(in, found);
    // Line ends from Windows and stray blanks at the end would otherwise become part of the key.
    // The variable's value is used untrimmed.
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

// Returns the first line of the key file, or makes a key and stores it before handing it out, so
// that later starts read the same one.
bool LoadOrMakeAccountKey(const ServerOptions& options, std::string& key, std::string& error) {
  const std::string file =
      options.accountKeyFile.empty() ? options.db + ".account-key" : options.accountKeyFile;
  std::ifstream in(file);
  if (in) {
    std::getline(in, key);
    // A made key has 64 characters; an empty or cut-off file is refused here instead of being
    // replaced by a new key.
    if (key.size() < 32) {
      error = "the account key file " + file + " holds no key";
      return false;
    }
    return true;
  }
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    error = "no random account key could be made";
    return false;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string made;
  // Each byte becomes two hex digits, high half first: 0xa7 gives "a7".
  for (unsigned char b : bytes) {
    made += kHex[b >> 4];
    made += kHex[b & 0x0f];
  }
  // Created for its owner alone, and never over a file that appeared meanwhile.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  const std::string line = made + "\n";
  // The key counts as stored only once the full line is written and fsync has passed it to the
  // disk.
  if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || fsync(fd) != 0) {
    if (fd >= 0) close(fd);
    error = "cannot write the account key file " + file;
    return false;
  }
  close(fd);
  key = std::move(made);
  return true;
}

}  // namespace server
