#include "engine/render/Damage.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {

long long AreaOf(const SDL_Rect& r) { return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0; }

// Two rects are merged when the one holding both covers little more than they do: the
// pixels drawn in vain cost less than a second walk of the frame's calls.
constexpr long long kMergeSlack = 48 * 48;

bool WorthMerging(const SDL_Rect& a, const SDL_Rect& b) {
  return Overlap(a, b) || AreaOf(Union(a, b)) <= AreaOf(a) + AreaOf(b) + kMergeSlack;
}

}  // namespace

bool FullRedrawWanted(bool option, const char* envValue, std::string& warning) {
  if (option || envValue == nullptr) return option;
  std::string v(envValue);
  for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (!(v.empty() || v == "0" || v == "false" || v == "no" || v == "off"))
    warning = std::string(FULL_REDRAW_ENV) + ": unknown value '" + envValue +
              "' (expected 1 or 0), drawing only what changed";
  return false;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

void Damage::Reset(int width, int height) {
  count_ = 0;
  screen_ = {0, 0, width, height};
}

void Damage::Add(const SDL_Rect& r) {
  const SDL_Rect on = Intersection(r, screen_);
  if (on.w <= 0 || on.h <= 0) return;
  for (int i = 0; i < count_; ++i)
    if (Holds(rects_[i], on)) return;
  Settle(on);
}

void Damage::Settle(SDL_Rect r) {
  // Whatever r merges with comes out and r grows, until r meets nothing worth merging.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < count_; ++i) {
      if (!WorthMerging(r, rects_[i])) continue;
      r = Union(r, rects_[i]);
      rects_[i] = rects_[--count_];
      merged = true;
      break;
    }
  }
  if (count_ < kMaxRects) {
    rects_[count_++] = r;
    return;
  }
  // Full: r joins the rect that grows least for it, which may then meet others.
  int best = 0;
  long long bestGrowth = -1;
  for (int i = 0; i < count_; ++i) {
    const long long growth = AreaOf(Union(r, rects_[i])) - AreaOf(rects_[i]);
    if (bestGrowth < 0 || growth < bestGrowth) {
      best = i;
      bestGrowth = growth;
    }
  }
  const SDL_Rect joined = Union(r, rects_[best]);
  rects_[best] = rects_[--count_];
  Settle(joined);
}

long long Damage::Area() const {
  long long area = 0;
  for (int i = 0; i < count_; ++i) area += AreaOf(rects_[i]);
  return area;
}

bool Damage::Cuts(const SDL_Rect& r) const {
  // Off the screen nothing is drawn: only the part on it can be held.
  const SDL_Rect on = Intersection(r, screen_);
  for (int i = 0; i < count_; ++i)
    if (Overlap(rects_[i], on) && !Holds(rects_[i], on)) return true;
  return false;
}

}  // namespace eng
