#pragma once

#include <cstddef>
#include <cstdint>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <string>
#include <span>
#include <string_view>
#include <vector>

// The level file "Cfg/levelCfg". The field names are the file's keys; nothing else in the
// file is read.

// One glass: its water units, bottom unit first; each value is a WaterType.
struct GlassInfoCfg {
  std::vector<int> c;
};

// One level: its glasses in board order (position = board index), and the fewest pours that
// win it as the level tool found them, under keys of ours: "par" (absent: none recorded) and
// "parProven", written only as false, when the search could not prove the line found fewest
// (a level without a par reads as proven: there is nothing to doubt).
struct LevelInfoCfg {
  std::vector<GlassInfoCfg> b;
  int par = 0;
  bool parProven = true;
};

// The levels of a file, packed: every glass's units one after another, a byte each while
// every colour fits one (the full width once one does not), how many units each glass holds
// and where each level starts. 10,000 levels then take four heap blocks instead of some
// 140,000, and about a quarter of the memory four bytes a unit took: a start reading them
// touches a few hundred fresh pages fewer, each a page fault. It reads like a
// std::vector<LevelInfoCfg> that hands out copies; the board reads a glass in place.
class LevelArray {
 public:
  class const_iterator {
   public:
    using value_type = LevelInfoCfg;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const LevelArray* levels, std::size_t at) : levels_(levels), at_(at) {}
    LevelInfoCfg operator*() const { return (*levels_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) { return {levels_, at_++}; }
    friend bool operator==(const const_iterator& x, const const_iterator& y) { return x.at_ == y.at_; }

   private:
    const LevelArray* levels_ = nullptr;
    std::size_t at_ = 0;
  };

  // One glass's units in place, bottom first, read as ints whichever width holds them.
  class UnitSpan {
   public:
    class iterator {
     public:
      using iterator_category = std::random_access_iterator_tag;
      using value_type = int;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = int;
      iterator() = default;
      iterator(const std::uint8_t* narrow, const int* wide) : narrow_(narrow), wide_(wide) {}
      int operator*() const { return wide_ ? *wide_ : *narrow_; }
      int operator[](difference_type n) const { return *(*this + n); }
      iterator& operator+=(difference_type n) {
        if (wide_) {
          wide_ += n;
        } else {
          narrow_ += n;
        }
        return *this;
      }
      iterator& operator-=(difference_type n) { return *this += -n; }
      iterator& operator++() { return *this += 1; }
      iterator operator++(int) {
        iterator was = *this;
        *this += 1;
        return was;
      }
      iterator& operator--() { return *this += -1; }
      iterator operator--(int) {
        iterator was = *this;
        *this += -1;
        return was;
      }
      friend iterator operator+(iterator i, difference_type n) { return i += n; }
      friend iterator operator+(difference_type n, iterator i) { return i += n; }
      friend iterator operator-(iterator i, difference_type n) { return i += -n; }
      friend difference_type operator-(const iterator& x, const iterator& y) {
        return x.wide_ ? x.wide_ - y.wide_ : x.narrow_ - y.narrow_;
      }
      friend bool operator==(const iterator& x, const iterator& y) {
        return x.narrow_ == y.narrow_ && x.wide_ == y.wide_;
      }
      friend auto operator<=>(const iterator& x, const iterator& y) { return (x - y) <=> 0; }

     private:
      const std::uint8_t* narrow_ = nullptr;
      const int* wide_ = nullptr;
    };

    UnitSpan() = default;
    UnitSpan(const std::uint8_t* narrow, const int* wide, std::size_t count)
        : first_(narrow, wide), count_(count) {}
    iterator begin() const { return first_; }
    iterator end() const { return first_ + static_cast<std::ptrdiff_t>(count_); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int operator[](std::size_t unit) const { return first_[static_cast<std::ptrdiff_t>(unit)]; }

   private:
    iterator first_;
    std::size_t count_ = 0;
  };

  LevelArray() = default;
  LevelArray(std::initializer_list<LevelInfoCfg> levels) {
    for (const LevelInfoCfg& level : levels) push_back(level);
  }

  std::size_t size() const { return levels_.size(); }
  bool empty() const { return size() == 0; }
  LevelInfoCfg operator[](std::size_t level) const;
  LevelInfoCfg back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // A level's glasses and one glass's units, in place.
  std::size_t GlassCount(std::size_t level) const { return GlassEnd(level) - levels_[level].firstGlass; }
  int Par(std::size_t level) const { return levels_[level].par; }
  bool ParProven(std::size_t level) const { return levels_[level].parProven; }
  UnitSpan Units(std::size_t level, std::size_t glass) const {
    const LevelAt& at = levels_[level];
    const std::size_t g = at.firstGlass + glass;
    const std::size_t first = at.firstUnit + (glass == 0 ? 0 : unitEnd_[g - 1]);
    const std::size_t count = at.firstUnit + unitEnd_[g] - first;
    return wideUnits_ ? UnitSpan(nullptr, wide_.data() + first, count)
                      : UnitSpan(narrow_.data() + first, nullptr, count);
  }

  // A level holds at most kMaxLevelUnits units (a file's holds 60 at the most); push_back
  // cuts a longer one there.
  static constexpr std::size_t kMaxLevelUnits = 0xffff;
  void push_back(const LevelInfoCfg& level);
  // Levels past the end are cut off; new ones have no glasses.
  void resize(std::size_t levels);
  void clear() { resize(0); }

  // Building in place, for readers: a level at a time, as its units one after another and
  // how many each glass holds. Far cheaper than a call per glass for a 10,000-level file.
  // The room asked for up front is taken only as it is filled (pages never written stay
  // untouched), so a reader asks for what its file could hold at the most.
  void Reserve(std::size_t levels, std::size_t glasses, std::size_t units) {
    levels_.reserve(levels);
    unitEnd_.reserve(glasses);
    if (!wideUnits_) narrow_.reserve(units);
  }
  // A level given as its units one after another, a byte each, and where each glass's units
  // end counted from the level's first.
  void AddLevel(const std::uint8_t* units, const std::uint16_t* unitEnds, std::size_t glasses, int par = 0,
                bool parProven = true);
  void SetPar(std::size_t level, int par, bool parProven) {
    levels_[level].par = par;
    levels_[level].parProven = parProven || par <= 0;
  }

  friend bool operator==(const LevelArray& x, const LevelArray& y);

 private:
  // Where a level's glasses and units start. No par recorded (0) has nothing unproven about
  // it, as the file says it.
  struct LevelAt {
    std::uint32_t firstGlass = 0;
    std::uint32_t firstUnit = 0;
    int par = 0;
    bool parProven = true;
    bool operator==(const LevelAt&) const = default;
  };

  std::size_t GlassEnd(std::size_t level) const {
    return level + 1 < levels_.size() ? levels_[level + 1].firstGlass : unitEnd_.size();
  }
  bool Wide() const { return wideUnits_; }
  std::size_t UnitCount() const { return wideUnits_ ? wide_.size() : narrow_.size(); }
  // From bytes to ints, once a unit does not fit a byte.
  void Widen();
  void AppendUnits(const int* units, std::size_t count);

  std::vector<LevelAt> levels_;
  // unitEnd_[g] is where glass g's units end, counted from its level's first unit.
  std::vector<std::uint16_t> unitEnd_;
  // Every unit, in one of the two: narrow_ while each fits a byte, wide_ after.
  std::vector<std::uint8_t> narrow_;
  std::vector<int> wide_;
  bool wideUnits_ = false;
};

// All levels; level n is a[n - 1].
struct LevelListCfg {
  LevelArray a;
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
