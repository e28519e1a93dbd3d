#include <gtest/gtest.h>

#include "app/Common.h"
#include "puzzle/ElementCfg.h"

namespace {

TEST(TicketTable, FillsItselfOnFirstLookupAndOnlyOnce) {
  Common::isInitConfig = false;
  Common::goodInfoMap.clear();

  EXPECT_EQ(Common::getGoodInfo(GoodId::Ticket2).time, 1200);
  EXPECT_TRUE(Common::isInitConfig);
  Common::checkInitConfig();
  Common::getGoodInfo(GoodId::Ticket1);
  EXPECT_EQ(Common::goodInfoMap.size(), 4u);
}

TEST(TicketTable, RowsOfEveryTicket) {
  struct Row {
    GoodId id;
    int32_t time;
    int32_t coin;
  };
  const Row rows[] = {
      {GoodId::Ticket1, 600, 399},
      {GoodId::Ticket2, 1200, 796},
      {GoodId::Ticket3, 1800, 1188},
      {GoodId::Ticket4, 2400, 1566},
  };
  for (const Row& row : rows) {
    const GoodInfo info = Common::getGoodInfo(row.id);
    EXPECT_EQ(info.id, static_cast<int32_t>(row.id));
    EXPECT_EQ(info.time, row.time) << "ticket " << info.id;
    EXPECT_EQ(info.coin, row.coin) << "ticket " << info.id;
  }
}

// Ids that a server record can carry although no such ticket is sold.
TEST(TicketTable, UnknownIdHasNoRowAndCannotBeBoughtOrRun) {
  for (int id : {0, 5, -1, 1000}) {
    EXPECT_EQ(Common::findGoodInfo(id), nullptr) << id;
    const GoodInfo info = Common::getGoodInfo(static_cast<GoodId>(id));
    EXPECT_EQ(info.time, 0) << id;
    EXPECT_GT(info.coin, 1'000'000'000) << id;
  }
}

TEST(ElementPicturePath, PadsColoursBelowTen) {
  struct Case {
    std::string_view skin;
    int colour;
    const char* path;
  };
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
  EXPECT_EQ(ElementPicturePath(rows[6].name, 12), "UIpicture/Hedgehog_12");
}

}  // namespace
