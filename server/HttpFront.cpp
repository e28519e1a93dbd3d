#include "HttpFront.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "AccountProof.h"
#include "Report.h"

namespace server {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// Larger bodies are refused by the front itself (413) as they arrive; the service refuses
// anything over its own, smaller limit with a reason.
constexpr size_t kTransportBodyLimit = 1 << 20;
constexpr unsigned kHeaderLimit = 16 * 1024;
// Parsing is cheap; the workers are the ones that wait for the disk, and as many as wait at
// once are committed together.
constexpr int kIoThreads = 2;
constexpr int kWorkerThreads = 64;
constexpr auto kStopGrace = std::chrono::milliseconds(1000);

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// One line per request, as key=value pairs a log collector can read: when, the operation
// (the path), the HTTP status, the wire code and the reason of a refusal, how long it took.
// Never the key, a secret or the body. The path and the reason may hold anyone's text
// (decoded from the request, before any checksum), so both are quoted with their control
// characters and quotes made harmless.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += '?';
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

void LogRequest(const std::string& path, unsigned status, const std::string& detail, double ms) {
  std::fprintf(stderr, "time=%s op=%s status=%u%s%s ms=%.2f\n", UtcNow().c_str(), Quoted(path).c_str(),
               status, detail.empty() ? "" : " ", detail.c_str(), ms);
}

// The target's path with its %XX escapes decoded; the query is dropped.
std::string DecodedPath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string out;
  for (size_t i = 0; i < target.size(); ++i) {
    const auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
      out += static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2]));
      i += 2;
    } else {
      out += target[i];
    }
  }
  return out;
}

// A fixed pool of threads for the service's work, which blocks on the store.
class WorkerPool {
 public:
  explicit WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~WorkerPool() { Join(); }
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  // Finishes the jobs already posted, then ends the threads.
  void Join() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

class Session;

// What all connections share: the settings, the service, the count of connections per
// address and the live sessions (for the stop).
struct Front {
  Front(const ServerOptions& o, GameService& s, asio::io_context& i, WorkerPool& w)
      : options(o), service(s), io(i), workers(w) {}
  const ServerOptions& options;
  GameService& service;
  asio::io_context& io;
  WorkerPool& workers;
  std::mutex mutex;
  std::map<std::string, int> perAddress;
  int connections = 0;
  std::vector<std::weak_ptr<Session>> sessions;
  std::atomic<bool> stopping{false};

  bool IsTrustedProxy(const std::string& address) const {
    return std::find(options.trustedProxies.begin(), options.trustedProxies.end(), address) !=
           options.trustedProxies.end();
  }
  // False when the address (or the server) already has as many connections as allowed.
  bool Admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    if (connections >= options.maxConnections) return false;
    int& mine = perAddress[address];
    if (mine >= options.maxConnectionsPerAddress && !IsTrustedProxy(address)) {
      if (mine == 0) perAddress.erase(address);
      return false;
    }
    ++mine;
    ++connections;
    return true;
  }
  void Release(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    --connections;
    if (--perAddress[address] <= 0) perAddress.erase(address);
  }
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::shared_ptr<Front> front, tcp::socket socket, std::string peer)
      : front_(std::move(front)),
        socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        peer_(std::move(peer)) {}
  ~Session() { front_->Release(peer_); }

  void Start() { WaitForRequest(); }

  // On the stop: a connection that is not being answered closes now; one that is, once
  // its answer is written.
  void Stop() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      if (!self->busy_) self->Close();
    });
  }

 private:
  // Arms the one deadline of the connection; whatever is pending when it passes is ended
  // by closing the socket.
  void Deadline(std::chrono::milliseconds after) {
    timer_.expires_after(after);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && self->timer_.expiry() <= Clock::now()) self->Close();
    });
  }

  void WaitForRequest() {
    if (front_->stopping) return Close();
    busy_ = false;
    Deadline(std::chrono::milliseconds(front_->options.idleTimeoutMs));
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
      if (ec || self->front_->stopping) return self->Close();
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    // From the first byte, the whole request has this long.
    started_ = Clock::now();
    Deadline(std::chrono::milliseconds(front_->options.requestTimeoutMs));
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kTransportBodyLimit);
    http::async_read_header(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == asio::error::eof || !socket_.is_open()) return Close();
    if (ec == http::error::body_limit)
      return Refuse(http::status::payload_too_large, "request body over 1 MiB");
    if (ec == http::error::header_limit)
      return Refuse(http::status::request_header_fields_too_large, "headers too large");
    if (ec) return Refuse(http::status::bad_request, ec.message());
    const auto& req = parser_->get();
    // One Content-Length, one number: two (even equal, or a list) could be read differently
    // by a proxy in front.
    const auto lengths = req.count(http::field::content_length);
    if (lengths > 1 ||
        (lengths == 1 && req[http::field::content_length].find(',') != beast::string_view::npos))
      return Refuse(http::status::bad_request, "more than one Content-Length");
    if (parser_->content_length() && *parser_->content_length() > kTransportBodyLimit)
      return Refuse(http::status::payload_too_large, "request body over 1 MiB");
    if (parser_->is_done()) return Dispatch();
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      auto note = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
      return asio::async_write(socket_, asio::buffer(*note),
                               [self = shared_from_this(), note](beast::error_code e, size_t) {
                                 if (e) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (!self->socket_.is_open() || ec == asio::error::eof || ec == http::error::partial_message)
        return self->Close();
      if (ec == http::error::body_limit)
        return self->Refuse(http::status::payload_too_large, "request body over 1 MiB");
      if (ec) return self->Refuse(http::status::bad_request, ec.message());
      self->Dispatch();
    });
  }

  void Dispatch() {
    http::request<http::string_body> req = parser_->release();
    parser_.reset();
    path_ = DecodedPath(View(req.target()));
    if (path_ == "/health" && (req.method() == http::verb::get || req.method() == http::verb::head))
      return Health(req.keep_alive());
    const bool known = path_ == "/login" || path_ == "/suggest" || path_ == "/BiLevelTime";
    if (req.method() != http::verb::post || !known) {
      Answer none;
      none.status = 404;
      return Write(none, false, req.keep_alive(), "");
    }
    busy_ = true;
    timer_.cancel();
    auto job = std::make_shared<Job>();
    job->body = std::move(req.body());
    job->endpoint = path_.substr(1);
    const auto header = [&req](const char* name) { return std::string(req[name]); };
    if (req.find("checkSumFlag") != req.end()) job->checksum = header("checkSumFlag");
    job->request.time = header(TIME_HEADER);
    job->request.nonce = header(NONCE_HEADER);
    job->request.sign = header(SIGN_HEADER);
    job->request.proof = header(PROOF_HEADER);
    job->request.client = ClientAddress(peer_, View(req["X-Forwarded-For"]), front_->options.trustedProxies);
    const bool keepAlive = req.keep_alive();
    front_->workers.Post([self = shared_from_this(), job, keepAlive] {
      job->request.endpoint = job->endpoint;
      job->request.body = job->body;
      job->request.checksum = job->checksum ? &*job->checksum : nullptr;
      Answer answer = self->front_->service.Handle(job->request);
      asio::post(self->socket_.get_executor(), [self, answer = std::move(answer), keepAlive]() mutable {
        const std::string outcome = answer.code == 1 ? "code=1" : "code=0 reason=" + Quoted(answer.reason);
        self->Write(answer, true, keepAlive, outcome);
      });
    });
  }

  // For a load balancer: 200 "ready" while the store answers, 503 with the reason when it
  // does not or the server is stopping. Asked on a worker, since the store may be slow to
  // say no.
  void Health(bool keepAlive) {
    busy_ = true;
    timer_.cancel();
    front_->workers.Post([self = shared_from_this(), keepAlive] {
      std::string why;
      const bool stopping = self->front_->stopping;
      const bool ready = !stopping && self->front_->service.Ready(why);
      Answer answer;
      answer.status = ready ? 200 : 503;
      answer.reason = ready ? "ready" : "not ready: " + (stopping ? std::string("stopping") : Printable(why));
      asio::post(self->socket_.get_executor(), [self, answer = std::move(answer), keepAlive, ready] {
        self->Write(answer, false, keepAlive, ready ? "" : "reason=" + Quoted(answer.reason));
      });
    });
  }

  // A request the front refuses by itself: answered, then the connection closes, since what
  // is left of it on the wire cannot be trusted.
  void Refuse(http::status status, const std::string& why) {
    busy_ = true;
    path_ = parser_ ? DecodedPath(View(parser_->get().target())) : std::string();
    parser_.reset();
    Answer answer;
    answer.status = static_cast<int>(status);
    answer.reason = why;
    Write(answer, false, false, "reason=" + Quoted(why));
  }

  void Write(const Answer& answer, bool wireForm, bool keepAlive, std::string outcome) {
    res_ = {};
    res_.version(11);
    res_.result(static_cast<unsigned>(answer.status));
    if (wireForm) {
      if (answer.code == 1) res_.set("checkSumFlag", answer.sum);
      if (!answer.secret.empty()) res_.set(SECRET_HEADER, answer.secret);
      res_.set(TIME_HEADER, std::to_string(std::time(nullptr)));
      res_.set(http::field::content_type, "application/json");
      res_.body() = AnswerBody(answer);
    } else if (!answer.reason.empty()) {
      res_.set(http::field::content_type, "text/plain");
      res_.body() = answer.reason + "\n";
    }
    keepAlive_ = keepAlive && !front_->stopping;
    res_.keep_alive(keepAlive_);
    res_.prepare_payload();
    outcome_ = std::move(outcome);
    Deadline(std::chrono::milliseconds(front_->options.requestTimeoutMs));
    http::async_write(socket_, res_, [self = shared_from_this()](beast::error_code ec, size_t) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - self->started_).count();
      LogRequest(self->path_, self->res_.result_int(), self->outcome_, ms);
      if (ec || !self->keepAlive_) return self->Close();
      self->WaitForRequest();
    });
  }

  void Close() {
    busy_ = false;
    timer_.cancel();
    if (!socket_.is_open()) return;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socket_.close(ignored);
  }

  struct Job {
    std::string endpoint;
    std::string body;
    std::optional<std::string> checksum;
    Request request;
  };

  // Shared, so it outlives the sessions that handlers still hold when the loop ends.
  std::shared_ptr<Front> front_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
  Clock::time_point started_ = Clock::now();
  std::string path_;
  std::string outcome_;
  bool keepAlive_ = false;
  bool busy_ = false;
};

void Accept(const std::shared_ptr<Front>& front, tcp::acceptor& acceptor) {
  acceptor.async_accept(
      asio::make_strand(front->io), [front, &acceptor](beast::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (ec) {
          // Out of descriptors and the like: try again shortly rather than spin.
          auto retry = std::make_shared<asio::steady_timer>(front->io, std::chrono::milliseconds(50));
          retry->async_wait([front, &acceptor, retry](beast::error_code) { Accept(front, acceptor); });
          return;
        }
        beast::error_code e;
        const tcp::endpoint remote = socket.remote_endpoint(e);
        const std::string peer = e ? std::string() : remote.address().to_string();
        if (!e && !front->stopping && front->Admit(peer)) {
          socket.set_option(tcp::no_delay(true), e);
          auto session = std::make_shared<Session>(front, std::move(socket), peer);
          {
            std::lock_guard<std::mutex> lock(front->mutex);
            auto& list = front->sessions;
            if (list.size() >= 64 && list.size() >= 2 * static_cast<size_t>(front->connections))
              list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
                         list.end());
            list.push_back(session);
          }
          session->Start();
        } else {
          socket.close(e);
        }
        Accept(front, acceptor);
      });
}

}  // namespace

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  const auto trusted = [&](const std::string& a) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
  };
  if (!trusted(peer)) return peer;
  // Each proxy appends the address it heard from: read from the right, past our own proxies.
  while (!forwardedFor.empty()) {
    const size_t comma = forwardedFor.rfind(',');
    std::string_view item = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(std::string(item), ec);
    if (ec) return peer;
    const std::string text = address.to_string();
    if (!trusted(text)) return text;
  }
  return peer;
}

int Serve(const ServerOptions& options, GameService& service) {
  asio::io_context io(kIoThreads);
  // Taken over before anything is printed: a stop asked for at once is a clean stop too.
  asio::signal_set signals(io, SIGTERM, SIGINT);
  tcp::acceptor acceptor(io);
  beast::error_code ec;
  const auto address = asio::ip::make_address(options.host, ec);
  const std::string where = options.host + ":" + std::to_string(options.port);
  if (!ec) {
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    // SO_REUSEADDR lets a restarted server bind while old connections linger; without
    // SO_REUSEPORT a second server cannot take a port that is in use.
    if (!acceptor.open(endpoint.protocol(), ec) &&
        !acceptor.set_option(tcp::acceptor::reuse_address(true), ec) && !acceptor.bind(endpoint, ec))
      acceptor.listen(1024, ec);
  }
  if (ec) {
    std::fprintf(stderr, "cupful-server: cannot listen on %s: %s\n", where.c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("cupful-server listening on http://%s:%d/\n", options.host.c_str(),
              acceptor.local_endpoint().port());
  std::fflush(stdout);

  WorkerPool workers(kWorkerThreads);
  auto front = std::make_shared<Front>(options, service, io, workers);
  Accept(front, acceptor);

  asio::steady_timer drain(io);
  Clock::time_point stopBy;
  std::function<void()> checkDrained = [&] {
    bool live = false;
    {
      std::lock_guard<std::mutex> lock(front->mutex);
      live = front->connections > 0;
    }
    if (!live || Clock::now() >= stopBy) return io.stop();
    drain.expires_after(std::chrono::milliseconds(5));
    drain.async_wait([&](beast::error_code) { checkDrained(); });
  };
  signals.async_wait([&](beast::error_code e, int) {
    if (e) return;
    front->stopping = true;
    stopBy = Clock::now() + kStopGrace;
    beast::error_code ignored;
    acceptor.close(ignored);
    std::vector<std::shared_ptr<Session>> live;
    {
      std::lock_guard<std::mutex> lock(front->mutex);
      for (auto& w : front->sessions)
        if (auto s = w.lock()) live.push_back(std::move(s));
    }
    for (auto& s : live) s->Stop();
    checkDrained();
  });

  std::vector<std::thread> threads;
  for (int i = 0; i < kIoThreads; ++i) threads.emplace_back([&io] { io.run(); });
  for (auto& t : threads) t.join();
  // Work already handed to the service finishes (an answer may then go unsent: the client
  // sees a failure, and what was committed stays committed).
  workers.Join();
  std::fprintf(stderr, "cupful-server stopped\n");
  return 0;
}

}  // namespace server
