// Signed uploads of the player record over loopback from 8, then 64, concurrent keep-alive
// clients against the real cupful-server (limits off, as behind a load test), each answered
// only after its durable commit; next to raw SQLite commits of the same rows in the same
// folder. Bounded in count and time; talks to 127.0.0.1 only.
//   bench_server_load [UPLOADS_PER_CLIENT] [CLIENTS...]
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
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "RequestSigning.h"
#include "ServerProcess.h"
#include "Signing.h"
#include "storage/StorageData.h"

namespace {

constexpr const char* kKey = "cupful-local-dev";
constexpr double kTimeLimitSeconds = 60;

using Clock = std::chrono::steady_clock;

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Keeps the answer's "cupfulSecret".
size_t KeepSecret(char* data, size_t size, size_t count, void* out) {
  const std::string line(data, size * count);
  const std::string name = "cupfulsecret: ";
  if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
    std::string value = line.substr(name.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    *static_cast<std::string*>(out) = value;
  }
  return size * count;
}

struct Figures {
  double perSecond = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  size_t failed = 0;
};

Figures Summarise(std::vector<double>& ms, double seconds, size_t failed) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  return {static_cast<double>(ms.size()) / seconds, at(0.50), at(0.99), failed};
}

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

Figures LoadServer(const std::string& url, int clients, int perClient) {
  std::mutex mutex;
  std::vector<double> latencies;
  std::atomic<size_t> failed{0};
  const auto deadline = Clock::now() + std::chrono::duration<double>(kTimeLimitSeconds);
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      CURL* curl = curl_easy_init();
      std::vector<double> mine;
      std::string userId;
      std::string secret;
      for (int i = 0; i < perClient && Clock::now() < deadline; ++i) {
        StorageData record = Record(c, i);
        record.userId = userId;
        const std::string body = ToJson(record);
        const server_test::SignedHeaders h = server_test::SignRequest("login", body, kKey, secret);
        curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
        headers = curl_slist_append(headers, ("checkSumFlag: " + h.sum).c_str());
        headers = curl_slist_append(headers, "Expect:");
        for (const std::string& line : {"cupfulTime: " + h.time, "cupfulNonce: " + h.nonce,
                                        "cupfulSign: " + h.sign, "cupfulProof: " + h.proof})
          if (line.back() != ' ') headers = curl_slist_append(headers, line.c_str());
        std::string answer;
        curl_easy_setopt(curl, CURLOPT_URL, (url + "login").c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        std::string answerSecret;
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answerSecret);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepSecret);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        const auto t0 = Clock::now();
        const CURLcode code = curl_easy_perform(curl);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        curl_slist_free_all(headers);
        const nlohmann::json a = nlohmann::json::parse(answer, nullptr, false);
        if (code != CURLE_OK || !a.is_object() || a.value("code", 0) != 1) {
          ++failed;
          continue;
        }
        StorageData held;
        std::string error;
        if (FromJson(a["data"].get<std::string>(), held, error)) userId = held.userId;
        if (!answerSecret.empty()) secret = answerSecret;
        mine.push_back(ms);
      }
      curl_easy_cleanup(curl);
      std::lock_guard<std::mutex> lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return Summarise(latencies, seconds, failed);
}

// The same rows straight into SQLite, WAL with synchronous=FULL, one commit each.
Figures RawCommits(const std::string& file, int clients, int perClient) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(
      db,
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
      "CREATE TABLE accounts(userId TEXT PRIMARY KEY, record TEXT NOT NULL, updated INTEGER NOT NULL);",
      nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT INTO accounts VALUES(?1, ?2, ?3) ON CONFLICT(userId) DO UPDATE SET record = excluded.record, "
      "updated = excluded.updated",
      -1, &upsert, nullptr);
  std::vector<double> latencies;
  const auto start = Clock::now();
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
      sqlite3_reset(upsert);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  return Summarise(latencies, seconds, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int perClient = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
  if (counts.empty()) counts = {8, 64};
  curl_global_init(CURL_GLOBAL_DEFAULT);
  bool failed = false;
  for (const int clients : counts) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "key") << kKey << "\n";
    Figures served;
    {
      server_test::ServerProcess server(
          CUPFUL_SERVER_BINARY,
          {"--db", (dir / "server.db").string(), "--key-file", (dir / "key").string(), "--rate-limits", "off",
           "--max-connections-per-address", "1000"},
          {}, /*quiet=*/true);
      if (server.BaseUrl().empty()) {
        std::fprintf(stderr, "the server did not start: %s\n", server.FirstLine().c_str());
        return 1;
      }
      served = LoadServer(server.BaseUrl(), clients, perClient);
    }
    const Figures raw = RawCommits((dir / "raw.db").string(), clients, perClient);
    std::filesystem::remove_all(dir);
    std::printf("%d keep-alive clients x %d signed uploads over loopback, each durably committed\n", clients,
                perClient);
    std::printf("  cupful-server:   %8.0f uploads/s   p50 %.2f ms   p99 %.2f ms   failed %zu\n",
                served.perSecond, served.p50Ms, served.p99Ms, served.failed);
    std::printf(
        "  raw SQLite commit of the same rows (one thread): %8.0f commits/s   p50 %.2f ms   p99 %.2f ms\n",
        raw.perSecond, raw.p50Ms, raw.p99Ms);
    std::fflush(stdout);
    failed = failed || served.failed != 0;
  }
  curl_global_cleanup();
  return failed ? 1 : 0;
}
