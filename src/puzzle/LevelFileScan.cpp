#include "puzzle/LevelFileScan.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// A glass's units as the tool writes them, between its "[" and "]": one- or two-digit numbers
// and the commas between them, at most 11 characters ("10,10,10,10"). Their shape, a bit per
// character (1 a digit) under a bit marking the length, says where each unit starts and
// whether it has two digits; kShapes holds that for every shape the tool can write and
// nothing for the rest (an empty unit, three digits, a fifth unit), which the paths that
// read a character at a time then take.
constexpr int kShapeMaxLength = 11;

struct GlassShape {
  bool valid = false;
  std::uint8_t count = 0;
  // Where a unit of two digits starts, a bit per character: its first may not be a zero.
  std::uint16_t twoDigitStarts = 0;
  // Where unit i's value is among the character's digit values (0 to 15) and the two-digit
  // values starting at each character (16 to 31).
  std::uint8_t value[LEVEL_MAX_WATER_NUM] = {};
};

constexpr std::array<GlassShape, 2u << kShapeMaxLength> MakeShapes() {
  std::array<GlassShape, 2u << kShapeMaxLength> shapes{};
  for (int length = 0; length <= kShapeMaxLength; ++length) {
    for (unsigned digits = 0; digits < (1u << length); ++digits) {
      GlassShape shape;
      shape.valid = true;
      // Each unit runs from `start` to the next comma or the end.
      for (int start = 0; shape.valid && length > 0 && start <= length;) {
        int stop = start;
        while (stop < length && (digits >> stop & 1u)) ++stop;
        const int run = stop - start;
        shape.valid = run >= 1 && run <= 2 && shape.count < LEVEL_MAX_WATER_NUM;
        if (shape.valid) {
          const int unit = shape.count++;
          shape.value[unit] = static_cast<std::uint8_t>(run == 2 ? 16 + start : start);
          if (run == 2) shape.twoDigitStarts |= static_cast<std::uint16_t>(1u << start);
        }
        start = stop + 1;
      }
      if (shape.valid) shapes[digits | (1u << length)] = shape;
    }
  }
  return shapes;
}

constexpr std::array<GlassShape, 2u << kShapeMaxLength> kShapes = MakeShapes();
#endif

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

#if defined(__SSE2__)
  // A glass exactly as the tool writes it, `{"c":[12,3]}`: the bulk of any file, its units
  // read sixteen characters at once and their shape looked up. Anything else leaves `at`
  // where it was for the paths below. Writes four units whatever the glass holds.
  bool QuickGlass(std::uint8_t* units, int& count) {
    if (end - at < 6 + 16) {
      return false;
    }
    std::uint64_t open = 0;
    std::memcpy(&open, at, sizeof open);
    std::uint64_t want = 0;
    std::memcpy(&want, "{\"c\":[\0\0", sizeof want);
    // The six characters of `{"c":[`, the first six bytes on a little-endian processor (as
    // every one with SSE2 is); the two after them are the units'.
    if (((open ^ want) & 0x0000ffffffffffffull) != 0) {
      return false;
    }
    const char* const c = at + 6;
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    const __m128i value = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    // A digit's value is at most 9 as an unsigned byte; anything else wraps past it.
    const auto digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value)));
    const auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8(','))));
    const auto closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8(']'))));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('0'))));
    const int length = std::countr_zero(closes | 0x10000u);
    if (length > kShapeMaxLength) {
      return false;
    }
    const unsigned inside = (1u << length) - 1;
    if (((digits | commas) & inside) != inside || c[length + 1] != '}') {
      return false;
    }
    const GlassShape& shape = kShapes[(digits & inside) | (1u << length)];
    // JSON has no leading zeros ("07").
    if (!shape.valid || (zeros & shape.twoDigitStarts) != 0) {
      return false;
    }
    // Each character's digit, and ten times it plus the next one's: a unit is one of the two.
    const __m128i twice = _mm_add_epi8(value, value);
    const __m128i eightTimes = _mm_add_epi8(_mm_add_epi8(twice, twice), _mm_add_epi8(twice, twice));
    const __m128i pairs = _mm_add_epi8(_mm_add_epi8(eightTimes, twice), _mm_srli_si128(value, 1));
    alignas(16) std::uint8_t values[32];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), value);
    _mm_store_si128(reinterpret_cast<__m128i*>(values + 16), pairs);
    for (int i = 0; i < LEVEL_MAX_WATER_NUM; ++i) units[i] = values[shape.value[i]];
    count = shape.count;
    at = c + length + 2;
    return true;
  }
#else
  bool QuickGlass(std::uint8_t*, int&) { return false; }
#endif

  // The same without reading ahead, near the end of the text or where the processor has no
  // sixteen-byte compares: one- or two-digit units, no bounds check per character.
  bool TightGlass(std::uint8_t* units, int& count) {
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
          units[count++] = static_cast<std::uint8_t>(d0 * 10 + d1);
          p += 2;
        } else {
          units[count++] = static_cast<std::uint8_t>(d0);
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

  // One glass into `units`, its count into `count`. A colour past a byte is left to the
  // full reader, as the level tool never writes one.
  bool Glass(std::uint8_t* units, int& count) {
    if (QuickGlass(units, count) || TightGlass(units, count)) {
      return true;
    }
    count = 0;
    if (!Key('{', 'c') || !Take('[')) {
      return false;
    }
    if (!Take(']')) {
      do {
        int value = 0;
        if (count == LEVEL_MAX_WATER_NUM || !Unit(value) || value > 0xff) {
          return false;
        }
        units[count++] = static_cast<std::uint8_t>(value);
      } while (Take(','));
      if (!Take(']')) {
        return false;
      }
    }
    return Take('}');
  }

  bool Level(LevelArray& levels) {
    // The quick path writes four units for any glass, which fifteen glasses of four have room for.
    std::uint8_t units[LEVEL_MAX_GLASS_NUM * LEVEL_MAX_WATER_NUM];
    std::uint16_t ends[LEVEL_MAX_GLASS_NUM];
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
      held += count;
      ends[glasses++] = static_cast<std::uint16_t>(held);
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
    levels.AddLevel(units, ends, static_cast<std::size_t>(glasses), par, parProven);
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
