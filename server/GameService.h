#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "GameStore.h"

namespace server {

// One answer of the wire form: code 1 with the payload text "data" (signed in the header
// "checkSumFlag" by `sum`), or code 0 with the reason.
struct Answer {
  int code = 0;
  std::string data;
  std::string reason;
  std::string sum;
};

// The answer's body: {"code":1,"data":"..."} or {"code":0,"reason":"..."}.
std::string AnswerBody(const Answer& answer);

// What the server does with one request, free of HTTP: the body's checksum is checked
// before anything in it is read, then the endpoint's work runs in one transaction.
class GameService {
 public:
  static constexpr size_t MAX_BODY_BYTES = 64 * 1024;
  static constexpr size_t MAX_FEEDBACK_BYTES = 4 * 1024;

  GameService(GameStore& store, std::string key, std::function<int64_t()> clock = {});

  // `checksum` is the request's "checkSumFlag" header, none when absent.
  Answer Handle(std::string_view endpoint, std::string_view body, const std::string* checksum);

 private:
  Answer Login(std::string_view body);
  Answer Suggest(std::string_view body);
  Answer LevelTime(std::string_view body);
  Answer Signed(std::string data) const;
  int64_t Now() const;

  GameStore& store_;
  std::string key_;
  std::function<int64_t()> clock_;
};

}  // namespace server
