/*
 * Keeps a level list in packed form and turns it into the file's JSON text and back. Units of all
 * levels lie in one run, beside start positions per level and end positions per glass, so whatever
 * appends or cuts must keep the three in step. Parsing tries ScanPlainLevelFile first; when that
 * declines, JSON events drive a reader that fills one level at a time and adds it to the list as
 * its object closes. Writing walks the packed units in place and emits keys in the order the quick
 * scan expects.
 */
#include "puzzle/LevelCfg.h"

#include "puzzle/LevelFileScan.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

// Builds a full copy with a vector per glass, so changing the result leaves the array as it is.
// The index is not checked and must be below size().
LevelInfoCfg LevelArray::operator[](std::size_t level) const {
  LevelInfoCfg out;
  out.b.resize(GlassCount(level));
  for (std::size_t g = 0; g < out.b.size(); ++g) {
    const UnitSpan units = Units(level, g);
    out.b[g].c.assign(units.begin(), units.end());
  }
  out.par = levels_[level].par;
  out.parProven = levels_[level].parProven;
  return out;
}

// Each unit keeps its index, so firstUnit and unitEnd_ stay valid. A UnitSpan taken earlier does
// not: it points into the bytes freed here. A later clear() does not go back to bytes.
void LevelArray::Widen() {
  wide_.assign(narrow_.begin(), narrow_.end());
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(narrow_);
  wideUnits_ = true;
}

void LevelArray::AppendUnits(const int* units, std::size_t count) {
  if (!Wide()) {
    bool fits = true;
    // The whole glass is tested before any of it is stored. For {1, 300} the 300 does not fit, so
    // the bytes held so far are widened and both units go in as ints. A negative unit does the
    // same, since -1 as a byte would read back as 255.
    for (std::size_t i = 0; i < count; ++i) fits = fits && units[i] >= 0 && units[i] <= 0xff;
    if (fits) {
      const std::size_t at = narrow_.size();
      narrow_.resize(at + count);
      for (std::size_t i = 0; i < count; ++i) narrow_[at + i] = static_cast<std::uint8_t>(units[i]);
      return;
    }
    Widen();
  }
  wide_.insert(wide_.end(), units, units + count);
}

void LevelArray::AddLevel(const std::uint8_t* units, const std::uint16_t* unitEnds, std::size_t glasses,
                          int par, bool parProven) {
  LevelAt& at = levels_.emplace_back();
  // Both starts are taken before anything is appended, because the present ends of the two runs
  // are where this level begins.
  at.firstGlass = static_cast<std::uint32_t>(unitEnd_.size());
  at.firstUnit = static_cast<std::uint32_t>(UnitCount());
  unitEnd_.insert(unitEnd_.end(), unitEnds, unitEnds + glasses);
  // The ends are running totals, not counts: {2, 2, 5} means glasses of 2, 0 and 3 units, and the
  // last entry, 5, is how many units to copy.
  const std::size_t count = glasses == 0 ? 0 : unitEnds[glasses - 1];
  if (wideUnits_) {
    wide_.insert(wide_.end(), units, units + count);
  } else {
    narrow_.insert(narrow_.end(), units, units + count);
  }
  SetPar(levels_.size() - 1, par, parProven);
}

void LevelArray::push_back(const LevelInfoCfg& level) {
  LevelAt& at = levels_.emplace_back();
  at.firstGlass = static_cast<std::uint32_t>(unitEnd_.size());
  at.firstUnit = static_cast<std::uint32_t>(UnitCount());
  std::size_t end = 0;
  for (const GlassInfoCfg& glass : level.b) {
    // The subtraction cannot wrap, as end never passes kMaxLevelUnits, which also keeps the 16-bit
    // cast below exact. With 65,530 units held, a glass of 10 keeps 5 and later glasses are stored
    // empty, so board positions do not shift.
    const std::size_t count = std::min(glass.c.size(), kMaxLevelUnits - end);
    AppendUnits(glass.c.data(), count);
    end += count;
    unitEnd_.push_back(static_cast<std::uint16_t>(end));
  }
  SetPar(levels_.size() - 1, level.par, level.parProven);
}

void LevelArray::resize(std::size_t levels) {
  if (levels >= size()) {
    // New levels all start at the present ends, which makes their GlassCount 0. The level that was
    // last keeps its glasses, because GlassEnd now reads the same number from its new neighbour.
    const LevelAt past{static_cast<std::uint32_t>(unitEnd_.size()), static_cast<std::uint32_t>(UnitCount())};
    levels_.resize(levels, past);
    return;
  }
  // Copied before levels_ shrinks and the entry is gone. The starts of the first level cut are
  // exactly the numbers of glasses and units to keep.
  const LevelAt cut = levels_[levels];
  levels_.resize(levels);
  unitEnd_.resize(cut.firstGlass);
  if (!Wide()) {
    narrow_.resize(cut.firstUnit);
  } else {
    wide_.resize(cut.firstUnit);
  }
}

bool operator==(const LevelArray& x, const LevelArray& y) {
  if (x.levels_ != y.levels_ || x.unitEnd_ != y.unitEnd_ || x.UnitCount() != y.UnitCount()) return false;
  // Equal lists can differ in width, e.g. when a level with a colour of 300 was added to one and
  // cut off again, so a mixed pair is compared value by value.
  if (!x.Wide() && !y.Wide()) return x.narrow_ == y.narrow_;
  for (std::size_t i = 0; i < x.UnitCount(); ++i) {
    const int a = !x.Wide() ? x.narrow_[i] : x.wide_[i];
    const int b = !y.Wide() ? y.narrow_[i] : y.wide_[i];
    if (a != b) return false;
  }
  return true;
}

namespace {

using Json = nlohmann::json;

// The file is read as a stream of events rather than into a document: a 10,000-level file
// then costs one pass and no tree, and every fault can name the level and glass it sits in.
class LevelFileReader {
 public:
  // The target is held by reference and must outlive the reader. It should start empty, because
  // fault messages number levels from its size.
  explicit LevelFileReader(LevelListCfg& target) : list(target) {}

  // The parser calls one of these per event; a false return stops the parse, with the message
  // already in error.
  bool null() { return Scalar("null"); }
  bool boolean(bool value) { return Boolean(value); }
  bool number_integer(Json::number_integer_t value) {
    const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    // A value outside int is passed on as 0 with fits false instead of being refused here, since
    // it may belong to a key that is skipped.
    return Integer(fits ? static_cast<int>(value) : 0, fits);
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    const bool fits = value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max());
    return Integer(fits ? static_cast<int>(value) : 0, fits);
  }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar("a fraction"); }
  bool string(Json::string_t&) { return Scalar("a string"); }
  bool binary(Json::binary_t&) { return Scalar("a binary value"); }

  bool start_object(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    if (skipDepth > 0) {
      return true;
    }
    Key k = Key::Other;
    // Keys arrive only inside an object, so depth is at least 1. A letter counts only in its own
    // kind of object: "c" directly in a level becomes Other and its value is skipped.
    const Context top = stack[depth - 1];
    if (name.size() == 1) {
      if (name[0] == 'a' && top == Context::Root) {
        k = Key::A;
      } else if (name[0] == 'b' && top == Context::Level) {
        k = Key::B;
      } else if (name[0] == 'c' && top == Context::Glass) {
        k = Key::C;
      }
    } else if (top == Context::Level && name == "par") {
      k = Key::Par;
    } else if (top == Context::Level && name == "parProven") {
      k = Key::ParProven;
    }
    if (k != Key::Other) {
      bool* const seenOf[] = {nullptr, &sawA, &sawB, &sawC, &sawPar, &sawParProven};
      bool& seen = *seenOf[static_cast<int>(k)];
      // Without this test a second "b" or "c" would add to the glasses or units already read,
      // since opening the array does not clear them.
      if (seen) {
        return Fail(Where(top) + "duplicate key \"" + name + "\"");
      }
      seen = true;
    }
    pendingKey = k;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error = std::string("not valid JSON: ") + ex.what();
    return false;
  }

  std::string error;

 private:
  enum class Context : std::uint8_t { Root, LevelArray, Level, GlassArray, Glass, UnitArray };
  // The order of the keys is that of `seenOf` in key().
  enum class Key : std::uint8_t { None, A, B, C, Par, ParProven, Other };

  // What the next value is, from where it stands; Skip for anything that is not read.
  enum class Slot : std::uint8_t {
    File,
    Levels,
    LevelItem,
    Glasses,
    GlassItem,
    Units,
    UnitItem,
    Par,
    ParProven,
    Skip
  };

  // Depends on pendingKey, so callers must ask for the slot before they reset the key.
  Slot NextSlot() const {
    if (depth == 0) {
      return Slot::File;
    }
    switch (stack[depth - 1]) {
      case Context::Root:
        return pendingKey == Key::A ? Slot::Levels : Slot::Skip;
      case Context::LevelArray:
        return Slot::LevelItem;
      case Context::Level:
        if (pendingKey == Key::Par) {
          return Slot::Par;
        }
        if (pendingKey == Key::ParProven) {
          return Slot::ParProven;
        }
        return pendingKey == Key::B ? Slot::Glasses : Slot::Skip;
      case Context::GlassArray:
        return Slot::GlassItem;
      case Context::Glass:
        return pendingKey == Key::C ? Slot::Units : Slot::Skip;
      case Context::UnitArray:
        return Slot::UnitItem;
    }
    return Slot::Skip;
  }

  // Inside a level: the levels before it are in the list, this one is being read.
  std::string LevelName() const { return "level " + std::to_string(list.a.size() + 1); }
  // A glass joins level.b when its object opens, so the one being read is the last, at size minus
  // one. WrongKind uses the plain size for an item that never became a glass.
  std::string GlassName() const { return LevelName() + ", glass " + std::to_string(level.b.size() - 1); }

  // The prefix of a fault found in an object of ours, empty at the top of the file.
  std::string Where(Context object) const {
    if (object == Context::Glass) {
      return GlassName() + ": ";
    }
    if (object == Context::Level) {
      return LevelName() + ": ";
    }
    return {};
  }

  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // A value of the wrong kind where one of ours is expected; `kind` says what it was,
  // with its article ("a string").
  bool WrongKind(Slot slot, const char* kind) {
    const std::string was = std::string(" (it is ") + kind + ")";
    switch (slot) {
      case Slot::File:
        return Fail("the file is not a JSON object" + was);
      case Slot::Levels:
        return Fail("\"a\" is not an array" + was);
      case Slot::LevelItem:
        return Fail("level " + std::to_string(list.a.size() + 1) + " is not an object" + was);
      case Slot::Glasses:
        return Fail(LevelName() + ": \"b\" is not an array" + was);
      case Slot::GlassItem:
        return Fail(LevelName() + ", glass " + std::to_string(level.b.size()) + " is not an object" + was);
      case Slot::Units:
        return Fail(GlassName() + ": \"c\" is not an array of integers" + was);
      case Slot::UnitItem:
        return Fail(GlassName() + ": \"c\" is not an array of integers (unit " +
                    std::to_string(level.b.back().c.size()) + " is " + kind + ")");
      case Slot::Par:
        return Fail(LevelName() + ": \"par\" is not a whole number of pours" + was);
      case Slot::ParProven:
        return Fail(LevelName() + ": \"parProven\" is not a boolean" + was);
      case Slot::Skip:
        break;
    }
    return true;
  }

  bool Scalar(const char* kind) {
    if (skipDepth > 0) {
      return true;
    }
    const Slot slot = NextSlot();
    pendingKey = Key::None;
    return slot == Slot::Skip ? true : WrongKind(slot, kind);
  }

  bool Integer(int value, bool fits) {
    if (skipDepth > 0) {
      return true;
    }
    const Slot slot = NextSlot();
    pendingKey = Key::None;
    if (slot == Slot::Skip) {
      return true;
    }
    if (slot == Slot::Par) {
      // The fits flag goes first, as value is then a mere 0. A real 0 is accepted and means no
      // par.
      if (!fits || value < 0) {
        return Fail(LevelName() + ": \"par\" is not a whole number of pours (it is " +
                    (fits ? std::to_string(value) : std::string("out of the integer range")) + ")");
      }
      level.par = value;
      return true;
    }
    if (slot != Slot::UnitItem) {
      return WrongKind(slot, "a number");
    }
    std::vector<int>& units = level.b.back().c;
    if (!fits) {
      return Fail(GlassName() + ": \"c\" is not an array of integers (unit " + std::to_string(units.size()) +
                  " is out of the integer range)");
    }
    // Tested before adding, so with 4 units held the fifth is refused. Negative values pass, as
    // only the int range is checked.
    if (static_cast<int>(units.size()) >= LEVEL_MAX_WATER_NUM) {
      return Fail(GlassName() + ": more than " + std::to_string(LEVEL_MAX_WATER_NUM) + " units");
    }
    units.push_back(value);
    return true;
  }

  bool Boolean(bool value) {
    if (skipDepth > 0) {
      return true;
    }
    const Slot slot = NextSlot();
    pendingKey = Key::None;
    if (slot == Slot::ParProven) {
      level.parProven = value;
      return true;
    }
    return slot == Slot::Skip ? true : WrongKind(slot, "a boolean");
  }

  // While skipping, skipDepth counts the open containers in place of the stack. For "x":{"y":[1]}
  // it goes 1, 2, 1, 0, and the events between are ignored.
  bool Open(bool isObject) {
    if (skipDepth > 0) {
      ++skipDepth;
      return true;
    }
    const Slot slot = NextSlot();
    pendingKey = Key::None;
    if (slot == Slot::Skip) {
      skipDepth = 1;
      return true;
    }
    const bool wantObject = slot == Slot::File || slot == Slot::LevelItem || slot == Slot::GlassItem;
    // An array where a unit, par or parProven is due would pass the first comparison, as
    // wantObject is false for them too, so the three are named.
    if (wantObject != isObject || slot == Slot::UnitItem || slot == Slot::Par || slot == Slot::ParProven) {
      return WrongKind(slot, isObject ? "an object" : "an array");
    }
    switch (slot) {
      case Slot::File:
        Push(Context::Root);
        break;
      case Slot::Levels:
        Push(Context::LevelArray);
        break;
      case Slot::LevelItem:
        // The same level object serves every level, so its contents and key flags start afresh
        // here.
        level = LevelInfoCfg{};
        sawB = false;
        sawPar = false;
        sawParProven = false;
        Push(Context::Level);
        break;
      case Slot::Glasses:
        Push(Context::GlassArray);
        break;
      case Slot::GlassItem: {
        std::vector<GlassInfoCfg>& glasses = level.b;
        if (static_cast<int>(glasses.size()) >= LEVEL_MAX_GLASS_NUM) {
          return Fail(LevelName() + ": more than " + std::to_string(LEVEL_MAX_GLASS_NUM) + " glasses");
        }
        glasses.emplace_back().c.reserve(LEVEL_MAX_WATER_NUM);
        sawC = false;
        Push(Context::Glass);
        break;
      }
      case Slot::Units:
        Push(Context::UnitArray);
        break;
      case Slot::UnitItem:
      case Slot::Par:
      case Slot::ParProven:
      case Slot::Skip:
        break;
    }
    return true;
  }

  bool Close() {
    if (skipDepth > 0) {
      --skipDepth;
      return true;
    }
    const Context closing = stack[--depth];
    pendingKey = Key::None;
    switch (closing) {
      case Context::Root:
        if (!sawA) {
          return Fail("\"a\" is missing");
        }
        if (list.a.empty()) {
          return Fail("\"a\" holds no levels");
        }
        break;
      case Context::Level:
        if (!sawB) {
          return Fail(LevelName() + ": \"b\" is missing");
        }
        if (level.b.empty()) {
          return Fail(LevelName() + ": \"b\" holds no glasses");
        }
        // Added only now, so "par" and "parProven" may stand before "b" or in either order.
        // SetPar, called by push_back, turns parProven back to true when par is 0.
        list.a.push_back(level);
        break;
      case Context::Glass:
        if (!sawC) {
          return Fail(GlassName() + ": \"c\" is missing");
        }
        break;
      case Context::LevelArray:
      case Context::GlassArray:
      case Context::UnitArray:
        break;
    }
    return true;
  }

  void Push(Context context) { stack[depth++] = context; }

  LevelListCfg& list;
  // The level being read; it joins the list once it is whole.
  LevelInfoCfg level;
  // Six is the deepest nesting: root, level array, level, glass array, glass, unit array. Nothing
  // may open inside a unit array and skipped containers are not pushed, so the stack cannot
  // overflow.
  Context stack[6] = {};
  int depth = 0;
  int skipDepth = 0;
  Key pendingKey = Key::None;
  bool sawA = false;
  bool sawB = false;
  bool sawC = false;
  bool sawPar = false;
  bool sawParProven = false;
};

void AppendInt(std::string& out, int value) {
  // The lowest 32-bit int takes 11 characters, so the conversion has room. It writes no
  // terminator, hence the append up to result.ptr.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

}  // namespace

bool ParseLevelListCfg(std::string_view text, LevelListCfg& out, std::string& error) {
  // The file as the level tool writes it takes the quick path; the reader below has the
  // last word on anything else.
  if (ScanPlainLevelFile(text, out)) {
    return true;
  }
  // Read into a list of its own, so a fault halfway leaves the caller's list untouched.
  LevelListCfg parsed;
  LevelFileReader reader(parsed);
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) {
    error = reader.error.empty() ? std::string("not valid JSON") : reader.error;
    return false;
  }
  out = std::move(parsed);
  return true;
}

namespace {

void AppendLevel(std::string& out, const LevelArray& levels, std::size_t level) {
  out += "{\"b\":[";
  for (std::size_t glass = 0; glass < levels.GlassCount(level); ++glass) {
    if (glass > 0) {
      out += ',';
    }
    out += "{\"c\":[";
    const LevelArray::UnitSpan units = levels.Units(level, glass);
    for (std::size_t unit = 0; unit < units.size(); ++unit) {
      if (unit > 0) {
        out += ',';
      }
      AppendInt(out, units[unit]);
    }
    out += "]}";
  }
  out += ']';
  // A par of 0 writes neither key. An unproven 12 gives "par":12,"parProven":false after the
  // glasses; in another order the quick scan would decline the text and leave it to the slower
  // reader.
  if (levels.Par(level) > 0) {
    out += ",\"par\":";
    AppendInt(out, levels.Par(level));
    if (!levels.ParProven(level)) {
      out += ",\"parProven\":false";
    }
  }
  out += '}';
}

std::string WriteLevels(const LevelListCfg& list, bool byLine) {
  // Breaks go only between tokens, where both ways of reading allow whitespace. The comma ends a
  // level's line, so each level's own text starts its line.
  const char* const breakLine = byLine ? "\n" : "";
  std::string out;
  // The 128 characters a level are an estimate that saves regrowth; longer levels still fit, as
  // the string grows.
  out.reserve(16 + list.a.size() * 128);
  out += "{\"a\":[";
  out += breakLine;
  for (std::size_t level = 0; level < list.a.size(); ++level) {
    if (level > 0) {
      out += ',';
      out += breakLine;
    }
    AppendLevel(out, list.a, level);
  }
  out += breakLine;
  out += "]}";
  out += breakLine;
  return out;
}

}  // namespace

std::string WriteLevelListCfg(const LevelListCfg& list) { return WriteLevels(list, false); }

std::string WriteLevelListCfgByLine(const LevelListCfg& list) { return WriteLevels(list, true); }
