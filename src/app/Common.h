#pragma once

#include <cstdint>
#include <map>
#include <string_view>

// No-ad tickets sold in the shop; the player record stores these values in buyIdList.
enum class GoodId : int32_t {
  Ticket1 = 1,
  Ticket2 = 2,
  Ticket3 = 3,
  Ticket4 = 4,
};

// One row of the ticket table: how long the ticket keeps ads away (seconds) and its price.
struct GoodInfo {
  int32_t id;
  int32_t time;
  int32_t coin;

  GoodInfo(int32_t goodId, int32_t seconds, int32_t price);
};

// Constants of the economy and the board; read-only after start except the ticket table,
// which fills itself on first use.
struct Common {
  // Testers' tools: the build's CUPFUL_DEBUG setting (off unless asked for), set at start by
  // the testers' binary cupful_debug. Tests change it to see both kinds of build in one run.
  static bool isDebug;
  static constexpr int maxWaterNum = 4;
  static constexpr int buyEleCoin = 1000;
  static constexpr int buyBgCoin = 1000;
  static constexpr int videoRewardCoin = 200;
  static constexpr int winAddCoin = 25;
  static constexpr int winVideoCoin = 250;
  static constexpr int costNumAddGlass = 50;
  static constexpr int costNumRefresh = 30;
  static constexpr int costNumBack = 10;
  // A hint after the level's free one.
  static constexpr int costNumHint = 20;
  static constexpr int guideTicketLevel = 8;

  static inline bool isInitConfig = false;
  static inline std::map<GoodId, GoodInfo> goodInfoMap;

  static constexpr int MAX_WATER_NUM() { return maxWaterNum; }

  // An id without a row (only a server record can carry one) answers a row that runs
  // for no time and can never be paid for, so nothing is given away; callers that must
  // tell the difference use findGoodInfo.
  static GoodInfo getGoodInfo(GoodId id);

  // nullptr when the ticket table has no row for the id.
  static const GoodInfo* findGoodInfo(int id);

  static void checkInitConfig();
};

// Texts shown to the player as tips or titles.
struct CommonStr {
  static constexpr std::string_view videoNotReady = "Video is not ready";
  static constexpr std::string_view watchToEnd = "Watch to the end to get the reward";
  static constexpr std::string_view alreadyAddGlass = "Already bought";
  static constexpr std::string_view levelNotOpen = "Please solve the previous level first";
  static constexpr std::string_view clickNextLevel = "More to come!";
  static constexpr std::string_view allAnimalOpen = "More to come!";
  static constexpr std::string_view allBgOpen = "More to come!";
  static constexpr std::string_view coinNotEnough = "Oops, not enough coins";
  static constexpr std::string_view shopTitle1 = "Pet";
  static constexpr std::string_view shopTitle2 = "Theme";
  static constexpr std::string_view shopTitle3 = "Ticket";
};
