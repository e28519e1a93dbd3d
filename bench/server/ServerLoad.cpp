// Signed uploads of the player record over loopback from 8, then 64, concurrent keep-alive
// clients against the real cupful-server (limits off, as behind a load test), each answered
// only after its durable commit; next to raw SQLite commits of the same rows in the same
// folder. Bounded in count and time; talks to 127.0.0.1 only.
//   bench_server_load [--db sqlite|postgresql] [--report-rows N] [UPLOADS_PER_CLIENT] [CLIENTS...]
// With --db postgresql: two instances over one database of a throwaway cluster (fsync on),
// the clients spread over both. With --report-rows N as well: N level times are generated in
// the database, and the report runs over them while the uploads go on.
#include <curl/curl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PgCluster.h"
#include "RequestSigning.h"
#include "ServerProcess.h"
#include "Signing.h"
#include "storage/StorageData.h"

namespace {

// Every client signs with this key, and main writes the same string to the key file the servers
// start with; the two have to match for uploads to be accepted.
constexpr const char* kKey = "cupful-local-dev";
constexpr double kTimeLimitSeconds = 60;

using Clock = std::chrono::steady_clock;

// libcurl may deliver one body in several pieces, so each is appended. Returning any count other
// than the bytes received would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Keeps the answer's "cupfulSecret".
size_t KeepSecret(char* data, size_t size, size_t count, void* out) {
  // libcurl passes one header line at a time without a terminating null, so the string is built
  // from the length.
  const std::string line(data, size * count);
  const std::string name = "cupfulsecret: ";
  // Header names are case-insensitive, hence strncasecmp. The line end is still attached to the
  // value and is trimmed below.
  if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
    std::string value = line.substr(name.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    *static_cast<std::string*>(out) = value;
  }
  // Lines that don't match are also reported as consumed; otherwise the transfer would stop at the
  // first of them.
  return size * count;
}

// Rates and percentiles cover successful uploads only; failures are just counted.
struct Figures {
  double perSecond = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  size_t failed = 0;
  // Of the uploads sent while the report ran.
  size_t duringReport = 0;
  double duringReportP99Ms = 0;
};

// Set while the report runs beside the uploads.
std::atomic<bool> gReportRunning{false};

// Sorts the caller's vector in place, then picks percentiles by truncated index: with 4000 samples
// p50 is element 2000 and p99 element 3960. The clamp keeps the index inside the vector, and an
// empty vector gives 0. The two report fields keep their defaults for the caller to fill.
Figures Summarise(std::vector<double>& ms, double seconds, size_t failed) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  return {static_cast<double>(ms.size()) / seconds, at(0.50), at(0.99), failed};
}

// The record depends only on client and i, so runs are repeatable. The coin count changes with
// each upload and the level rises every tenth: i = 25 gives level 3 and 25 coins.
StorageData Record(int client, int i) {
  StorageData r;
  r.deviceId = "bench-device-" + std::to_string(client);
  r.platform = "other";
  r.maxLevel = 1 + i / 10;
  r.curLevel = r.maxLevel;
  r.coin = i;
  r.elementList = {2, 3};
  return r;
}

// Client c talks to urls[c % urls.size()].
Figures LoadServer(const std::vector<std::string>& urls, int clients, int perClient) {
  std::mutex mutex;
  std::vector<double> latencies;
  std::vector<double> duringReport;
  std::atomic<size_t> failed{0};
  // Checked only before an upload starts, so one already in flight at the deadline still finishes
  // or reaches its own timeout.
  const auto deadline = Clock::now() + std::chrono::duration<double>(kTimeLimitSeconds);
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      // One handle per thread, reused for all its uploads, is what keeps the connection alive. A
      // handle must not be used by two threads at once.
      CURL* curl = curl_easy_init();
      // Samples stay in the thread until its loop ends, so the clients don't contend for the mutex
      // while they are being timed.
      std::vector<double> mine;
      std::vector<double> mineDuring;
      // Both start empty and are filled from the answers, so later uploads carry the user id and
      // are signed with the secret that the server returned.
      std::string userId;
      std::string secret;
      for (int i = 0; i < perClient && Clock::now() < deadline; ++i) {
        StorageData record = Record(c, i);
        // The id has to be set before the record is serialised, because the signature is made from
        // the exact body that is sent.
        record.userId = userId;
        const std::string body = ToJson(record);
        const server_test::SignedHeaders h = server_test::SignRequest("login", body, kKey, secret);
        curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
        headers = curl_slist_append(headers, ("checkSumFlag: " + h.sum).c_str());
        // A header name with nothing after the colon tells libcurl to leave out its own Expect
        // header, and with it the wait for a 100-continue on larger bodies.
        headers = curl_slist_append(headers, "Expect:");
        // A header with an empty value ends in the space after its colon and is skipped, as
        // happens to the proof line when SignRequest returns no proof.
        for (const std::string& line : {"cupfulTime: " + h.time, "cupfulNonce: " + h.nonce,
                                        "cupfulSign: " + h.sign, "cupfulProof: " + h.proof})
          if (line.back() != ' ') headers = curl_slist_append(headers, line.c_str());
        std::string answer;
        curl_easy_setopt(curl, CURLOPT_URL, (urls[static_cast<size_t>(c) % urls.size()] + "login").c_str());
        // libcurl keeps only the pointer here, so body must outlive the transfer; the URL string
        // above is copied and may be a temporary.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        // Fresh for each upload: it stays empty when the answer has no such header, and the secret
        // already held is then kept.
        std::string answerSecret;
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answerSecret);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepSecret);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        // Building and signing are done by now, so the latency covers the transfer alone,
        // including the connect on a client's first upload.
        const auto t0 = Clock::now();
        // Read before sending: an upload counts towards the report if it started during it, even
        // when it ends later.
        const bool reportRunning = gReportRunning;
        const CURLcode code = curl_easy_perform(curl);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        curl_slist_free_all(headers);
        // With exceptions off, an answer that isn't JSON becomes a discarded value, which the
        // is_object test below counts as a failure.
        const nlohmann::json a = nlohmann::json::parse(answer, nullptr, false);
        // The order matters: value() throws on anything but an object. A missing code defaults to
        // 0 and so counts as failed.
        if (code != CURLE_OK || !a.is_object() || a.value("code", 0) != 1) {
          ++failed;
          continue;
        }
        StorageData held;
        std::string error;
        // The data field is a string that itself holds JSON, so it is parsed a second time.
        if (FromJson(a["data"].get<std::string>(), held, error)) userId = held.userId;
        if (!answerSecret.empty()) secret = answerSecret;
        mine.push_back(ms);
        if (reportRunning) mineDuring.push_back(ms);
      }
      curl_easy_cleanup(curl);
      std::lock_guard<std::mutex> lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
      duringReport.insert(duringReport.end(), mineDuring.begin(), mineDuring.end());
    });
  // The merged vectors and the failure count are complete only after every thread has joined.
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Figures figures = Summarise(latencies, seconds, failed);
  figures.duringReport = duringReport.size();
  // Only the percentile is taken from this summary; it is 0 when no upload overlapped a report.
  figures.duringReportP99Ms = Summarise(duringReport, seconds, 0).p99Ms;
  return figures;
}

// The same rows straight into SQLite, WAL with synchronous=FULL, one commit each.
Figures RawCommits(const std::string& file, int clients, int perClient) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The table is created unconditionally, so the file must be new; main passes one in a fresh
  // folder.
  sqlite3_exec(
      db,
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
      "CREATE TABLE accounts(userId TEXT PRIMARY KEY, record TEXT NOT NULL, updated INTEGER NOT NULL);",
      nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  // Prepared once and reused, which keeps SQL parsing out of the timed commits.
  sqlite3_prepare_v2(
      db,
      "INSERT INTO accounts VALUES(?1, ?2, ?3) ON CONFLICT(userId) DO UPDATE SET record = excluded.record, "
      "updated = excluded.updated",
      -1, &upsert, nullptr);
  std::vector<double> latencies;
  const auto start = Clock::now();
  // Round 0 inserts one row per client and later rounds update them: 8 clients with 500 rounds
  // make 4000 commits over 8 rows.
  for (int i = 0; i < perClient; ++i)
    for (int c = 0; c < clients; ++c) {
      const std::string user = "user-" + std::to_string(c);
      const std::string body = ToJson(Record(c, i));
      const auto t0 = Clock::now();
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      sqlite3_bind_text(upsert, 1, user.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert, 2, body.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(upsert, 3, i);
      sqlite3_step(upsert);
      // A stepped statement must be reset before its parameters can be bound again in the next
      // pass.
      sqlite3_reset(upsert);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The statement goes first, since sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  return Summarise(latencies, seconds, 0);
}

}  // namespace

// The report over the database, timed, as the level designer runs it.
double TimedReport(const std::string& db, const std::filesystem::path& dir) {
  // The quotes keep the shell from interpreting characters such as the ? in a PostgreSQL address.
  // Output goes to files in the run's folder, so it doesn't mix with the figures.
  const std::string command = std::string(CUPFUL_SERVER_BINARY) + " report --db '" + db + "' --csv " +
                              (dir / "report.csv").string() + " > " + (dir / "report.txt").string() + " 2>&1";
  const auto t0 = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  // A negative time marks a failed report; main turns it into a failing exit code.
  return status == 0 ? seconds : -1;
}

int main(int argc, char** argv) {
  std::string dbKind = "sqlite";
  long long reportRows = 0;
  // Positional arguments: 200 4 16 means 200 uploads per client, first with 4 clients, then with
  // 16.
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--db" && i + 1 < argc)
      dbKind = argv[++i];
    else if (arg == "--report-rows" && i + 1 < argc)
      reportRows = std::atoll(argv[++i]);
    else
      rest.push_back(arg);
  }
  if (dbKind != "sqlite" && dbKind != "postgresql") {
    std::fprintf(stderr, "--db: sqlite or postgresql\n");
    return 2;
  }
  const bool pg = dbKind == "postgresql";
  if (pg && !server_test::PgCluster::Shared(/*durable=*/true).Up()) {
    std::fprintf(stderr, "%s\n", server_test::PgCluster::Shared().Why().c_str());
    return 1;
  }
  // atoi gives 0 for text that isn't a number, so the lower bound turns that into 1.
  const int perClient = !rest.empty() ? std::max(1, std::atoi(rest[0].c_str())) : 500;
  std::vector<int> counts;
  for (size_t i = 1; i < rest.size(); ++i) counts.push_back(std::max(1, std::atoi(rest[i].c_str())));
  if (counts.empty()) counts = {8, 64};
  // Done before any client thread exists, and undone after the last has been joined, because
  // global set-up isn't thread-safe in every libcurl build.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  bool failed = false;
  for (const int clients : counts) {
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    // The temporary stream closes at the end of the statement, so the key is on disk before a
    // server starts.
    std::ofstream(dir / "key") << kKey << "\n";
    std::ofstream(dir / "account-key") << "0123456789abcdef0123456789abcdef\n";
    // Each client count gets its own new database, so no run meets rows from the one before.
    const std::string db = pg ? server_test::PgCluster::Shared().NewDatabase() : (dir / "server.db").string();
    Figures served;
    double reportSeconds = 0;
    {
      // Scoped to this block so that the server objects are gone before the raw SQLite run and the
      // removal of the folder.
      std::vector<std::unique_ptr<server_test::ServerProcess>> servers;
      std::vector<std::string> urls;
      for (int i = 0; i < (pg ? 2 : 1); ++i) {
        servers.push_back(std::make_unique<server_test::ServerProcess>(
            CUPFUL_SERVER_BINARY,
            std::vector<std::string>{"--db", db, "--key-file", (dir / "key").string(), "--account-key-file",
                                     (dir / "account-key").string(), "--rate-limits", "off",
                                     "--max-connections-per-address", "1000"},
            std::vector<std::string>{}, /*quiet=*/true));
        if (servers.back()->BaseUrl().empty()) {
          std::fprintf(stderr, "the server did not start: %s\n", servers.back()->FirstLine().c_str());
          return 1;
        }
        urls.push_back(servers.back()->BaseUrl());
      }
      if (reportRows > 0 && pg) {
        // Times per level around a rising base, with every 17th level much harder.
        const auto t0 = Clock::now();
        const auto made = server_test::PgCluster::Shared().Sql(
            db.substr(db.find(":///") + 4, db.find('?') - db.find(":///") - 4),
            "INSERT INTO level_times(userId, level, time_ms, at) SELECT 'player-' || (i % 200000), "
            "1 + (i % 300), ((20000 + (i % 300) * 200 + CASE WHEN (i % 300) % 17 = 16 THEN 90000 ELSE 0 END) "
            "* (0.4 + random()))::int, 0 FROM generate_series(1, " +
                std::to_string(reportRows) + ") AS i");
        if (!made.ok) {
          std::fprintf(stderr, "could not generate level times: %s\n", made.error.c_str());
          return 1;
        }
        std::printf("generated %lld level times in %.1f s\n", reportRows,
                    std::chrono::duration<double>(Clock::now() - t0).count());
        // The thread writes reportSeconds by reference, so it must be joined before the value is
        // read or the block ends.
        std::thread report([&] {
          // Once the uploads are under way.
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          gReportRunning = true;
          reportSeconds = TimedReport(db, dir);
          gReportRunning = false;
        });
        served = LoadServer(urls, clients, perClient);
        report.join();
      } else {
        served = LoadServer(urls, clients, perClient);
      }
    }
    std::printf("%d keep-alive clients x %d signed uploads over loopback, each durably committed, on %s\n",
                clients, perClient, pg ? "2 instances over one PostgreSQL" : "one instance over SQLite");
    std::printf("  cupful-server:   %8.0f uploads/s   p50 %.2f ms   p99 %.2f ms   failed %zu\n",
                served.perSecond, served.p50Ms, served.p99Ms, served.failed);
    if (reportRows > 0 && pg)
      std::printf(
          "  meanwhile the report over %lld level times took %.2f s; the %zu uploads sent while it ran: p99 "
          "%.2f ms\n",
          reportRows, reportSeconds, served.duringReport, served.duringReportP99Ms);
    if (!pg) {
      const Figures raw = RawCommits((dir / "raw.db").string(), clients, perClient);
      std::printf(
          "  raw SQLite commit of the same rows (one thread): %8.0f commits/s   p50 %.2f ms   p99 %.2f ms\n",
          raw.perSecond, raw.p50Ms, raw.p99Ms);
    }
    std::filesystem::remove_all(dir);
    std::fflush(stdout);
    // reportSeconds stays 0 when no report ran, so only a failed one is negative. One failed
    // upload in any run is enough for exit code 1.
    failed = failed || served.failed != 0 || reportSeconds < 0;
  }
  curl_global_cleanup();
  return failed ? 1 : 0;
}
