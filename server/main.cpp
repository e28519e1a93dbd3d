#include <cstdio>
#include <fstream>
#include <string_view>

#include "GameService.h"
#include "HttpFront.h"
#include "Report.h"
#include "ServerOptions.h"
#include "SqliteStore.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      std::printf("cupful-server %s\n", CUPFUL_VERSION);
      return 0;
    }
  server::ServerOptions options;
  std::string error;
  if (!server::ParseServerOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(server::ServerUsage().c_str(), stdout);
    return 0;
  }
  // Nothing is opened, let alone created, before the command line and the key are known good.
  std::string key;
  if (!options.report && !server::LoadSigningKey(options, key, error)) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<server::SqliteStore> store = server::SqliteStore::Open(options.db, error, options.report);
  if (!store) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 1;
  }
  if (options.report) {
    const auto stats = server::SummariseLevels(store->AllLevelTimes());
    std::fputs(server::FormatReport(stats, store->AllFeedback()).c_str(), stdout);
    std::ofstream csv(options.csv, std::ios::binary | std::ios::trunc);
    csv << server::FormatCsv(stats);
    if (!csv.flush()) {
      std::fprintf(stderr, "cupful-server: cannot write %s\n", options.csv.c_str());
      return 1;
    }
    std::printf("wrote %s\n", options.csv.c_str());
    return 0;
  }
  std::string accountKey;
  if (!server::LoadOrMakeAccountKey(options, accountKey, error)) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 1;
  }
  server::GameService service(*store, key, accountKey, {}, options.rateLimits ? &options.rules : nullptr);
  return server::Serve(options, service);
}
