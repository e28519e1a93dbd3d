#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// What one request may take. A silent server must not hold a request for ever, and an
// answer far larger than any the game expects is cut off rather than kept in memory.
struct HttpLimits {
  long connectTimeoutMs = 10'000;
  long timeoutMs = 30'000;
  size_t maxAnswerBytes = size_t{1} << 20;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

// True when the two header names are the same without regard to ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b);

// One HTTP POST in flight, driven without a thread of ours: every Poll advances all
// transfers without waiting (libcurl's multi interface), so a frame is never blocked.
// Main thread only. Destroying a request that has not ended abandons it cleanly.
// Only http and https URLs are followed; https verifies the server's certificate.
class HttpRequest {
 public:
  // Starts the POST at once. A request that cannot even start ends at once with an error.
  static std::unique_ptr<HttpRequest> Post(const std::string& url, const std::vector<HttpHeader>& headers,
                                           std::string body, const HttpLimits& limits = {});
  // A request that has already ended with the error, sending nothing.
  static std::unique_ptr<HttpRequest> Refused(std::string error);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Advances every transfer in flight; true once this one has ended.
  bool Poll();
  // Advances every transfer in flight, once per frame at the frame's platform-event step;
  // nothing (and libcurl stays unopened) while no request was ever made.
  static void PollAll();
  bool IsDone() const { return done_; }

  const std::string& Url() const { return url_; }
  // The answer's status; 0 when no answer came.
  long Status() const { return status_; }
  // Why the transfer failed (no answer, time-out, answer cut off); empty when it did not.
  const std::string& Error() const { return error_; }
  const std::string& Body() const { return answer_; }
  // The final answer's headers, in the order received.
  const std::vector<HttpHeader>& Headers() const { return answerHeaders_; }
  // The first answer header of that name, looked up without regard to case; none when absent.
  const std::string* Header(std::string_view name) const;

  // How many requests are in flight in the whole process.
  static size_t InFlight();

 private:
  HttpRequest() = default;
  struct Impl;
  friend struct Impl;
  void Finish(int curlCode);

  std::string url_;
  std::string requestBody_;
  HttpLimits limits_;
  long status_ = 0;
  std::string error_;
  std::string answer_;
  std::vector<HttpHeader> answerHeaders_;
  bool done_ = false;
  bool cutOff_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
