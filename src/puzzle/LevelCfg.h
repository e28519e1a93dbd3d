#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// The levels of a file, packed: every glass's units one after another, and where each glass
// and each level ends. 10,000 levels then take three heap blocks instead of some 140,000, and
// a start reads them without touching a block per level. It reads like a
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

  LevelArray() = default;
  LevelArray(std::initializer_list<LevelInfoCfg> levels) {
    for (const LevelInfoCfg& level : levels) push_back(level);
  }

  std::size_t size() const { return levelEnd_.size(); }
  bool empty() const { return size() == 0; }
  LevelInfoCfg operator[](std::size_t level) const;
  LevelInfoCfg back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // A level's glasses and one glass's units, in place.
  std::size_t GlassCount(std::size_t level) const { return levelEnd_[level] - FirstGlass(level); }
  int Par(std::size_t level) const { return pars_[level].pours; }
  bool ParProven(std::size_t level) const { return pars_[level].proven; }
  std::span<const int> Units(std::size_t level, std::size_t glass) const {
    const std::size_t g = FirstGlass(level) + glass;
    const std::size_t first = g == 0 ? 0 : glassEnd_[g - 1];
    return {units_.data() + first, glassEnd_[g] - first};
  }

  void push_back(const LevelInfoCfg& level);
  // Levels past the end are cut off; new ones have no glasses.
  void resize(std::size_t levels);
  void clear() { resize(0); }

  // Building in place, for readers: a level at a time, as its units one after another and
  // how many each glass holds. Far cheaper than a call per glass for a 10,000-level file.
  void ReserveUnits(std::size_t units) { units_.reserve(units); }
  void AddLevel(const int* units, const std::uint8_t* glassUnits, std::size_t glasses, int par = 0,
                bool parProven = true) {
    const std::size_t first = units_.size();
    auto at = static_cast<std::uint32_t>(first);
    for (std::size_t g = 0; g < glasses; ++g) glassEnd_.push_back(at += glassUnits[g]);
    units_.insert(units_.end(), units, units + (at - first));
    levelEnd_.push_back(static_cast<std::uint32_t>(glassEnd_.size()));
    pars_.push_back(ParCfg::Of(par, parProven));
  }
  void SetPar(std::size_t level, int par, bool parProven) { pars_[level] = ParCfg::Of(par, parProven); }

  friend bool operator==(const LevelArray& x, const LevelArray& y) {
    return x.units_ == y.units_ && x.glassEnd_ == y.glassEnd_ && x.levelEnd_ == y.levelEnd_ &&
           x.pars_ == y.pars_;
  }

 private:
  struct ParCfg {
    int pours = 0;
    bool proven = true;
    // No par recorded (0) has nothing unproven about it, as the file says it.
    static ParCfg Of(int par, bool parProven) { return {par, parProven || par <= 0}; }
    bool operator==(const ParCfg&) const = default;
  };

  std::size_t FirstGlass(std::size_t level) const { return level == 0 ? 0 : levelEnd_[level - 1]; }

  std::vector<int> units_;
  // glassEnd_[g] is where glass g's units end and glass g + 1's begin, levelEnd_[n] the same
  // for level n's glasses. An empty (or moved-from) array is a valid one with no levels.
  std::vector<std::uint32_t> glassEnd_;
  std::vector<std::uint32_t> levelEnd_;
  // One per level.
  std::vector<ParCfg> pars_;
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
