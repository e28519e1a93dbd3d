#include "engine/platform/Http.h"

#include "engine/platform/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace eng {

namespace {

using platform_detail::CurlLibrary;

// The one transfer engine of the process, made on first use; without libcurl it has no
// `api` and every request fails as one that cannot start.
struct Transfers {
  const CurlLibrary* api = platform_detail::Curl();
  CURLM* multi = nullptr;
  size_t inFlight = 0;

  Transfers() {
    if (!api) return;
    api->global_init(CURL_GLOBAL_DEFAULT);
    multi = api->multi_init();
  }
  ~Transfers() {
    if (!api) return;
    // The multi handle goes before global_cleanup, which must be curl's last call.
    if (multi) api->multi_cleanup(multi);
    api->global_cleanup();
  }
};

// Set once the transfers (and libcurl) are opened: polling before then has nothing to do and
// must not open them.
bool g_transfersOpen = false;

Transfers& Shared() {
  static Transfers transfers;
  g_transfersOpen = true;
  return transfers;
}

std::string_view TrimBlank(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Curl passes header lines with their line ending, so CR and LF are trimmed at this end too.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
  // Equal sizes are checked first because std::equal takes no end for b. The casts matter because
  // std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The curl side of one request. `attached` goes together with being in the multi handle and
// counted in inFlight; both places that remove the handle test it, so the count drops once per
// transfer.
struct HttpRequest::Impl {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool attached = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpRequest*>(user);
    const size_t bytes = size * count;
    // With the default limit of 1048576 bytes, 1048000 held and 1000 more arriving make 1049000,
    // so the whole new chunk is dropped and the transfer ends.
    if (self->answer_.size() + bytes > self->limits_.maxAnswerBytes) {
      // Returning less than given stops the transfer with a write error.
      self->cutOff_ = true;
      return 0;
    }
    self->answer_.append(data, bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpRequest*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // A status line starts the headers of a new answer (after an interim one, say).
    if (line.starts_with("HTTP/")) {
      self->answerHeaders_.clear();
      return bytes;
    }
    // "Content-Type: text/plain" is stored as "Content-Type" and "text/plain". Only the first
    // colon splits, so a value may contain more; the blank line that ends the headers has none and
    // is skipped.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos)
      self->answerHeaders_.push_back(
          {std::string(TrimBlank(line.substr(0, colon))), std::string(TrimBlank(line.substr(colon + 1)))});
    return bytes;
  }
};

std::unique_ptr<HttpRequest> HttpRequest::Post(const std::string& url, const std::vector<HttpHeader>& headers,
                                               std::string body, const HttpLimits& limits) {
  std::unique_ptr<HttpRequest> request(new HttpRequest());
  request->url_ = url;
  request->requestBody_ = std::move(body);
  request->limits_ = limits;
  request->impl_ = std::make_unique<Impl>();
  Transfers& transfers = Shared();
  const CurlLibrary* api = transfers.api;
  if (!api) {
    request->done_ = true;
    request->error_ = std::string("cannot start an HTTP transfer: libcurl not loaded (") +
                      platform_detail::CurlLoadError() + ")";
    return request;
  }
  Impl& impl = *request->impl_;
  impl.easy = api->easy_init();
  // One of the two may exist without the other; an easy handle made here is still freed by the
  // destructor.
  if (!impl.easy || !transfers.multi) {
    request->done_ = true;
    request->error_ = "cannot start an HTTP transfer";
    return request;
  }
  for (const HttpHeader& h : headers)
    impl.headers = api->slist_append(impl.headers, (h.name + ": " + h.value).c_str());
  // No "Expect: 100-continue" round trip before larger bodies.
  impl.headers = api->slist_append(impl.headers, "Expect:");

  CURL* e = impl.easy;
  api->easy_setopt(e, CURLOPT_URL, request->url_.c_str());
  api->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easy_setopt(e, CURLOPT_POST, 1L);
  // Curl does not copy the body, so it is kept in requestBody_, which must stay unchanged while
  // the transfer runs. The explicit size lets the body contain zero bytes.
  api->easy_setopt(e, CURLOPT_POSTFIELDS, request->requestBody_.data());
  api->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->requestBody_.size()));
  api->easy_setopt(e, CURLOPT_HTTPHEADER, impl.headers);
  api->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  // A raw pointer is enough here: the request lives on the heap and cannot be copied, so its
  // address holds even when the unique_ptr is moved.
  api->easy_setopt(e, CURLOPT_WRITEDATA, request.get());
  api->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  api->easy_setopt(e, CURLOPT_HEADERDATA, request.get());
  api->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  api->easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  // An answer that announces its size is refused before it arrives; one that does not is
  // cut off in the body callback.
  api->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes));
  api->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  api->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(e, CURLOPT_ERRORBUFFER, impl.errorBuffer);
  api->easy_setopt(e, CURLOPT_PRIVATE, request.get());
  if (api->multi_add_handle(transfers.multi, e) != CURLM_OK) {
    request->done_ = true;
    request->error_ = "cannot start an HTTP transfer";
    return request;
  }
  impl.attached = true;
  ++transfers.inFlight;
  int running = 0;
  // Gets the transfer going without waiting for the next Poll. Even if it ends right here, done_
  // stays false until a Poll reads the result.
  api->multi_perform(transfers.multi, &running);
  return request;
}

std::unique_ptr<HttpRequest> HttpRequest::Refused(std::string error) {
  std::unique_ptr<HttpRequest> request(new HttpRequest());
  request->done_ = true;
  request->error_ = std::move(error);
  return request;
}

HttpRequest::~HttpRequest() {
  // Requests made by Refused have no Impl and leave here without touching the shared engine.
  if (!impl_) return;
  // An Impl holds curl handles only where libcurl was loaded.
  Transfers& transfers = Shared();
  const CurlLibrary* api = transfers.api;
  if (!api) return;
  if (impl_->attached) {
    api->multi_remove_handle(transfers.multi, impl_->easy);
    --transfers.inFlight;
  }
  // The easy handle still refers to the header list, so the list is freed after it.
  if (impl_->easy) api->easy_cleanup(impl_->easy);
  if (impl_->headers) api->slist_free_all(impl_->headers);
}

void HttpRequest::Finish(int curlCode) {
  done_ = true;
  Transfers& transfers = Shared();
  const CurlLibrary* api = transfers.api;
  // Detaching here leaves the destructor only the handle and the header list to free.
  if (impl_->attached) {
    api->multi_remove_handle(transfers.multi, impl_->easy);
    impl_->attached = false;
    --transfers.inFlight;
  }
  const auto code = static_cast<CURLcode>(curlCode);
  // This means the exchange worked, not that the server agreed: a 404 also ends here, with status
  // 404, its body kept and an empty error.
  if (code == CURLE_OK) {
    api->easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &status_);
    return;
  }
  // An oversized answer shows up in two ways: OnBody sets cutOff_ and curl reports a write error,
  // or curl itself refuses the announced size.
  if (cutOff_ || code == CURLE_FILESIZE_EXCEEDED) {
    error_ = "answer cut off: larger than " + std::to_string(limits_.maxAnswerBytes) + " bytes";
  } else {
    error_ = api->easy_strerror(code);
    if (impl_->errorBuffer[0] != '\0') error_ += std::string(" (") + impl_->errorBuffer + ")";
  }
  // What arrived of a failed answer is not an answer.
  status_ = 0;
  answer_.clear();
  answerHeaders_.clear();
}

bool HttpRequest::Poll() {
  if (done_) return true;
  PollAll();
  return done_;
}

void HttpRequest::PollAll() {
  if (!g_transfersOpen) return;
  Transfers& transfers = Shared();
  const CurlLibrary* api = transfers.api;
  if (!api || !transfers.multi || transfers.inFlight == 0) return;
  int running = 0;
  api->multi_perform(transfers.multi, &running);
  int queued = 0;
  while (CURLMsg* msg = api->multi_info_read(transfers.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpRequest* owner = nullptr;
    api->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
    if (owner) owner->Finish(msg->data.result);
  }
}

const std::string* HttpRequest::Header(std::string_view name) const {
  for (const HttpHeader& h : answerHeaders_)
    if (SameHeaderName(h.name, name)) return &h.value;
  return nullptr;
}

// Asked by every idle check: none in flight before the first request, and libcurl not opened for it.
size_t HttpRequest::InFlight() { return g_transfersOpen ? Shared().inFlight : 0; }

}  // namespace eng
