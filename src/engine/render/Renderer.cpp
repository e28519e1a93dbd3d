#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Where a node's rect lands on screen: its centre, its size in pixels, the clockwise screen
// angle and whether it is mirrored. Rotation and scale come from the world matrix.
struct ScreenBox {
  SDL_FPoint centre;
  float w, h;
  double angle;
  bool mirrored;
  bool Upright() const { return !mirrored && std::fabs(angle) < 0.01; }
};

ScreenBox Place(const Scene& scene, const Rect& r, const Affine& m) {
  const float k = scene.Screen().canvasScale;
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  const float det = m.a * m.d - m.b * m.c;
  const float sy = sx > 0 ? std::fabs(det) / sx : 0.0f;
  const Vec2 c = scene.WorldToScreen(m.Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
  ScreenBox box;
  box.centre = {c.x, c.y};
  box.w = r.w * sx * k;
  box.h = r.h * sy * k;
  box.angle = -std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
  box.mirrored = det < 0;
  return box;
}

// Tint and fade; an opaque picture drawn unfaded needs no blending, which is much cheaper
// in software. True when the picture is copied over what is there, unblended.
bool PrepareTexture(SDL_Texture* handle, Color c, float a, bool opaque) {
  SDL_SetTextureColorMod(handle, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  const Uint8 alpha = ToByte(a);
  SDL_SetTextureAlphaMod(handle, alpha);
  const bool overwrite = opaque && alpha == 255;
  SDL_SetTextureBlendMode(handle, overwrite ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return overwrite;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::Draw(const Scene& scene) {
  drawCalls_ = 0;
  textures_.NextFrame();
  textures_.SetScreenDensity(scene.Screen().canvasScale);
  clearPending_ = true;
  DrawNode(scene, *scene.Root(), Affine{}, 1.0f);
  ClearIfPending();
}

void Renderer::ClearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawColor(renderer_, ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                         ToByte(clearColor.a));
  SDL_RenderClear(renderer_);
}

bool Renderer::CoversOutput(const SDL_Rect& dst) const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h || sx != 1.0f || sy != 1.0f ||
      SDL_RenderIsClipEnabled(renderer_))
    return false;
  return dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= w && dst.y + dst.h >= h;
}

void Renderer::DrawNode(const Scene& scene, const Node& node, const Affine& parentWorld, float parentAlpha) {
  if (!node.ActiveSelf()) return;
  const Affine world = parentWorld * node.LocalMatrix();
  const float alpha = parentAlpha * node.alpha;
  if (alpha > 0.0f) {
    if (const Image* image = node.GetComponent<Image>(); image && image->enabled)
      DrawImage(scene, *image, node, world, alpha);
    if (const Text* text = node.GetComponent<Text>(); text && text->enabled)
      DrawText(scene, *text, node, world, alpha);
  }
  // Children still draw under a faded-out parent only when they could show: alpha multiplies,
  // so nothing under a zero alpha is visible.
  if (alpha <= 0.0f) return;
  const RectMask* mask = node.GetComponent<RectMask>();
  if (!mask || !mask->enabled) {
    for (const auto& child : node.Children()) DrawNode(scene, *child, world, alpha);
    return;
  }
  // Children inside this node's screen bounds only, within any clip already set.
  const ScreenBox box = Place(scene, node.LocalRect(), world);
  SDL_Rect clip{static_cast<int>(std::lround(box.centre.x - box.w * 0.5f)),
                static_cast<int>(std::lround(box.centre.y - box.h * 0.5f)), static_cast<int>(std::lround(box.w)),
                static_cast<int>(std::lround(box.h))};
  const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_Rect outer{};
  if (hadClip) {
    SDL_RenderGetClipRect(renderer_, &outer);
    SDL_Rect both{};
    if (SDL_IntersectRect(&clip, &outer, &both) == SDL_TRUE) clip = both;
    else clip = {0, 0, 0, 0};
  }
  if (clip.w > 0 && clip.h > 0) {
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const auto& child : node.Children()) DrawNode(scene, *child, world, alpha);
  }
  SDL_RenderSetClipRect(renderer_, hadClip ? &outer : nullptr);
}

void Renderer::DrawImage(const Scene& scene, const Image& image, const Node& node, const Affine& world,
                         float alpha) {
  const Color c = image.color;
  const float a = c.a * alpha;
  if (a <= 0.0f) return;
  const Rect r = node.LocalRect();
  if (image.picture.empty()) {
    FillQuad(scene, r, world, {c.r, c.g, c.b, a});
    return;
  }
  Texture* tex = image.GetTexture();
  if (!tex || !tex->handle) return;
  const ScreenBox box = Place(scene, r, world);
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  ++drawCalls_;
  if (box.Upright()) {
    // Whole pixels, so a picture resized once is copied one to one.
    const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
    SDL_Texture* handle = textures_.ForSize(*tex, w, h);
    const bool overwrite = PrepareTexture(handle, c, a, tex->opaque);
    const SDL_Rect dst{static_cast<int>(std::lround(box.centre.x - box.w * 0.5f)),
                       static_cast<int>(std::lround(box.centre.y - box.h * 0.5f)), w, h};
    // An unblended backdrop over the whole screen writes every pixel the clear would: in
    // software the clear costs as much as the backdrop itself.
    const bool replacesClear = clearPending_ && overwrite && CoversOutput(dst);
    if (!replacesClear) ClearIfPending();
    if (SDL_RenderCopy(renderer_, handle, nullptr, &dst) == 0 && replacesClear) clearPending_ = false;
    return;
  }
  ClearIfPending();
  PrepareTexture(tex->handle, c, a, tex->opaque);
  const SDL_FRect dst{box.centre.x - box.w * 0.5f, box.centre.y - box.h * 0.5f, box.w, box.h};
  const SDL_FPoint pivot{box.w * 0.5f, box.h * 0.5f};
  SDL_RenderCopyExF(renderer_, tex->handle, nullptr, &dst, box.angle, &pivot,
                    box.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void Renderer::FillQuad(const Scene& scene, const Rect& r, const Affine& world, Color c) {
  ++drawCalls_;
  ClearIfPending();
  const ScreenBox box = Place(scene, r, world);
  if (box.Upright()) {
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    // An opaque fill overwrites: far cheaper than blending every pixel in software.
    SDL_SetRenderDrawBlendMode(renderer_, ToByte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect dst{box.centre.x - box.w * 0.5f, box.centre.y - box.h * 0.5f, box.w, box.h};
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  const SDL_Color col{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 s = scene.WorldToScreen(world.Apply(corners[i]));
    v[i] = SDL_Vertex{{s.x, s.y}, col, {0.0f, 0.0f}};
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

void Renderer::DrawText(const Scene& scene, const Text& text, const Node& node, const Affine& world,
                        float alpha) {
  const Color c = text.color;
  const float a = c.a * alpha;
  if (text.text.empty() || a <= 0.0f) return;
  const Rect r = node.LocalRect();
  const ScreenBox box = Place(scene, r, world);
  const float k = scene.Screen().canvasScale;
  const float scaleY = r.h > 0 ? box.h / (r.h * k) : std::sqrt(world.c * world.c + world.d * world.d);
  const int pixelSize = std::clamp(static_cast<int>(std::lround(text.size * k * scaleY)), 1, 400);
  const int wrapWidth = std::max(1, static_cast<int>(std::lround(box.w)));
  const int fontKind = text.WantsCjkFont() ? 1 : 0;
  const TextAlign align = text.Align();

  Text::Rendered& cache = text.rendered;
  if (!cache.texture || cache.text != text.text || cache.pixelSize != pixelSize || cache.wrapWidth != wrapWidth ||
      cache.fontKind != fontKind || cache.align != align) {
    cache.texture.reset();
    cache.text = text.text;
    cache.pixelSize = pixelSize;
    cache.wrapWidth = wrapWidth;
    cache.fontKind = fontKind;
    cache.align = align;
    if (TTF_Font* font = fonts_.Get(static_cast<FontKind>(fontKind), pixelSize)) {
      TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapWidth))) {
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s)) {
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
          cache.texture = textures_.Adopt(t, s->w, s->h);
        }
        SDL_FreeSurface(s);
      }
    }
    // Even a failed render is remembered, so a broken text costs nothing on later frames.
    if (!cache.texture) cache.texture = std::make_shared<Texture>();
  }
  const Texture* tex = cache.texture.get();
  if (!tex->handle) return;
  SDL_SetTextureColorMod(tex->handle, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(tex->handle, ToByte(a));
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  const float left = box.centre.x - box.w * 0.5f;
  float x = left + (box.w - tw) * 0.5f;
  if (align == TextAlign::Left) x = left;
  if (align == TextAlign::Right) x = left + box.w - tw;
  const SDL_FRect dst{x, box.centre.y - th * 0.5f, tw, th};
  ++drawCalls_;
  ClearIfPending();
  if (box.Upright()) {
    SDL_RenderCopyF(renderer_, tex->handle, nullptr, &dst);
    return;
  }
  // Turn about the rect's centre, as the picture would.
  const SDL_FPoint pivot{box.centre.x - dst.x, box.centre.y - dst.y};
  SDL_RenderCopyExF(renderer_, tex->handle, nullptr, &dst, box.angle, &pivot, SDL_FLIP_NONE);
}

bool Renderer::SavePng(const std::string& file, std::string& error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    error = std::string("cannot read the picture size: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("cannot make a picture: ") + SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
  if (ok && IMG_SavePNG(surface, file.c_str()) != 0) {
    ok = false;
    error = "cannot write " + file + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace eng
