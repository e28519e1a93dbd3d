#pragma once

#include <string>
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
