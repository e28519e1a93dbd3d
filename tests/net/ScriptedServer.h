#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace net_test {

// A tiny HTTP server on 127.0.0.1 (an ephemeral port) that answers each connection with
// the next scripted raw reply, byte for byte, so tests can send answers no real server
// would: wrong checksums, garbage, an answer that never comes, one far too large.
class ScriptedServer {
 public:
  struct Reply {
    std::string raw;
    bool hang = false;  // read the request, then answer nothing until the server stops
    // When set: read the request, then answer only once the test opens the gate (a slow link
    // whose answer arrives exactly when the test wants it).
    std::shared_ptr<std::atomic<bool>> gate = nullptr;
  };
  struct Received {
    std::string head;  // request line and headers
    std::string body;
  };

  ScriptedServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0)
      std::abort();
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~ScriptedServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listenFd_);
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void Push(Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.push_back(std::move(reply));
  }

  std::vector<Received> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // A complete answer with the given status line, headers and body.
  static std::string Answer(int status, const std::string& body, const std::string& headers = "",
                            bool withLength = true) {
    std::string raw = "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
    raw += "Content-Type: application/json\r\nConnection: close\r\n";
    if (withLength) raw += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    raw += headers;
    raw += "\r\n";
    return raw + body;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      Received got = ReadRequest(fd);
      Reply reply{Answer(404, ""), false};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(std::move(got));
        if (!replies_.empty()) {
          reply = std::move(replies_.front());
          replies_.pop_front();
        }
      }
      if (reply.hang) {
        held_.push_back(fd);
        continue;
      }
      // Connections are answered one at a time: a later request waits behind this one.
      while (reply.gate && !*reply.gate && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (size_t sent = 0; sent < reply.raw.size();) {
        const ssize_t n = send(fd, reply.raw.data() + sent, reply.raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client stopped reading (an answer it cut off)
        sent += static_cast<size_t>(n);
      }
      shutdown(fd, SHUT_WR);
      close(fd);
    }
  }

  // The head up to the blank line, then as many body bytes as Content-Length says.
  Received ReadRequest(int fd) {
    Received r;
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t want = 0;
    for (int idle = 0; idle < 100;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) {
        ++idle;
        continue;
      }
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        r.head = data.substr(0, headEnd);
        std::string lower;
        for (char c : r.head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("content-length:");
        if (at != std::string::npos) want = std::strtoul(r.head.c_str() + at + 15, nullptr, 10);
      }
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) break;
    }
    if (headEnd != std::string::npos) r.body = data.substr(headEnd + 4, want);
    return r;
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<Reply> replies_;
  std::vector<Received> received_;
  std::vector<int> held_;
};

}  // namespace net_test
