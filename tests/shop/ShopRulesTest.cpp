/*
 * Checks the shop's plain rules as functions of their arguments, with no game or panel running.
 * The tables put values around the limits: ten minutes for the countdown texts, five minutes for
 * the stored wait and a maximum of characters for feedback.
 */
#include <gtest/gtest.h>

#include "shop/ShopRules.h"

namespace {

TEST(ShopRulesTest, CountdownsReadAsThePlayerSeesThem) {
  struct Case {
    int secondsLeft;
    const char* video;
    const char* ticket;
  };
  // The two formats differ in minutes below ten, which the ticket text pads to two digits; 65 is 1
  // * 60 + 5.
  const Case cases[] = {
      {0, "0:00", "00:00"},    {1, "0:01", "00:01"},    {59, "0:59", "00:59"},
      {65, "1:05", "01:05"},   {300, "5:00", "05:00"},  {599, "9:59", "09:59"},
      {600, "10:00", "10:00"}, {605, "10:05", "10:05"}, {2400, "40:00", "40:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShopRules::VideoCountdown(c.secondsLeft), c.video) << c.secondsLeft;
    EXPECT_EQ(ShopRules::TicketCountdown(c.secondsLeft), c.ticket) << c.secondsLeft;
  }
}

TEST(ShopRulesTest, PicturePathsPadIdsToThreeDigits) {
  // Id 0 stands for an empty slot and gets no digits at all.
  EXPECT_EQ(ShopRules::ItemPicturePath("UIpicture/eleItemPic", 0), "UIpicture/eleItemPic");
  EXPECT_EQ(ShopRules::ItemPicturePath("UIpicture/eleItemPic", 3), "UIpicture/eleItemPic003");
  EXPECT_EQ(ShopRules::ItemPicturePath("UIpicture/bgItemPic", 12), "UIpicture/bgItemPic012");
  EXPECT_EQ(ShopRules::ItemPicturePath("UIpicture/bgItemPic", 123), "UIpicture/bgItemPic123");
}

TEST(ShopRulesTest, SlotsShowOneThenPurchaseOrderThenEmpty) {
  EXPECT_EQ(ShopRules::SlotIds({}, 4), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(ShopRules::SlotIds({7, 2}, 4), (std::vector<int32_t>{1, 7, 2, 0}));
  // Candidates start at 2, as id 1 is owned without buying; with 2, 3 and 4 of four bought, none
  // are left.
  EXPECT_EQ(ShopRules::Candidates({7, 9}, 9), (std::vector<int32_t>{2, 3, 4, 5, 6, 8}));
  EXPECT_TRUE(ShopRules::Candidates({2, 3, 4}, 4).empty());
}

TEST(ShopRulesTest, WaitFurtherThanFiveMinutesAheadIsCutToFiveFromNow) {
  const int32_t now = 1'700'000'000;
  struct Case {
    int32_t stored;
    int32_t used;
    bool repaired;
  };
  // Exactly 300 seconds ahead is the longest wait a reward gives and is kept; one second more is
  // cut to now + 300 and reported through repaired.
  const Case cases[] = {
      {0, 0, false},                    // never watched
      {now - 10, now - 10, false},      // wait over
      {now + 300, now + 300, false},    // just rewarded
      {now + 301, now + 300, true},     // the clock went back one second
      {now + 86'400, now + 300, true},  // the clock went back a day
      {INT32_MAX, now + 300, true},
  };
  for (const Case& c : cases) {
    // The flag is an out parameter, so it starts at false for every row.
    bool repaired = false;
    EXPECT_EQ(ShopRules::BoundedWatchTime(c.stored, now, repaired), c.used) << c.stored;
    EXPECT_EQ(repaired, c.repaired) << c.stored;
  }
}

TEST(ShopRulesTest, FeedbackIsCutAtACharacterBoundary) {
  EXPECT_EQ(ShopRules::Utf8Prefix("hello", 500), "hello");
  EXPECT_EQ(ShopRules::Utf8Prefix("hello", 3), "hel");
  // "é" is two bytes, "猫" three, "🐱" four: a cut never splits one.
  EXPECT_EQ(ShopRules::Utf8Prefix("aé猫🐱b", 4), "aé猫🐱");
  EXPECT_EQ(ShopRules::Utf8Prefix("aé猫🐱b", 3), "aé猫");
  // A text whose last character is cut off in the middle loses that piece.
  EXPECT_EQ(ShopRules::Utf8Prefix(std::string("ab\xE7\x8C"), 10), "ab");
  std::string long_text;
  for (int i = 0; i < 600; ++i) long_text += "猫";
  const std::string cut = ShopRules::Utf8Prefix(long_text, ShopRules::kFeedbackMaxChars);
  // The limit counts characters, not bytes: 500 of the 600 remain, at three bytes each.
  EXPECT_EQ(cut.size(), 500u * 3u);
}

}  // namespace
