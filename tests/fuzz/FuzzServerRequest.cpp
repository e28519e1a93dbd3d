// A request as cupful-server reads it, past a correct checksum: the first byte picks the
// endpoint, the rest is the body. Every request is answered with code 1 (signed over its data)
// or code 0 with a reason, and only an answer of code 1 may have stored anything.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "AccountProof.h"
#include "GameService.h"
#include "Signing.h"
#include "SqliteStore.h"
#include "storage/StorageData.h"

namespace {
constexpr const char* kKey = "fuzz-signing-key";

server::SqliteStore& Store() {
  static std::unique_ptr<server::SqliteStore> store = [] {
    std::string error;
    auto s = server::SqliteStore::Open(":memory:", error);
    FuzzCheck(s != nullptr, "an in-memory store opens");
    return s;
  }();
  return *store;
}

size_t Rows(server::SqliteStore& store) {
  return static_cast<size_t>(store.AccountCount()) + store.AllFeedback().size() +
         store.AllLevelTimes().size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const endpoints[] = {"login", "suggest", "BiLevelTime", "other"};
  const std::string endpoint = endpoints[data[0] % 4];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  server::SqliteStore& store = Store();
  server::GameService service(store, kKey, "fuzz-account-key-0123456789abcdef",
                              [] { return int64_t{1'800'000'000}; });
  const size_t before = Rows(store);
  const std::string sum = server::CalcSum(body, kKey);
  server::Request request;
  request.endpoint = endpoint;
  request.body = body;
  request.checksum = &sum;
  request.time = "1800000000";
  // A fresh nonce per input: the service remembers the ones it has seen.
  static uint64_t count = 0;
  request.nonce = server::HmacHex("nonce", std::to_string(++count)).substr(0, 32);
  request.sign = server::HmacHex(kKey, server::SignedMessage(endpoint, request.time, request.nonce, body));
  const server::Answer a = service.Handle(request);
  FuzzCheck(a.code == 0 || a.code == 1, "the code is 0 or 1");
  if (a.code == 0) {
    FuzzCheck(!a.reason.empty(), "a refusal gives its reason");
    FuzzCheck(Rows(store) == before, "a refusal stores nothing");
    return 0;
  }
  FuzzCheck(a.sum == server::CalcSum(a.data, kKey), "an accepted answer is signed over its data");
  if (endpoint == "login") {
    StorageData held;
    std::string error;
    FuzzCheck(FromJson(a.data, held, error), "a login answers with a record");
    FuzzCheck(!held.userId.empty(), "the record names its account");
  }
  // Unsigned, the same body is refused.
  request.checksum = nullptr;
  request.nonce = server::HmacHex("nonce", std::to_string(++count)).substr(0, 32);
  request.sign = server::HmacHex(kKey, server::SignedMessage(endpoint, request.time, request.nonce, body));
  FuzzCheck(service.Handle(request).code == 0, "an unsigned request is refused");
  return 0;
}
