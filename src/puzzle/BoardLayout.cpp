/*
 * Places a level's glasses in one to three centred rows and works out how far the board may grow
 * on a tall layer. GetPositionList picks the rows and has AddPosList fill them from the top down,
 * handing the first row's spacing to the rows below. BoardScale then measures the finished
 * positions.
 */
#include "puzzle/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace BoardLayout {

float AddPosList(std::vector<eng::Vec2>& posList, int num, float posY, float maxDis, float width) {
  float d = maxDis > 0.0f ? maxDis : kDefaultSpacing;
  if (num <= 0) return d;
  const float usable = width - kSideRoom;
  float span = static_cast<float>(num - 1) * d;
  // A row too wide for the usable width is squeezed to fit it exactly; the reduced spacing is
  // returned for the next rows.
  if (span > usable && num > 1) {
    d = usable / static_cast<float>(num - 1);
    span = usable;
  }
  // The side room cancels out, leaving -span / 2: three glasses 100 apart stand at -100, 0 and
  // 100.
  const float x0 = (usable - span) * 0.5f - width * 0.5f + kSideRoom * 0.5f;
  for (int k = 0; k < num; ++k) posList.push_back({x0 + d * static_cast<float>(k), posY});
  return d;
}

std::vector<eng::Vec2> GetPositionList(int num, bool pad, float width) {
  std::vector<eng::Vec2> posList;
  posList.reserve(num > 0 ? static_cast<size_t>(num) : 0);
  if (num <= 4) {
    AddPosList(posList, num, 0.0f, 0.0f, width);
  } else if (num <= 10) {
    // The odd glass goes to the top row: 7 gives 4 above 3. The fuller row sets the spacing, so
    // the lower one always fits with it.
    const int bottom = num / 2;
    const float d = AddPosList(posList, num - bottom, 150.0f, 0.0f, width);
    AddPosList(posList, bottom, -150.0f, d, width);
  } else {
    const int perRow = num <= 12 ? 4 : 5;
    const float y0 = pad ? -50.0f : -60.0f;
    const float gap = pad ? 280.0f : 320.0f;
    const float d = AddPosList(posList, perRow, y0 + gap, 0.0f, width);
    AddPosList(posList, perRow, y0, d, width);
    // The last row takes what remains: 11 gives 4, 4, 3 and 13 gives 5, 5, 3. Above 15 it holds
    // more than five and may be squeezed closer than the others.
    AddPosList(posList, num - 2 * perRow, y0 - gap, d, width);
  }
  return posList;
}

float BoardScale(const std::vector<eng::Vec2>& posList, float layerWidth, float layerHeight) {
  if (layerHeight <= kReferenceHeight || posList.empty()) return 1.0f;
  const float byHeight = (layerHeight - kHudRoom) / (kReferenceHeight - kHudRoom);
  float widest = 0.0f, top = posList.front().y, bottom = posList.front().y;
  for (const eng::Vec2& p : posList) {
    widest = std::max(widest, std::abs(p.x));
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
  }
  float s = std::min(byHeight, (layerWidth * 0.5f - kEdgeRoom) / (widest + kGlassHalfWidth));
  const float half = layerHeight * 0.5f;
  // The vertical limits apply only to a row that reaches beyond the centre on that side, which
  // also keeps the divisor positive.
  if (top + kLiftTop > 0.0f) s = std::min(s, (half - kTopRoom) / (top + kLiftTop));
  if (bottom < 0.0f) s = std::min(s, (half - kBottomRoom) / -bottom);
  // The board is only ever enlarged: a limit below 1 still gives 1.
  return std::max(1.0f, s);
}

}  // namespace BoardLayout
