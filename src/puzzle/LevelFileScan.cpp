#include "puzzle/LevelFileScan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : at(text.data()), end(text.data() + text.size()) {}

  bool Read(LevelArray& levels) {
    if (!Key('{', 'a') || !Take('[')) {
      return false;
    }
    // Room for all a file of this length could hold, so nothing is copied as it grows: a
    // unit takes two characters at the least ("1,"), a glass nine ({"c":[]},), a level
    // sixteen. The pages never filled are never touched.
    const auto size = static_cast<std::size_t>(end - at);
    levels.Reserve(size / 16 + 1, size / 9 + 1, size / 2 + 1);
    do {
      if (!Level(levels)) {
        return false;
      }
    } while (Take(','));
    if (!Take(']') || !Take('}')) {
      return false;
    }
    SkipSpace();
    return at == end;
  }

 private:
  void SkipSpace() {
    while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) {
      ++at;
    }
  }

  bool Take(char c) {
    // The tool's file has no spaces: the usual case first.
    if (at < end && *at == c) {
      ++at;
      return true;
    }
    SkipSpace();
    if (at == end || *at != c) {
      return false;
    }
    ++at;
    return true;
  }

  // An object's opening and its one key: `{"k":`.
  bool Key(char open, char key) {
    // As the tool writes it, all in one go.
    if (end - at >= 5 && at[0] == open && at[1] == '"' && at[2] == key && at[3] == '"' && at[4] == ':') {
      at += 5;
      return true;
    }
    if (!Take(open) || !Take('"') || at + 2 > end || at[0] != key || at[1] != '"') {
      return false;
    }
    at += 2;
    return Take(':');
  }

  // A unit: digits only and few enough to fit an int; the full reader takes the rest.
  bool Unit(int& value) {
    if (at < end && (*at < '0' || *at > '9')) SkipSpace();
    // Colours are one or two digits: taken without a branch on which, the usual case.
    if (end - at >= 3) {
      const unsigned d0 = static_cast<unsigned char>(at[0]) - '0';
      const unsigned d1 = static_cast<unsigned char>(at[1]) - '0';
      const unsigned d2 = static_cast<unsigned char>(at[2]) - '0';
      const bool two = d1 <= 9;
      const char next = two ? at[2] : at[1];
      if (d0 <= 9 && (!two || d2 > 9) && !(two && d0 == 0) && next != '.' && next != 'e' && next != 'E') {
        value = static_cast<int>(two ? d0 * 10 + d1 : d0);
        at += two ? 2 : 1;
        return true;
      }
    }
    const char* first = at;
    value = 0;
    while (at < end && *at >= '0' && *at <= '9' && at - first < 9) {
      value = value * 10 + (*at - '0');
      ++at;
    }
    const bool more = at < end && *at >= '0' && *at <= '9';
    // JSON has no leading zeros ("07"), and a number may not run on into a fraction.
    const bool leadingZero = at - first > 1 && *first == '0';
    return at > first && !more && !leadingZero && (at == end || (*at != '.' && *at != 'e' && *at != 'E'));
  }

  // A glass exactly as the tool writes it, `{"c":[12,3]}` with one- or two-digit units: the
  // bulk of any file, read with no bounds check per character. Anything else leaves `at` where
  // it was for the careful path.
  bool TightGlass(int* units, int& count) {
    // The longest such glass, {"c":[10,10,10,10]}, and the character after it.
    constexpr std::ptrdiff_t kLongest = 20;
    if (end - at < kLongest || std::memcmp(at, "{\"c\":[", 6) != 0) {
      return false;
    }
    const char* p = at + 6;
    count = 0;
    if (*p != ']') {
      for (;;) {
        const unsigned d0 = static_cast<unsigned char>(p[0]) - '0';
        const unsigned d1 = static_cast<unsigned char>(p[1]) - '0';
        if (d0 > 9 || count == LEVEL_MAX_WATER_NUM) {
          return false;
        }
        if (d1 <= 9) {
          // No leading zero ("07"); three digits run on past the check below.
          if (d0 == 0) {
            return false;
          }
          units[count++] = static_cast<int>(d0 * 10 + d1);
          p += 2;
        } else {
          units[count++] = static_cast<int>(d0);
          p += 1;
        }
        if (*p == ']') {
          break;
        }
        if (*p != ',') {
          return false;
        }
        ++p;
      }
    }
    if (p[1] != '}') {
      return false;
    }
    at = p + 2;
    return true;
  }

  // One glass into `units`, its count into `count`.
  bool Glass(int* units, int& count) {
    if (TightGlass(units, count)) {
      return true;
    }
    count = 0;
    if (!Key('{', 'c') || !Take('[')) {
      return false;
    }
    if (!Take(']')) {
      do {
        if (count == LEVEL_MAX_WATER_NUM || !Unit(units[count])) {
          return false;
        }
        ++count;
      } while (Take(','));
      if (!Take(']')) {
        return false;
      }
    }
    return Take('}');
  }

  bool Level(LevelArray& levels) {
    int units[LEVEL_MAX_GLASS_NUM * LEVEL_MAX_WATER_NUM];
    std::uint8_t glassUnits[LEVEL_MAX_GLASS_NUM];
    int held = 0;
    int glasses = 0;
    if (!Key('{', 'b') || !Take('[')) {
      return false;
    }
    do {
      int count = 0;
      if (glasses == LEVEL_MAX_GLASS_NUM || !Glass(units + held, count)) {
        return false;
      }
      glassUnits[glasses++] = static_cast<std::uint8_t>(count);
      held += count;
    } while (Take(','));
    if (!Take(']')) {
      return false;
    }
    // The tool's keys after the glasses: `,"par":N` and then, when not proven, `,"parProven":false`.
    int par = 0;
    bool parProven = true;
    if (Take(',')) {
      if (!Word("\"par\"") || !Take(':') || !Unit(par)) {
        return false;
      }
      if (Take(',')) {
        if (!Word("\"parProven\"") || !Take(':') || !Word("false")) {
          return false;
        }
        parProven = false;
      }
    }
    if (!Take('}')) {
      return false;
    }
    levels.AddLevel(units, glassUnits, static_cast<std::size_t>(glasses), par, parProven);
    return true;
  }

  // The characters of `word`, after any space.
  bool Word(std::string_view word) {
    SkipSpace();
    if (static_cast<std::size_t>(end - at) < word.size() || std::memcmp(at, word.data(), word.size()) != 0) {
      return false;
    }
    at += word.size();
    return true;
  }

  const char* at;
  const char* end;
};

}  // namespace

bool ScanPlainLevelFile(std::string_view text, LevelListCfg& out) {
  LevelListCfg list;
  if (!Scanner(text).Read(list.a)) {
    return false;
  }
  out = std::move(list);
  return true;
}
