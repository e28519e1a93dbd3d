#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

// The level file "Cfg/levelCfg". The field names are the file's keys; nothing else in the
// file is read.

// A glass's units, bottom first, used like a std::vector<int>. Up to four (all a board glass
// holds) sit in place, so a level file costs no heap block per glass: 10,000 levels would
// otherwise take some 130,000 of them at start. More spill to the heap.
class UnitList {
 public:
  using value_type = int;
  using iterator = int*;
  using const_iterator = const int*;

  UnitList() = default;
  UnitList(std::initializer_list<int> units) { assign(units.begin(), units.end()); }
  UnitList(const std::vector<int>& units) { assign(units.begin(), units.end()); }
  operator std::vector<int>() const { return std::vector<int>(begin(), end()); }

  std::size_t size() const { return spill.empty() ? count : spill.size(); }
  bool empty() const { return size() == 0; }
  int* begin() { return spill.empty() ? held.data() : spill.data(); }
  int* end() { return begin() + size(); }
  const int* begin() const { return spill.empty() ? held.data() : spill.data(); }
  const int* end() const { return begin() + size(); }
  int& operator[](std::size_t i) { return begin()[i]; }
  const int& operator[](std::size_t i) const { return begin()[i]; }
  int front() const { return *begin(); }
  int back() const { return end()[-1]; }

  void reserve(std::size_t) {}
  void clear() {
    count = 0;
    spill.clear();
  }
  void push_back(int unit) {
    if (spill.empty() && count < held.size()) {
      held[count++] = unit;
      return;
    }
    if (spill.empty()) {
      spill.assign(held.begin(), held.begin() + count);
      count = 0;
    }
    spill.push_back(unit);
  }
  void pop_back() {
    if (!spill.empty()) {
      spill.pop_back();
    } else if (count > 0) {
      --count;
    }
  }
  template <class It>
  void assign(It first, It last) {
    if constexpr (std::is_same_v<It, const int*> || std::is_same_v<It, int*>) {
      // The level file's case: a few units straight into place.
      if (last - first <= static_cast<std::ptrdiff_t>(held.size())) {
        spill.clear();
        count = static_cast<std::uint8_t>(std::copy(first, last, held.begin()) - held.begin());
        return;
      }
    }
    clear();
    for (; first != last; ++first) {
      push_back(*first);
    }
  }

  friend bool operator==(const UnitList& x, const UnitList& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  }
  friend bool operator==(const UnitList& x, const std::vector<int>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  }

 private:
  std::array<int, 4> held{};
  std::uint8_t count = 0;
  std::vector<int> spill;
};

// One glass: its water units, bottom unit first; each value is a WaterType.
struct GlassInfoCfg {
  UnitList c;
};

// One level: its glasses in board order (position = board index).
struct LevelInfoCfg {
  std::vector<GlassInfoCfg> b;
};

// All levels; level n is a[n - 1].
struct LevelListCfg {
  std::vector<LevelInfoCfg> a;
};

// The board pools 16 glasses and keeps one free for the extra glass, and a glass holds four
// units, so a file beyond these limits could not be laid out. Colour values are not checked:
// one without a picture shows an empty slot.
inline constexpr int LEVEL_MAX_GLASS_NUM = 15;
inline constexpr int LEVEL_MAX_WATER_NUM = 4;

// Parses the text of the level file. On a fault returns false, leaves `out` as it was and
// sets `error` to what is wrong and where: levels are counted from 1 as the player sees them,
// glasses from 0 as the board indexes them, e.g. `level 12, glass 3: "c" is not an array of
// integers (unit 2 is a string)`.
bool ParseLevelListCfg(std::string_view text, LevelListCfg& out, std::string& error);

// The compact file form, {"a":[{"b":[{"c":[1,2]},{"c":[]}]}]}, with no whitespace.
std::string WriteLevelListCfg(const LevelListCfg& list);

// The same form with one level per line, so that a change to the shipped set reads as a
// change to the lines of the levels it touches.
std::string WriteLevelListCfgByLine(const LevelListCfg& list);
