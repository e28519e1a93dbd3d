#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

// One cup skin: the name is the stem of its twenty colour pictures.
struct ElementCfg {
  int id;
  std::string name;

  ElementCfg(int skinId, std::string skinName) : id(skinId), name(std::move(skinName)) {}
};

// Picture of one colour in a skin, e.g. "UIpicture/cat_03"; colours below 10 get a
// leading zero so every file name of a skin has the same width.
inline std::string ElementPicturePath(std::string_view skinName, int colour) {
  std::string path = "UIpicture/";
  path += skinName;
  path += '_';
  if (colour >= 0 && colour <= 9) {
    path += '0';
  }
  path += std::to_string(colour);
  return path;
}

// The cup skins in id order; GameManager enters them into elementCfgMap at start.
inline const std::array<ElementCfg, 8>& ElementCfgRows() {
  static const std::array<ElementCfg, 8> rows{
      ElementCfg(1, "cat"),      ElementCfg(2, "cattle"), ElementCfg(3, "dolphin"),
      ElementCfg(4, "panda"),    ElementCfg(5, "seals"),  ElementCfg(6, "hippopotamus"),
      ElementCfg(7, "Hedgehog"), ElementCfg(8, "rabbit"),
  };
  return rows;
}
