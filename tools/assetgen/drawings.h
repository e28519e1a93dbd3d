#pragma once

// Each function appends the pictures of one family.

#include <vector>

#include "picture_set.h"

namespace cupful::assetgen {

void AddBoardPictures(std::vector<Picture>& out);       // glass, glass_front, mat, units, confetti, bubble
void AddBackgroundPictures(std::vector<Picture>& out);  // game_bg_01..09 and shop background cards
void AddUiPictures(std::vector<Picture>& out);          // HUD, panels, tabs, tutorial, chest, icons
void AddPanelPictures(std::vector<Picture>& out);       // level list rows, notice badges
void AddHudPictures(std::vector<Picture>& out);         // offer bubble, hint ring
void AddWinPictures(std::vector<Picture>& out);         // the last level's trophy
void AddShopPictures(std::vector<Picture>& out);  // shop slots, ticket card, banners, price tag, free coins

}  // namespace cupful::assetgen
