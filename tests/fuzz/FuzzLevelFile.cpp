// The level file: any text either reads as levels the board can lay out, or is refused with
// a message; what was read writes back to a text that reads as the same levels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "puzzle/LevelCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LevelListCfg list;
  std::string error;
  if (!ParseLevelListCfg(text, list, error)) {
    FuzzCheck(!error.empty(), "a refused level file names its fault");
    FuzzCheck(list.a.empty(), "a refused level file leaves the list as it was");
    return 0;
  }
  FuzzCheck(!list.a.empty(), "a read level file has levels");
  for (const LevelInfoCfg& level : list.a) {
    FuzzCheck(!level.b.empty() && static_cast<int>(level.b.size()) <= LEVEL_MAX_GLASS_NUM,
              "glasses per level");
    for (const GlassInfoCfg& glass : level.b)
      FuzzCheck(static_cast<int>(glass.c.size()) <= LEVEL_MAX_WATER_NUM, "units per glass");
  }
  LevelListCfg again;
  FuzzCheck(ParseLevelListCfg(WriteLevelListCfg(list), again, error), "the written file reads back");
  FuzzCheck(again.a.size() == list.a.size(), "the written file keeps every level");
  for (size_t i = 0; i < list.a.size(); ++i) {
    FuzzCheck(again.a[i].b.size() == list.a[i].b.size(), "the written file keeps every glass");
    FuzzCheck(again.a.Par(i) == list.a.Par(i) && again.a.ParProven(i) == list.a.ParProven(i),
              "the written file keeps every par");
    for (size_t g = 0; g < list.a[i].b.size(); ++g)
      FuzzCheck(again.a[i].b[g].c == list.a[i].b[g].c, "the written file keeps every unit");
  }
  return 0;
}
