#include "HttpFront.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "Report.h"

namespace server {

namespace {

// Larger bodies are refused by the HTTP layer itself (status 413) before they are held in
// memory; the service refuses anything over its own, smaller limit with a reason.
constexpr size_t kTransportBodyLimit = 1 << 20;
constexpr int kWorkerThreads = 16;

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// One line per request: when, the endpoint, the outcome, how long it took. Never the key
// and never the body. The path is anyone's (decoded from the request, before any checksum),
// so it is printed with its control characters made harmless.
void LogRequest(const std::string& path, const std::string& outcome, double ms) {
  std::fprintf(stderr, "%s %s %s %.2f ms\n", UtcNow().c_str(), Printable(path).c_str(),
               Printable(outcome).c_str(), ms);
}

}  // namespace

int Serve(const std::string& host, int port, GameService& service) {
  // The stop signals go to one waiting thread, never to a worker in the middle of a request.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server http;
  http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  http.set_payload_max_length(kTransportBodyLimit);
  // Answers are small and written in pieces: without this, Nagle's algorithm holds the last
  // piece back until the client's delayed acknowledgement, some 40 ms per request.
  http.set_tcp_nodelay(true);
  // A game keeps one connection and sends a request per change; let it reuse that.
  http.set_keep_alive_max_count(100);
  // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server share a
  // port that is taken, splitting the players between two databases.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  for (const char* endpoint : {"login", "suggest", "BiLevelTime"}) {
    const std::string name = endpoint;
    http.Post("/" + name, [&service, name](const httplib::Request& req, httplib::Response& res) {
      const auto start = std::chrono::steady_clock::now();
      const std::string* checksum = nullptr;
      std::string header;
      if (req.has_header("checkSumFlag")) {
        header = req.get_header_value("checkSumFlag");
        checksum = &header;
      }
      const Answer answer = service.Handle(name, req.body, checksum);
      if (answer.code == 1) res.set_header("checkSumFlag", answer.sum);
      res.set_content(AnswerBody(answer), "application/json");
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      LogRequest("/" + name, answer.code == 1 ? "code=1" : "code=0 (" + answer.reason + ")", ms);
    });
  }
  http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req.path, "status " + std::to_string(res.status), 0.0);
  });

  int bound = port;
  if (port == 0) {
    bound = http.bind_to_any_port(host);
  } else if (!http.bind_to_port(host, port)) {
    bound = -1;
  }
  if (bound <= 0) {
    std::fprintf(stderr, "cupful-server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("cupful-server listening on http://%s:%d/\n", host.c_str(), bound);
  std::fflush(stdout);

  std::atomic<bool> listenEnded{false};
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (listenEnded) return;
    // A signal in the first moments may come before the loop runs; stop needs it running.
    while (!http.is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http.stop();
  });
  const bool clean = http.listen_after_bind();
  listenEnded = true;
  // Wakes the waiter if the loop ended on its own.
  kill(getpid(), SIGTERM);
  waiter.join();
  std::fprintf(stderr, "cupful-server stopped\n");
  return clean ? 0 : 1;
}

}  // namespace server
