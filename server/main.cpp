/*
 * Runs one of three jobs over a store: serving requests, printing a report or bringing the schema
 * up to date. The options decide which, and the checks that need no database come before
 * OpenStore. Report and migrate return before the account key is loaded, so they never create its
 * file. Exit code 2 means a bad command line or signing key setup, 1 a failure after that.
 */
#include <cstdio>
#include <fstream>
#include <string_view>

#include "GameService.h"
#include "HttpFront.h"
#include "Migrations.h"
#include "PgStore.h"
#include "Report.h"
#include "ReportChart.h"
#include "ServerOptions.h"
#include "StoreFactory.h"

int main(int argc, char** argv) {
  // Scanned before parsing, so --version works anywhere on the line, even beside arguments the
  // parser would refuse.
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
  if (!options.report && !options.migrate && !server::LoadSigningKey(options, key, error)) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 2;
  }
  // Every instance over one database must derive the same account secrets.
  if (!options.report && !options.migrate && server::PgStore::IsUri(options.db) &&
      options.accountKeyFile.empty()) {
    std::fprintf(stderr,
                 "cupful-server: a PostgreSQL database needs --account-key-file FILE, the same file for "
                 "every instance\n");
    return 2;
  }
  // Report wins if both flags are set here, yet the migrate branch below is tested first.
  const server::StoreUse use = options.report    ? server::StoreUse::Report
                               : options.migrate ? server::StoreUse::Migrate
                                                 : server::StoreUse::Serve;
  int applied = 0;
  std::unique_ptr<server::GameStore> store = server::OpenStore(options.db, use, error, &applied);
  if (!store) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 1;
  }
  if (options.migrate) {
    // OpenStore has already run the steps, so only the outcome is left to print.
    std::printf("schema at version %d (%d step%s run)\n", server::LatestSchemaVersion(), applied,
                applied == 1 ? "" : "s");
    return 0;
  }
  if (options.report) {
    const auto stats = store->LevelSummary(error);
    if (!stats) {
      std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
      return 1;
    }
    std::fputs(server::FormatReport(*stats, store->AllFeedback()).c_str(), stdout);
    std::ofstream csv(options.csv, std::ios::binary | std::ios::trunc);
    csv << server::FormatCsv(*stats);
    // Flushing brings out buffered write errors before success is announced; a file that failed to
    // open is caught here too, as its stream is already in a failed state.
    if (!csv.flush()) {
      std::fprintf(stderr, "cupful-server: cannot write %s\n", options.csv.c_str());
      return 1;
    }
    std::printf("wrote %s\n", options.csv.c_str());
    if (!options.svg.empty()) {
      std::ofstream svg(options.svg, std::ios::binary | std::ios::trunc);
      svg << server::LevelChartSvg(*stats);
      if (!svg.flush()) {
        std::fprintf(stderr, "cupful-server: cannot write %s\n", options.svg.c_str());
        return 1;
      }
      std::printf("wrote %s\n", options.svg.c_str());
    }
    return 0;
  }
  std::string accountKey;
  if (!server::LoadOrMakeAccountKey(options, accountKey, error)) {
    std::fprintf(stderr, "cupful-server: %s\n", error.c_str());
    return 1;
  }
  // A null rule set stands for rate limits switched off. `store` and `options` are locals of main
  // and so outlive the Serve call.
  server::GameService service(*store, key, accountKey, {}, options.rateLimits ? &options.rules : nullptr);
  return server::Serve(options, service);
}
