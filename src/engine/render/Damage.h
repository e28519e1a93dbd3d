#pragma once
#include <SDL_rect.h>

#include <array>
#include <span>
#include <string>

namespace eng {

// Set to 1 to draw the whole of every frame that changed, as --full-redraw does.
inline constexpr const char* FULL_REDRAW_ENV = "CUPFUL_FULL_REDRAW";

// Whether frames are drawn whole: the option when given, else the environment's value ("1",
// "true", "yes" or "on"; "0", "false", "no", "off" or empty for no). Another value is
// reported in `warning` and reads as no.
bool FullRedrawWanted(bool option, const char* envValue, std::string& warning);

// The parts of the screen a frame must draw again, as a few rectangles that never overlap
// (so no pixel is drawn twice and a region drawn on its own is drawn whole). Rectangles
// close to each other are merged into one: fewer, larger regions cost less than many
// small ones, each of which walks the frame's drawing calls. Fixed room: marking damage
// never allocates.
class Damage {
 public:
  static constexpr int kMaxRects = 8;

  // Nothing damaged on a screen of this size.
  void Reset(int width, int height);
  // The part of `r` on the screen becomes damaged; an empty rect changes nothing.
  void Add(const SDL_Rect& r);
  std::span<const SDL_Rect> Rects() const { return {rects_.data(), static_cast<size_t>(count_)}; }
  bool Empty() const { return count_ == 0; }
  // Pixels damaged; the rects never overlap, so none is counted twice.
  long long Area() const;
  // True when the part of `r` on the screen meets a damaged rect that does not hold it whole
  // (Add(r) makes it false).
  bool Cuts(const SDL_Rect& r) const;

 private:
  // Takes rect i out, merges it into whatever it overlaps (or sits close to) and puts it
  // back, until no two rects overlap.
  void Settle(SDL_Rect r);

  std::array<SDL_Rect, kMaxRects> rects_{};
  int count_ = 0;
  SDL_Rect screen_{};
};

// Whether two rects share a pixel, and a rect holding both; SDL's versions without the
// SDL_bool.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b);
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b);
bool Holds(const SDL_Rect& outer, const SDL_Rect& inner);

}  // namespace eng
