#pragma once

struct SDL_Surface;
struct SDL_Rect;

namespace eng {

// A picture's pixels where the software renderer keeps them: 32 bits a pixel, rows `pitch`
// bytes apart; ARGB8888 with straight alpha, or RGB888 for an opaque picture (its fourth
// byte 255 as well).
struct PixelRows {
  const void* data = nullptr;
  int pitch = 0;
  int w = 0;
  int h = 0;
};

// Pictures drawn one to one straight into the surface a software renderer draws into, with
// the very pixels SDL's software renderer would make: SDL blends a straight-alpha picture
// one pixel at a time, this blends four or eight at a time. Untinted, unfaded copies only;
// the rest is left to SDL.

// True when pictures can be drawn into `target` this way: a 32-bit surface with red, green
// and blue in the bytes of RGB888, and an SDL that blends a test pattern of every alpha onto
// it exactly as BlitBlend does (the first call checks; other SDL builds blend otherwise).
bool SurfaceBlitMatchesSdl(SDL_Surface* target);

// The picture with its top left at (x, y), inside `clip` (in the target's pixels) only.
// BlitBlend: a straight-alpha picture blended as SDL_BLENDMODE_BLEND blends it. BlitCopy: an
// opaque picture copied, as SDL copies it unblended but through the cache (SDL's copy
// streams past it, so the pictures blended next read the backdrop back from memory).
void BlitBlend(const PixelRows& picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip);
void BlitCopy(const PixelRows& picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip);

}  // namespace eng
