#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The body of a server answer, read as the server link needs it: a JSON object with an
// integer "code"; on code 1 a text "data", on any other code a "reason". No checksum is
// checked here; that needs the answer's header and the key.
struct ServerAnswer {
  bool hasCode = false;   // the body is an object with an integer "code"
  bool readable = false;  // and, on code 1, a text "data"

  std::string error;    // why an unreadable body was not read
  nlohmann::json json;  // the whole answer, when readable
  int64_t code = 0;
  std::string codeText;  // the code as logged
  std::string data;      // code 1
  std::string reason;    // other codes; an absent reason reads as empty text
};

ServerAnswer ReadServerAnswer(std::string_view body);
