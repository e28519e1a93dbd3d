/*
 * Starts a server binary as a child process, learns its address from the first line it prints, and
 * posts to it over HTTP. The constructor forks, and the parent blocks until that line arrives, so
 * BaseUrl and Port are settled once construction ends. The child's stdout is a pipe that stays
 * open until the child has been reaped. PostTo shares no state with the process class: it takes a
 * full URL and makes a new curl handle for each call.
 */
#pragma once

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

// A real cupful-server on 127.0.0.1 with an ephemeral port, started for one test and
// always stopped with it: SIGTERM first, SIGKILL if it does not stop in time.
class ServerProcess {
 public:
  // `env` entries are "NAME=value"; the listen address is always 127.0.0.1:0.
  // `quiet` sends the server's per-request log lines to /dev/null; `logFile`, when given,
  // to that file instead.
  ServerProcess(const std::string& binary, std::vector<std::string> args, std::vector<std::string> env = {},
                bool quiet = false, const std::string& logFile = "") {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      // quiet wins when both are given. A log file is truncated first, and with neither option the
      // server writes to the test's own stderr.
      if (quiet || !logFile.empty()) {
        const int log =
            quiet ? open("/dev/null", O_WRONLY) : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDERR_FILENO);
      }
      // After dup2 the child's stdout holds the write end, so both originals can go and do not
      // leak into the server.
      close(out[0]);
      close(out[1]);
      // putenv keeps the pointer, not a copy, so the strings must live until execv. This runs
      // after the fork, which leaves the test's own environment unchanged.
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("--listen"),
                              const_cast<char*>("127.0.0.1:0")};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
      // from the test program.
      _exit(127);
    }
    // While the parent held a write end, a dead child would never show as end of file and
    // ReadFirstLine would wait out its full time.
    close(out[1]);
    outFd_ = out[0];
    ReadFirstLine();
  }

  ~ServerProcess() {
    Stop();
    // Closed after Stop, so a server that prints while shutting down still has a reader and gets
    // no SIGPIPE.
    if (outFd_ >= 0) close(outFd_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Empty when the server did not come up.
  const std::string& BaseUrl() const { return baseUrl_; }
  const std::string& FirstLine() const { return firstLine_; }
  pid_t Pid() const { return pid_; }
  int Port() const {
    const size_t colon = baseUrl_.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(baseUrl_.c_str() + colon + 1);
  }

  // SIGTERM, then waits up to `seconds`; the exit code, or -1 when it had to be killed.
  int Stop(double seconds = 5.0) {
    // Already reaped, perhaps by an explicit Stop before the destructor: no signal goes to a pid
    // the system may have reused.
    if (pid_ <= 0) return exitCode_;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return exitCode_ = -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // A server ended by a signal has no exit code and also gives -1.
    return exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void ReadFirstLine() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{outFd_, POLLIN, 0};
      // Short waits let the loop check its deadline even when the server prints nothing.
      if (poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      // End of file means the child closed its stdout or died, so waiting longer is pointless.
      if (read(outFd_, &c, 1) != 1) break;
      if (c == '\n') break;
      firstLine_ += c;
    }
    const std::string prefix = "cupful-server listening on ";
    // Searching from position 0 is a starts-with test; a different first line leaves baseUrl_
    // empty.
    if (firstLine_.rfind(prefix, 0) == 0) baseUrl_ = firstLine_.substr(prefix.size());
  }

  pid_t pid_ = -1;
  int outFd_ = -1;
  int exitCode_ = -1;
  std::string firstLine_;
  std::string baseUrl_;
};

// One blocking POST, for tests that talk to the server directly.
struct PostResult {
  // Stays 0 when the transfer fails.
  long status = 0;
  std::string body;
  std::string checksum;
  std::string secret;  // the answer's "cupfulSecret"
};

// `extra` are more request headers, "Name: value".
inline PostResult PostTo(const std::string& url, const std::string& body, const std::string& checksum,
                         const std::vector<std::string>& extra = {}) {
  PostResult r;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
  headers = curl_slist_append(headers, ("checkSumFlag: " + checksum).c_str());
  // An empty value stops curl from sending "Expect: 100-continue" and waiting for the reply before
  // a larger body.
  headers = curl_slist_append(headers, "Expect:");
  for (const std::string& h : extra) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // curl does not copy this buffer, so body must outlive the transfer; the explicit size lets it
  // hold zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  // The plus turns the lambda into a plain function pointer, which a variadic call needs.
  // Returning fewer bytes than given would abort the transfer.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
        static_cast<std::string*>(u)->append(d, s * n);
        return s * n;
      });
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(
      curl, CURLOPT_HEADERFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
        std::string line(d, s * n);
        std::string lower;
        for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto* result = static_cast<PostResult*>(u);
        for (auto [name, out] : {std::pair<std::string, std::string*>{"checksumflag:", &result->checksum},
                                 std::pair<std::string, std::string*>{"cupfulsecret:", &result->secret}}) {
          // Names are matched in the lower-case copy because header case may vary, but the value
          // is cut from the original line: "CheckSumFlag: aB1\r\n" gives "aB1".
          if (lower.rfind(name, 0) != 0) continue;
          std::string value = line.substr(name.size());
          while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
          while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
          *out = value;
        }
        return s * n;
      });
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

}  // namespace server_test
