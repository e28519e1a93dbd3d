#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BoardEnv.h"
#include "puzzle/BoardLayout.h"

namespace board_test {
namespace {

struct Row {
  float y;
  std::vector<float> xs;
};

struct LayoutCase {
  int num;
  std::vector<Row> rows;
};

std::vector<eng::Vec2> Flatten(const std::vector<Row>& rows) {
  std::vector<eng::Vec2> out;
  for (const Row& r : rows)
    for (float x : r.xs) out.push_back({x, r.y});
  return out;
}

void ExpectLayout(const std::vector<eng::Vec2>& got, const std::vector<eng::Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("glass " + std::to_string(i));
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
  }
}

// The phone table, row for row, glass i at entry i.
TEST(BoardLayoutTest, PhoneRowsFromTheTopEachFromTheLeft) {
  const std::vector<LayoutCase> cases = {
      {1, {{0, {0}}}},
      {3, {{0, {-160, 0, 160}}}},
      {4, {{0, {-240, -80, 80, 240}}}},
      {5, {{150, {-160, 0, 160}}, {-150, {-80, 80}}}},
      {7, {{150, {-240, -80, 80, 240}}, {-150, {-160, 0, 160}}}},
      {8, {{150, {-240, -80, 80, 240}}, {-150, {-240, -80, 80, 240}}}},
      {9, {{150, {-304, -152, 0, 152, 304}}, {-150, {-228, -76, 76, 228}}}},
      {10, {{150, {-304, -152, 0, 152, 304}}, {-150, {-304, -152, 0, 152, 304}}}},
      {11, {{260, {-240, -80, 80, 240}}, {-60, {-240, -80, 80, 240}}, {-380, {-160, 0, 160}}}},
      {13, {{260, {-304, -152, 0, 152, 304}}, {-60, {-304, -152, 0, 152, 304}}, {-380, {-152, 0, 152}}}},
      {15,
       {{260, {-304, -152, 0, 152, 304}},
        {-60, {-304, -152, 0, 152, 304}},
        {-380, {-304, -152, 0, 152, 304}}}},
      {16,
       {{260, {-304, -152, 0, 152, 304}},
        {-60, {-304, -152, 0, 152, 304}},
        {-380, {-304, -182.4f, -60.8f, 60.8f, 182.4f, 304}}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("num " + std::to_string(c.num));
    ExpectLayout(BoardLayout::GetPositionList(c.num, false, BoardLayout::kPhoneWidth), Flatten(c.rows));
  }
}

// A pad lays rows out on the board layer's own width and packs three rows closer.
TEST(BoardLayoutTest, PadUsesTheLayerWidthAndItsOwnRowHeights) {
  const float width = 1024;
  // 864 usable: five glasses at the default 160 fit without shrinking.
  ExpectLayout(BoardLayout::GetPositionList(10, true, width),
               Flatten({{150, {-320, -160, 0, 160, 320}}, {-150, {-320, -160, 0, 160, 320}}}));
  ExpectLayout(
      BoardLayout::GetPositionList(12, true, width),
      Flatten({{230, {-240, -80, 80, 240}}, {-50, {-240, -80, 80, 240}}, {-330, {-240, -80, 80, 240}}}));
  // A narrow pad shrinks its rows like a phone does: 400 usable for four glasses.
  ExpectLayout(BoardLayout::GetPositionList(8, true, 560),
               Flatten({{150, {-200, -66.667f, 66.667f, 200}}, {-150, {-200, -66.667f, 66.667f, 200}}}));
}

TEST(BoardLayoutTest, AddPosListShrinksTheSpacingOnlyWhenTheRowDoesNotFit) {
  struct Case {
    int num;
    float maxDis;
    float width;
    float spacing;
  };
  const Case cases[] = {
      {4, 0, 768, 160},                         // 480 wide fits in 608
      {5, 0, 768, 152},                         // 640 does not: 608 / 4
      {3, 152, 768, 152},                       // a later row keeps the first row's spacing
      {6, 152, 768, 121.6f}, {1, 0, 768, 160},  // one glass has no span to shrink
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + " glasses, maxDis " + std::to_string(c.maxDis));
    std::vector<eng::Vec2> row;
    EXPECT_NEAR(BoardLayout::AddPosList(row, c.num, 7, c.maxDis, c.width), c.spacing, 1e-3);
    ASSERT_EQ(row.size(), static_cast<size_t>(c.num));
    // Centred on x = 0 at the asked height.
    EXPECT_NEAR(row.front().x + row.back().x, 0, 1e-3);
    for (const eng::Vec2& p : row) EXPECT_EQ(p.y, 7);
  }
}

// The board grows on screens taller than the reference (a 450×1000 phone's layer is 768 ×
// 1706.7 units) as far as its widest row, its top row's lifted unit and its bottom row allow.
TEST(BoardLayoutTest, BoardScaleGrowsWithTheFreeHeight) {
  struct Case {
    int num;
    float height;
    float scale;
    const char* limit;
  };
  const float tall = 1000.0f * 768.0f / 450.0f;
  const Case cases[] = {
      {3, tall, 1.3719f, "the free height"},
      {4, tall, 1.2703f, "the row of four across the width"},
      {8, tall, 1.2703f, "the rows of four across the width"},
      {10, tall, 1.0444f, "the rows of five across the width"},
      {12, tall, 1.1988f, "the top row's lifted unit under the HUD"},
      {15, tall, 1.0444f, "the rows of five across the width"},
      {4, 1366.0f, 1.0f, "the reference screen"},
      {15, 1024.0f, 1.0f, "a lower screen: never shrunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + " glasses, " + c.limit);
    const auto posList = BoardLayout::GetPositionList(c.num, false, BoardLayout::kPhoneWidth);
    EXPECT_NEAR(BoardLayout::BoardScale(posList, BoardLayout::kPhoneWidth, c.height), c.scale, 1e-3);
  }
}

// On every board and height, a grown board keeps its glasses inside the layer's sides, its top
// row's lifted unit under the HUD's top row and its bottom row over the HUD's buttons.
TEST(BoardLayoutTest, AGrownBoardStaysClearOfTheSidesAndTheHud) {
  for (int num = 1; num <= 16; ++num) {
    for (float height : {1366.0f, 1500.0f, 1706.7f, 2000.0f, 2400.0f}) {
      SCOPED_TRACE(std::to_string(num) + " glasses, height " + std::to_string(height));
      const auto posList = BoardLayout::GetPositionList(num, false, BoardLayout::kPhoneWidth);
      const float s = BoardLayout::BoardScale(posList, BoardLayout::kPhoneWidth, height);
      EXPECT_GE(s, 1.0f);
      if (s == 1.0f) continue;
      for (const eng::Vec2& p : posList) {
        EXPECT_LE((std::abs(p.x) + BoardLayout::kGlassHalfWidth) * s,
                  BoardLayout::kPhoneWidth * 0.5f - BoardLayout::kEdgeRoom + 1e-3f);
        EXPECT_LE((p.y + BoardLayout::kLiftTop) * s, height * 0.5f - BoardLayout::kTopRoom + 1e-3f);
        EXPECT_GE(p.y * s, -(height * 0.5f - BoardLayout::kBottomRoom) - 1e-3f);
      }
    }
  }
}

// The glass scale by the number of glasses on the board, extra glass included.
class GlassScaleTest : public BoardEnv {};

TEST_F(GlassScaleTest, PhoneAndPadTables) {
  struct Case {
    bool pad;
    int allNum;
    float scale;
  };
  const Case cases[] = {
      {false, 8, 1.0f}, {false, 9, 0.95f}, {false, 16, 0.95f}, {true, 8, 1.0f},
      {true, 9, 0.98f}, {true, 10, 0.98f}, {true, 11, 0.9f},   {true, 12, 0.9f},
      {true, 13, 0.8f}, {true, 14, 0.8f},  {true, 15, 0.7f},   {true, 16, 0.7f},
  };
  Boot(kOnePourWin);
  Glass& glass = G(0);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.pad ? "pad, " : "phone, ") + std::to_string(c.allNum));
    ui->isPad = c.pad;
    glass.UpdateScale(c.allNum);
    EXPECT_FLOAT_EQ(glass.GetNode()->localScale.x, c.scale);
    EXPECT_FLOAT_EQ(glass.GetNode()->localScale.y, c.scale);
  }
}

}  // namespace
}  // namespace board_test
