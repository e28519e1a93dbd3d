/*
 * Turns an answer body into a ServerAnswer in stages, so that hasCode and readable tell the caller
 * how far the body could be understood.
 */
#include "net/AnswerReader.h"

#include <limits>

ServerAnswer ReadServerAnswer(std::string_view body) {
  ServerAnswer a;
  nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  const auto code = json.is_object() ? json.find("code") : json.end();
  // Malformed text parses to a discarded value, which is no object and ends here. An integer
  // beyond 64 unsigned bits is parsed as a float, so it ends here too.
  if (!json.is_object() || code == json.end() || !code->is_number_integer()) {
    a.error = "the answer is not a JSON object with an integer \"code\"";
    return a;
  }
  // A code beyond 64 signed bits is still a code other than 1.
  const bool fits =
      !code->is_number_unsigned() || code->get<uint64_t>() <= uint64_t{std::numeric_limits<int64_t>::max()};
  // An unsigned code above the int64 maximum is clamped instead of wrapping to a negative number,
  // while codeText keeps its real digits.
  a.code = fits ? code->get<int64_t>() : std::numeric_limits<int64_t>::max();
  a.codeText = fits ? std::to_string(a.code) : code->dump();
  a.hasCode = true;
  if (a.code == 1) {
    const auto data = json.find("data");
    if (data == json.end() || !data->is_string()) {
      a.error = "the answer's \"data\" is not a text";
      return a;
    }
    a.data = data->get<std::string>();
  } else {
    const auto reason = json.find("reason");
    a.reason = reason == json.end()  ? std::string()
               : reason->is_string() ? reason->get<std::string>()
                                     : reason->dump();
  }
  a.readable = true;
  a.json = std::move(json);
  return a;
}
