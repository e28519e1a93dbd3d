#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/Common.h"
#include "puzzle/ElementCfg.h"

namespace {

TEST(TicketTable, FillsItselfOnFirstLookupAndOnlyOnce) {
  // Earlier tests may have filled the table already; clearing flag and map together brings back
  // the state before the first lookup.
  Common::isInitConfig = false;
  Common::goodInfoMap.clear();

  EXPECT_EQ(Common::getGoodInfo(GoodId::Ticket2).time, 1200);
  EXPECT_TRUE(Common::isInitConfig);
  Common::checkInitConfig();
  Common::getGoodInfo(GoodId::Ticket1);
  // Another check and another lookup leave the four rows as they are.
  EXPECT_EQ(Common::goodInfoMap.size(), 4u);
}

// What the table promises a player, whatever the prices: each ticket on sale has its own
// row, keeps ads away for ten to forty minutes, and a longer ticket costs more coins but fewer
// per minute.
TEST(TicketTable, LongerTicketsCostMoreButLessPerMinute) {
  const GoodId tickets[] = {GoodId::Ticket1, GoodId::Ticket2, GoodId::Ticket3, GoodId::Ticket4};
  const GoodInfo* shorter = nullptr;
  for (GoodId id : tickets) {
    SCOPED_TRACE("ticket " + std::to_string(static_cast<int>(id)));
    const GoodInfo* info = Common::findGoodInfo(static_cast<int>(id));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, static_cast<int32_t>(id));
    EXPECT_EQ(Common::getGoodInfo(id).time, info->time);
    EXPECT_GE(info->time, 10 * 60);
    EXPECT_LE(info->time, 40 * 60);
    EXPECT_GT(info->coin, 0);
    if (shorter) {
      EXPECT_GT(info->time, shorter->time);
      EXPECT_GT(info->coin, shorter->coin);
      // coin / time below the shorter one's, without rounding.
      EXPECT_LT(int64_t{info->coin} * shorter->time, int64_t{shorter->coin} * info->time);
    }
    shorter = info;
  }
}

// Ids that a server record can carry although no such ticket is sold.
TEST(TicketTable, UnknownIdHasNoRowAndCannotBeBoughtOrRun) {
  for (int id : {0, 5, -1, 1000}) {
    EXPECT_EQ(Common::findGoodInfo(id), nullptr) << id;
    const GoodInfo info = Common::getGoodInfo(static_cast<GoodId>(id));
    EXPECT_EQ(info.time, 0) << id;
    // A time of 0 gives nothing to run, and a price above a billion keeps an unknown id out of a
    // player's reach.
    EXPECT_GT(info.coin, 1'000'000'000) << id;
  }
}

TEST(ElementPicturePath, PadsColoursBelowTen) {
  struct Case {
    std::string_view skin;
    int colour;
    const char* path;
  };
  // Padding is to two digits: 9 becomes 09, 10 stays.
  const Case cases[] = {
      {"cat", 3, "UIpicture/cat_03"},
      {"cat", 9, "UIpicture/cat_09"},
      {"cat", 10, "UIpicture/cat_10"},
      {"rabbit", 20, "UIpicture/rabbit_20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElementPicturePath(c.skin, c.colour), c.path);
  }
}

TEST(ElementCfgRows, EverySkinInIdOrderWithItsPictureStem) {
  const char* names[] = {"cat", "cattle", "dolphin", "panda", "seals", "hippopotamus", "Hedgehog", "rabbit"};
  const auto& rows = ElementCfgRows();
  ASSERT_EQ(rows.size(), std::size(names));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].name, names[i]) << "skin " << i + 1;
  }
  // Row 6 holds id 7, as ids start at 1. Its capital H goes into the path unchanged.
  EXPECT_EQ(ElementPicturePath(rows[6].name, 12), "UIpicture/Hedgehog_12");
}

}  // namespace
