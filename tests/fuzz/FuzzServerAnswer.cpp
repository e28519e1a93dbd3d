// A server answer's body as the game reads it: either refused with a reason, or read with
// its code; code 1 always carries its data text; the read answer is the JSON it came from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "net/AnswerReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const ServerAnswer a = ReadServerAnswer(body);
  if (!a.hasCode) {
    FuzzCheck(!a.readable && !a.error.empty(), "an answer without a code is refused with a reason");
    return 0;
  }
  FuzzCheck(!a.codeText.empty(), "a code is logged as some text");
  if (!a.readable) {
    FuzzCheck(a.code == 1 && !a.error.empty(), "only code 1 without a data text is refused after its code");
    return 0;
  }
  FuzzCheck(a.json.is_object(), "a read answer keeps its object");
  if (a.code == 1)
    FuzzCheck(a.json["data"].get<std::string>() == a.data, "the data text is the answer's own");
  return 0;
}
