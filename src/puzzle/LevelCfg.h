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

// One level: its glasses in board order (position = board index).
struct LevelInfoCfg {
  std::vector<GlassInfoCfg> b;
};

// The levels of a file, packed: every glass's units one after another, and where each glass
// and each level begins. 10,000 levels then take four heap blocks instead of some 140,000, and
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

  std::size_t size() const { return levelStart_.size() - 1; }
  bool empty() const { return size() == 0; }
  LevelInfoCfg operator[](std::size_t level) const;
  LevelInfoCfg back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // A level's glasses and one glass's units, in place.
  std::size_t GlassCount(std::size_t level) const { return levelStart_[level + 1] - levelStart_[level]; }
  std::span<const int> Units(std::size_t level, std::size_t glass) const {
    const std::size_t g = levelStart_[level] + glass;
    return {units_.data() + glassStart_[g], glassStart_[g + 1] - glassStart_[g]};
  }

  void push_back(const LevelInfoCfg& level);
  // Levels past the end are cut off; new ones have no glasses.
  void resize(std::size_t levels);
  void clear() { resize(0); }

  // Building in place, for readers: a level at a time, as its units one after another and
  // how many each glass holds. Far cheaper than a call per glass for a 10,000-level file.
  void ReserveUnits(std::size_t units) { units_.reserve(units); }
  void AddLevel(const int* units, const std::uint8_t* glassUnits, std::size_t glasses) {
    std::uint32_t at = glassStart_.back();
    for (std::size_t g = 0; g < glasses; ++g) glassStart_.push_back(at += glassUnits[g]);
    units_.insert(units_.end(), units, units + (at - units_.size()));
    levelStart_.push_back(static_cast<std::uint32_t>(glassStart_.size() - 1));
  }

  friend bool operator==(const LevelArray& x, const LevelArray& y) {
    return x.units_ == y.units_ && x.glassStart_ == y.glassStart_ && x.levelStart_ == y.levelStart_;
  }

 private:
  std::vector<int> units_;
  // glassStart_[g] is where glass g's units begin, levelStart_[n] level n's first glass; each
  // ends with the total, so glass and level n end where n + 1 begins.
  std::vector<std::uint32_t> glassStart_{0};
  std::vector<std::uint32_t> levelStart_{0};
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
