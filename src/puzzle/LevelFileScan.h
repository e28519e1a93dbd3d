#pragma once

#include <string_view>

#include "puzzle/LevelCfg.h"

// Reads the level file in the form the level tool writes it,
// {"a":[{"b":[{"c":[1,2]},...],"par":N},...]} ("par" and a following "parProven":false optional),
// with any whitespace between the tokens, in one pass without a JSON reader: a start with
// 10,000 levels then costs little more than one with the shipped set. Anything else (other
// keys, signs, fractions, colours past 255, a fault) answers false and leaves `out` as it was, so that the
// full reader takes the file and says what is wrong.
bool ScanPlainLevelFile(std::string_view text, LevelListCfg& out);
