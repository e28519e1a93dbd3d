#include "engine/render/SurfaceBlit.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace eng {

namespace {

// SDL's blend of a straight-alpha pixel on x86-64 (BlitRGBtoRGBPixelAlphaMMX): nothing for
// alpha 0, the source as it is for 255, otherwise each byte (s·a >> 8) + (d·(255 − a) >> 8),
// the alpha byte with 255 in place of s·a's factor a.
std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t factor = shift == 24 ? 255 : a;
    const std::uint32_t v =
        ((((s >> shift) & 0xffu) * factor) >> 8) + ((((d >> shift) & 0xffu) * (255 - a)) >> 8);
    out |= v << shift;
  }
  return out;
}

#if defined(__SSE2__) && defined(__GNUC__)
#define CUPFUL_BLEND_AVX2 1
// Eight pixels of the row from `src` onto `dst`; `lanes` (all ones or zero per pixel) says
// which are read and written, so the row's last few need no other code.
__attribute__((target("avx2"))) inline void BlendEight(const std::uint32_t* src, std::uint32_t* dst,
                                                       __m256i lanes, bool whole) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src))
                          : _mm256_maskload_epi32(reinterpret_cast<const int*>(src), lanes);
  const __m256i a = _mm256_srli_epi32(s, 24);
  // Pixels not read are clear, so they keep what the target has.
  const __m256i clear = _mm256_cmpeq_epi32(a, zero);
  const __m256i opaque = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
  if (_mm256_movemask_epi8(clear) == -1) return;
  if (whole && _mm256_movemask_epi8(opaque) == -1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
    return;
  }
  const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst))
                          : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), lanes);
  // Each pixel's alpha in all four of its 16-bit lanes; unpacking and packing work within
  // each half of the register, so the pixels come back in their order.
  const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  const __m256i aLo = _mm256_unpacklo_epi32(a2, a2), aHi = _mm256_unpackhi_epi32(a2, a2);
  const __m256i byteMax = _mm256_set1_epi16(255);
  const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
  const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
  const __m256i lo =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sLo, _mm256_or_si256(aLo, alphaLane)), 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(dLo, _mm256_xor_si256(aLo, byteMax)), 8));
  const __m256i hi =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sHi, _mm256_or_si256(aHi, alphaLane)), 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(dHi, _mm256_xor_si256(aHi, byteMax)), 8));
  const __m256i mixed = _mm256_packus_epi16(lo, hi);
  const __m256i kept = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_and_si256(opaque, s));
  const __m256i out = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(clear, opaque), mixed), kept);
  if (whole)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
  else
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, out);
}

// The row eight pixels at a time where the processor has AVX2, as BlendRow does four.
__attribute__((target("avx2"))) void BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int n) {
  const __m256i all = _mm256_set1_epi32(-1);
  int i = 0;
  for (; i + 8 <= n; i += 8) BlendEight(src + i, dst + i, all, true);
  if (i == n) return;
  const __m256i lanes =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  BlendEight(src + i, dst + i, lanes, false);
}

// Read before main runs, so the processor is looked at first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
  int i = 0;
#if defined(CUPFUL_BLEND_AVX2)
  if (kHasAvx2) {
    BlendRowAvx2(src, dst, n);
    return;
  }
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  const __m128i byteMax = _mm_set1_epi16(255);
  // The alpha byte's factor is 255, in the fourth 16-bit lane of each pixel.
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    const __m128i opaque = _mm_cmpeq_epi32(a, full);
    // Runs of clear or opaque pixels, the most of most pictures, skip the arithmetic.
    if (_mm_movemask_epi8(clear) == 0xffff) continue;
    if (_mm_movemask_epi8(opaque) == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Each pixel's alpha in all four of its 16-bit lanes.
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
    const auto mix = [&](__m128i sv, __m128i dv, __m128i av) {
      const __m128i sp = _mm_srli_epi16(_mm_mullo_epi16(sv, _mm_or_si128(av, alphaLane)), 8);
      const __m128i dp = _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_xor_si128(av, byteMax)), 8);
      return _mm_add_epi16(sp, dp);
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLo);
    const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHi);
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i kept = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s));
    const __m128i out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), mixed), kept);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

// The part of the picture at (x, y) that lands inside the clip and the target.
bool Visible(const PixelRows& p, const SDL_Surface* target, int x, int y, const SDL_Rect& clip,
             SDL_Rect& out) {
  const SDL_Rect picture{x, y, p.w, p.h};
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect inside{};
  return SDL_IntersectRect(&clip, &bounds, &inside) == SDL_TRUE &&
         SDL_IntersectRect(&picture, &inside, &out) == SDL_TRUE;
}

bool TargetFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Blends a pattern holding every alpha over colours from 0 to 255 both ways, SDL's way and
// this file's, clipped on every side, and compares every byte.
bool BlendsLikeSdl(Uint32 format) {
  // Rows of 259 pixels: whole groups of four and eight and a few more.
  constexpr int kW = 256 + 6, kH = 6;
  SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
  SurfacePtr bySdl(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
  SurfacePtr byUs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
  if (!src || !bySdl || !byUs) return false;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < kH; ++y) {
    auto* s = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(src->pixels) + y * src->pitch);
    auto* d = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(bySdl->pixels) + y * bySdl->pitch);
    for (int x = 0; x < kW; ++x) {
      // Row 0 holds the extremes of each byte; the other rows, any bytes.
      const std::uint32_t colour = y == 0 ? ((x & 1) ? 0x00ffffffu : 0u) : (next() >> 8);
      s[x] = (static_cast<std::uint32_t>(x % 256) << 24) | (colour & 0xffffffu);
      d[x] = y == 1 ? ((x & 2) ? 0xffffffffu : 0u) : next();
    }
  }
  std::memcpy(byUs->pixels, bySdl->pixels, static_cast<size_t>(bySdl->pitch) * kH);
  SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect from{1, 1, kW - 3, kH - 2};
  SDL_Rect to{1, 1, kW - 3, kH - 2};
  if (SDL_BlitSurface(src.get(), &from, bySdl.get(), &to) != 0) return false;
  const PixelRows rows{src->pixels, src->pitch, src->w, src->h};
  BlitBlend(rows, byUs.get(), 0, 0, SDL_Rect{1, 1, kW - 3, kH - 2});
  return std::memcmp(byUs->pixels, bySdl->pixels, static_cast<size_t>(bySdl->pitch) * kH) == 0;
}

}  // namespace

bool SurfaceBlitMatchesSdl(SDL_Surface* target) {
  if (!target || !target->format || !TargetFormat(target->format->format) || SDL_MUSTLOCK(target))
    return false;
  // Checked once for each of the two formats.
  static const bool rgb = BlendsLikeSdl(SDL_PIXELFORMAT_RGB888);
  static const bool argb = BlendsLikeSdl(SDL_PIXELFORMAT_ARGB8888);
  return target->format->format == SDL_PIXELFORMAT_RGB888 ? rgb : argb;
}

void BlitBlend(const PixelRows& picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  SDL_Rect r{};
  if (!picture.data || !Visible(picture, target, x, y, clip, r)) return;
  for (int row = 0; row < r.h; ++row) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(picture.data) +
                                                           (r.y - y + row) * picture.pitch) +
                    (r.x - x);
    auto* d =
        reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) + (r.y + row) * target->pitch) +
        r.x;
    BlendRow(s, d, r.w);
  }
}

void BlitCopy(const PixelRows& picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  SDL_Rect r{};
  if (!picture.data || !Visible(picture, target, x, y, clip, r)) return;
  for (int row = 0; row < r.h; ++row)
    std::memcpy(static_cast<Uint8*>(target->pixels) + (r.y + row) * target->pitch + r.x * 4,
                static_cast<const Uint8*>(picture.data) + (r.y - y + row) * picture.pitch + (r.x - x) * 4,
                static_cast<size_t>(r.w) * 4);
}

}  // namespace eng
