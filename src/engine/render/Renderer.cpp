#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Damage.h"
#include "engine/render/SurfaceBlit.h"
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

// A node's world matrix, its rect in its own coordinates and its alpha, from its parent's.
struct NodePlace {
  Affine world;
  Rect rect;
  float alpha;
};
NodePlace PlaceNode(const Node& node, const Affine& parentWorld, const Rect& parentRect, float parentAlpha) {
  const Vec2 size = node.RectSize({parentRect.w, parentRect.h});
  return {parentWorld * node.LocalMatrix(parentRect),
          {-node.pivot.x * size.x, -node.pivot.y * size.y, size.x, size.y},
          parentAlpha * node.alpha};
}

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

// One drawing call. Tint, fade and blending are set when it runs: pictures are shared by
// calls that tint them differently.
struct Call {
  enum class Kind : unsigned char { Copy, CopyF, CopyTurned, Fill, FillQuad, Clip };
  Kind kind = Kind::Copy;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Color colour{255, 255, 255, 255};
  SDL_Texture* texture = nullptr;
  SDL_Rect rect{};    // Copy: whole pixels
  SDL_FRect frect{};  // CopyF, CopyTurned, Fill
  double angle = 0.0;
  SDL_FPoint pivot{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_FPoint corners[4]{};  // FillQuad
  bool clipOn = false;      // Clip: to rect, or none
  // Copy: the texture's pixels, when they can be blended straight into the target. Not
  // compared: they follow from the texture.
  PixelRows rows;
  // The picture drawn, held while the call is kept: a texture freed and another made at its
  // address would otherwise read as the same picture (a text changed to one of the same size).
  std::shared_ptr<const Texture> picture;
  // What drew the call (its Image or Text), to pair it with the same drawing of the last
  // frame. Not compared: the same picture at the same place is the same pixels.
  const void* owner = nullptr;
  // The clip the call draws under (a mask's rect in screen pixels), or none.
  bool clipped = false;
  SDL_Rect clip{};
  // SDL stretches the picture (its size is not the drawn size). A clip that cuts a stretched
  // picture changes how SDL samples it, so a region drawn again must hold it whole.
  bool stretched = false;

  bool operator==(const Call& o) const {
    if (kind != o.kind || blend != o.blend || colour.r != o.colour.r || colour.g != o.colour.g ||
        colour.b != o.colour.b || colour.a != o.colour.a || texture != o.texture || picture != o.picture ||
        clipped != o.clipped || stretched != o.stretched)
      return false;
    if (clipped && (clip.x != o.clip.x || clip.y != o.clip.y || clip.w != o.clip.w || clip.h != o.clip.h))
      return false;
    const auto same = [](const SDL_FRect& x, const SDL_FRect& y) {
      return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
    };
    switch (kind) {
      case Kind::Copy:
        return rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h;
      case Kind::CopyF:
      case Kind::Fill:
        return same(frect, o.frect);
      case Kind::CopyTurned:
        return same(frect, o.frect) && angle == o.angle && pivot.x == o.pivot.x && pivot.y == o.pivot.y &&
               flip == o.flip;
      case Kind::Clip:
        return clipOn == o.clipOn && rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
               rect.h == o.rect.h;
      case Kind::FillQuad:
        for (int i = 0; i < 4; ++i)
          if (corners[i].x != o.corners[i].x || corners[i].y != o.corners[i].y) return false;
        return true;
    }
    return false;
  }
};

SDL_Color ToColour(Color c, float a) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(a)}; }

// The whole pixels around a box of screen coordinates, `margin` more on every side.
SDL_Rect Around(float x0, float y0, float x1, float y1, int margin) {
  const int l = static_cast<int>(std::floor(x0)) - margin, t = static_cast<int>(std::floor(y0)) - margin;
  const int r = static_cast<int>(std::ceil(x1)) + margin, b = static_cast<int>(std::ceil(y1)) + margin;
  return {l, t, r - l, b - t};
}

// Every pixel the call can touch, within its clip. Generous by a pixel or two where SDL
// rounds (float rects, turned pictures): a region drawn in vain costs little, a pixel
// missed leaves a trail.
SDL_Rect Bounds(const Call& c) {
  SDL_Rect b{};
  switch (c.kind) {
    case Call::Kind::Copy:
      b = c.rect;
      break;
    case Call::Kind::CopyF:
    case Call::Kind::Fill:
      b = Around(c.frect.x, c.frect.y, c.frect.x + c.frect.w, c.frect.y + c.frect.h, 1);
      break;
    case Call::Kind::CopyTurned: {
      // The rect turned about its pivot (a flip leaves the bounds as they are).
      const double rad = c.angle * 3.14159265358979 / 180.0;
      const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
      const float px = c.frect.x + c.pivot.x, py = c.frect.y + c.pivot.y;
      float x0 = px, y0 = py, x1 = px, y1 = py;
      const float xs[2] = {c.frect.x - px, c.frect.x + c.frect.w - px};
      const float ys[2] = {c.frect.y - py, c.frect.y + c.frect.h - py};
      for (float dx : xs)
        for (float dy : ys) {
          const float x = px + dx * cs - dy * sn, y = py + dx * sn + dy * cs;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      b = Around(x0, y0, x1, y1, 2);
      break;
    }
    case Call::Kind::FillQuad: {
      float x0 = c.corners[0].x, y0 = c.corners[0].y, x1 = x0, y1 = y0;
      for (const SDL_FPoint& p : c.corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      b = Around(x0, y0, x1, y1, 1);
      break;
    }
    case Call::Kind::Clip:
      return {0, 0, 0, 0};
  }
  return c.clipped ? Intersection(b, c.clip) : b;
}

}  // namespace

// The frame being written down and the last one drawn. Both keep their room, so an idle
// frame allocates nothing.
struct Renderer::Calls {
  std::vector<Call> now, drawn;
  // The clip of the calls being written down (a mask's rect in screen pixels).
  bool clipOn = false;
  SDL_Rect clip{};
  // What the drawn frame was drawn on: another size or clear colour draws everything.
  int drawnW = 0, drawnH = 0;
  SDL_Color drawnClear{};
  // The last frame's calls by what drew them, for pairing (kept sorted by owner).
  std::vector<std::pair<const void*, int>> drawnByOwner;
  std::vector<char> paired;
  // The screen bounds of each of this frame's calls.
  std::vector<SDL_Rect> bounds;
  Damage damage;

  void Push(const Call& call) {
    now.push_back(call);
    now.back().clipped = clipOn;
    now.back().clip = clip;
  }
};

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      target_(target && SurfaceBlitMatchesSdl(target) ? target : nullptr),
      textures_(renderer),
      calls_(std::make_unique<Calls>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // SDL's software renderer on a window draws into the window's surface: pictures can be
  // blended straight into that too.
  if (!target_ && software_) window_ = SDL_RenderGetWindow(renderer_);
  textures_.KeepPixelRows(target_ != nullptr || window_ != nullptr);
  calls_->now.reserve(256);
  calls_->drawn.reserve(256);
  calls_->drawnByOwner.reserve(256);
  calls_->paired.reserve(256);
  calls_->bounds.reserve(256);
}

Renderer::~Renderer() = default;

void Renderer::Record(const Scene& scene) {
  drawCalls_ = 0;
  textures_.NextFrame();
  textures_.SetScreenDensity(scene.Screen().canvasScale);
  // The first frame may wait for pictures the start's worker is still decoding: its texts
  // are made first, meanwhile.
  if (!recorded_) RenderTexts(scene, *scene.Root(), Affine{}, Rect{}, 1.0f);
  recorded_ = true;
  calls_->now.clear();
  calls_->clipOn = false;
  DrawNode(scene, *scene.Root(), Affine{}, Rect{}, 1.0f);
}

void Renderer::Draw(const Scene& scene) {
  Record(scene);
  Submit(false);
}

bool Renderer::DrawIfChanged(const Scene& scene) {
  Record(scene);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const SDL_Color clear = ToColour(clearColor, clearColor.a);
  const SDL_Color was = calls_->drawnClear;
  const bool sameCanvas = w == calls_->drawnW && h == calls_->drawnH && clear.r == was.r &&
                          clear.g == was.g && clear.b == was.b && clear.a == was.a;
  if (!invalid_ && sameCanvas && calls_->now == calls_->drawn) return false;
  Submit(!invalid_ && sameCanvas && DrawsChangesOnly() && FindDamage(w, h));
  return true;
}

void Renderer::Redraw() { Paint(true, nullptr); }

bool Renderer::FindDamage(int w, int h) {
  Calls& k = *calls_;
  const std::vector<Call>& now = k.now;
  const std::vector<Call>& drawn = k.drawn;
  k.damage.Reset(w, h);
  k.drawnByOwner.clear();
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i].kind != Call::Kind::Clip) k.drawnByOwner.emplace_back(drawn[i].owner, static_cast<int>(i));
  std::sort(k.drawnByOwner.begin(), k.drawnByOwner.end());
  k.paired.assign(drawn.size(), 0);
  k.bounds.resize(now.size());
  // A call of this frame is paired with the last frame's call of the same owner when the
  // pairs keep their order: the pairs that draw alike are then drawn in the same order in
  // both frames, so a pixel that no other call touches is the same in both. Every other
  // call damages where it draws, and so does each unpaired call of the last frame.
  int last = -1;
  for (size_t j = 0; j < now.size(); ++j) {
    const Call& c = now[j];
    k.bounds[j] = Bounds(c);
    if (c.kind == Call::Kind::Clip) continue;
    const auto it = std::lower_bound(k.drawnByOwner.begin(), k.drawnByOwner.end(),
                                     std::pair<const void*, int>{c.owner, -1});
    const int i = it != k.drawnByOwner.end() && it->first == c.owner ? it->second : -1;
    if (i > last) {
      last = i;
      k.paired[static_cast<size_t>(i)] = 1;
      if (drawn[static_cast<size_t>(i)] == c) continue;
      k.damage.Add(Bounds(drawn[static_cast<size_t>(i)]));
    }
    k.damage.Add(k.bounds[j]);
  }
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i].kind != Call::Kind::Clip && !k.paired[i]) k.damage.Add(Bounds(drawn[i]));
  // A stretched picture that a region cuts is drawn whole: the region grows to hold it,
  // which may cut others.
  const long long half = static_cast<long long>(w) * h / 2;
  bool grew = true;
  // Each pass makes a region hold what it cut; a few passes settle any real frame.
  for (int pass = 0; grew && pass < 16 && k.damage.Area() <= half; ++pass) {
    grew = false;
    for (size_t j = 0; j < now.size(); ++j)
      if (now[j].stretched && k.damage.Cuts(k.bounds[j])) {
        k.damage.Add(k.bounds[j]);
        grew = true;
      }
  }
  // Past half the screen one pass over everything costs less than the regions.
  return !grew && k.damage.Area() <= half;
}

void Renderer::Submit(bool onlyDamage) {
  invalid_ = false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  drewRegions_ = onlyDamage;
  if (onlyDamage) {
    drawnPixels_ = calls_->damage.Area();
    for (const SDL_Rect& region : calls_->damage.Rects()) Paint(false, &region);
  } else {
    drawnPixels_ = static_cast<long long>(w) * h;
    Paint(false, nullptr);
  }
  // The pictures the calls name belong to this frame now.
  calls_->drawn.swap(calls_->now);
  calls_->drawnW = w;
  calls_->drawnH = h;
  calls_->drawnClear = ToColour(clearColor, clearColor.a);
}

void Renderer::Paint(bool lastFrame, const SDL_Rect* region) {
  const std::vector<Call>& calls = lastFrame ? calls_->drawn : calls_->now;
  SDL_RenderSetClipRect(renderer_, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // An unblended backdrop over the whole screen writes every pixel the clear would: in
  // software the clear costs as much as the backdrop itself.
  const bool backdrop = !calls.empty() && calls[0].kind == Call::Kind::Copy &&
                        calls[0].blend == SDL_BLENDMODE_NONE && CoversOutput(calls[0].rect);
  const SDL_Rect whole{0, 0, w, h};
  const SDL_Rect area = region ? *region : whole;
  if (region) SDL_RenderSetClipRect(renderer_, region);
  if (!backdrop) {
    SDL_SetRenderDrawColor(renderer_, ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                           ToByte(clearColor.a));
    if (region) {
      // A clear ignores the clip; an unblended fill writes the same bytes within it.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, region);
    } else {
      SDL_RenderClear(renderer_);
    }
  }
  // Untinted, unfaded pictures drawn one to one go straight into the target; whatever SDL
  // has queued before one is drawn first, so the order stays.
  SDL_Surface* target = Target();
  const bool straight = target && DrawsStraightInto(*target);
  bool queued = true;
  SDL_Rect clip = area;
  for (const Call& c : calls) {
    if (c.kind == Call::Kind::Clip) {
      clip = c.clipOn ? Intersection(c.rect, area) : area;
      if (region)
        SDL_RenderSetClipRect(renderer_, &clip);
      else
        SDL_RenderSetClipRect(renderer_, c.clipOn ? &c.rect : nullptr);
      continue;
    }
    // Each call is drawn whole under the clip, never cut to the region, so every pixel it
    // draws comes out as the full frame has it.
    if (region && (clip.w <= 0 || !Overlap(Bounds(c), clip))) continue;
    if (straight && c.kind == Call::Kind::Copy && c.rows.data &&
        (c.blend == SDL_BLENDMODE_BLEND || c.blend == SDL_BLENDMODE_NONE) && c.colour.r == 255 &&
        c.colour.g == 255 && c.colour.b == 255 && c.colour.a == 255 && c.rect.w == c.rows.w &&
        c.rect.h == c.rows.h) {
      if (queued) SDL_RenderFlush(renderer_);
      queued = false;
      // Unblended means opaque (see DrawImage).
      if (c.blend == SDL_BLENDMODE_NONE)
        BlitCopy(c.rows, target, c.rect.x, c.rect.y, clip);
      else
        BlitBlend(c.rows, target, c.rect.x, c.rect.y, clip);
      continue;
    }
    queued = true;
    if (c.kind == Call::Kind::Fill || c.kind == Call::Kind::FillQuad) {
      SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
      SDL_SetRenderDrawBlendMode(renderer_, c.blend);
      if (c.kind == Call::Kind::Fill) {
        SDL_RenderFillRectF(renderer_, &c.frect);
        continue;
      }
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{c.corners[i], c.colour, {0.0f, 0.0f}};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.texture, c.colour.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    switch (c.kind) {
      case Call::Kind::Copy:
        SDL_RenderCopy(renderer_, c.texture, nullptr, &c.rect);
        break;
      case Call::Kind::CopyF:
        SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.frect);
        break;
      default:
        SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.frect, c.angle, &c.pivot, c.flip);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::Present() {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  // SDL's software renderer draws into the window's surface, which keeps its pixels: only
  // the regions drawn need to reach the screen.
  if (window && drewRegions_ && software_) {
    SDL_RenderFlush(renderer_);
    const auto rects = calls_->damage.Rects();
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    return;
  }
  SDL_RenderPresent(renderer_);
}

SDL_Surface* Renderer::Target() const {
  if (target_ || !window_) return target_;
  // Asked each frame: a resized window has a new surface.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface && SurfaceBlitMatchesSdl(surface) ? surface : nullptr;
}

bool Renderer::DrawsStraightInto(const SDL_Surface& target) const {
  int w = 0, h = 0;
  if (SDL_GetRenderTarget(renderer_) != nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 ||
      w != target.w || h != target.h)
    return false;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  return viewport.x == 0 && viewport.y == 0 && viewport.w == w && viewport.h == h && sx == 1.0f && sy == 1.0f;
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

// Down the tree with the parent's world matrix and rect, so no node looks up to the root.
void Renderer::DrawNode(const Scene& scene, const Node& node, const Affine& parentWorld,
                        const Rect& parentRect, float parentAlpha) {
  if (!node.ActiveSelf()) return;
  const auto [world, rect, alpha] = PlaceNode(node, parentWorld, parentRect, parentAlpha);
  if (alpha > 0.0f) {
    if (const Image* image = node.GetComponent<Image>(); image && image->enabled)
      DrawImage(scene, *image, rect, world, alpha);
    if (const Text* text = node.GetComponent<Text>(); text && text->enabled)
      DrawText(scene, *text, rect, world, alpha);
  }
  // Children still draw under a faded-out parent only when they could show: alpha multiplies,
  // so nothing under a zero alpha is visible.
  if (alpha <= 0.0f) return;
  const RectMask* mask = node.GetComponent<RectMask>();
  if (!mask || !mask->enabled) {
    for (const auto& child : node.Children()) DrawNode(scene, *child, world, rect, alpha);
    return;
  }
  // Children inside this node's screen bounds only, within any clip already set.
  const ScreenBox box = Place(scene, rect, world);
  SDL_Rect clip{static_cast<int>(std::lround(box.centre.x - box.w * 0.5f)),
                static_cast<int>(std::lround(box.centre.y - box.h * 0.5f)),
                static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h))};
  const bool hadClip = calls_->clipOn;
  const SDL_Rect outer = calls_->clip;
  if (hadClip) {
    SDL_Rect both{};
    if (SDL_IntersectRect(&clip, &outer, &both) == SDL_TRUE)
      clip = both;
    else
      clip = {0, 0, 0, 0};
  }
  if (clip.w > 0 && clip.h > 0) {
    SetClip(true, clip);
    for (const auto& child : node.Children()) DrawNode(scene, *child, world, rect, alpha);
  }
  SetClip(hadClip, outer);
}

void Renderer::SetClip(bool on, const SDL_Rect& rect) {
  calls_->clipOn = on;
  calls_->clip = rect;
  Call call;
  call.kind = Call::Kind::Clip;
  call.clipOn = on;
  call.rect = rect;
  calls_->Push(call);
}

void Renderer::DrawImage(const Scene& scene, const Image& image, const Rect& r, const Affine& world,
                         float alpha) {
  const Color c = image.color;
  const float a = c.a * alpha;
  if (a <= 0.0f) return;
  if (image.picture.empty()) {
    FillQuad(scene, r, world, {c.r, c.g, c.b, a}, &image);
    return;
  }
  std::shared_ptr<Texture> held = image.SharedTexture();
  Texture* tex = held.get();
  if (!tex || !tex->handle) return;
  const ScreenBox box = Place(scene, r, world);
  if (box.w <= 0.0f || box.h <= 0.0f) return;
  ++drawCalls_;
  Call call;
  call.owner = &image;
  call.picture = std::move(held);
  call.colour = ToColour(c, a);
  // An opaque picture drawn unfaded needs no blending, which is much cheaper in software.
  call.blend = tex->opaque && call.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (box.Upright()) {
    // Whole pixels, so a picture resized once is copied one to one.
    const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
    call.texture = textures_.ForSize(*tex, w, h, target_ || window_ ? &call.rows : nullptr);
    call.stretched = call.texture == tex->handle && (tex->width != w || tex->height != h);
    call.rect = {static_cast<int>(std::lround(box.centre.x - box.w * 0.5f)),
                 static_cast<int>(std::lround(box.centre.y - box.h * 0.5f)), w, h};
    calls_->Push(call);
    return;
  }
  call.kind = Call::Kind::CopyTurned;
  call.texture = tex->handle;
  call.frect = {box.centre.x - box.w * 0.5f, box.centre.y - box.h * 0.5f, box.w, box.h};
  call.angle = box.angle;
  call.pivot = {box.w * 0.5f, box.h * 0.5f};
  call.flip = box.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  calls_->Push(call);
}

void Renderer::FillQuad(const Scene& scene, const Rect& r, const Affine& world, Color c, const void* owner) {
  ++drawCalls_;
  const ScreenBox box = Place(scene, r, world);
  Call call;
  call.owner = owner;
  call.colour = ToColour(c, c.a);
  // An opaque fill overwrites: far cheaper than blending every pixel in software.
  call.blend = call.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (box.Upright()) {
    call.kind = Call::Kind::Fill;
    call.frect = {box.centre.x - box.w * 0.5f, box.centre.y - box.h * 0.5f, box.w, box.h};
    calls_->Push(call);
    return;
  }
  // Turned fills keep blending, as drawn geometry always has.
  call.kind = Call::Kind::FillQuad;
  call.blend = SDL_BLENDMODE_BLEND;
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = scene.WorldToScreen(world.Apply(corners[i]));
    call.corners[i] = {p.x, p.y};
  }
  calls_->Push(call);
}

std::shared_ptr<Texture> Renderer::RenderText(const Scene& scene, const Text& text, const Rect& r,
                                              const Affine& world, float alpha) {
  const float a = text.color.a * alpha;
  if (text.text.empty() || a <= 0.0f) return nullptr;
  const ScreenBox box = Place(scene, r, world);
  const float k = scene.Screen().canvasScale;
  const float scaleY = r.h > 0 ? box.h / (r.h * k) : std::sqrt(world.c * world.c + world.d * world.d);
  const int pixelSize = std::clamp(static_cast<int>(std::lround(text.size * k * scaleY)), 1, 400);
  const int wrapWidth = std::max(1, static_cast<int>(std::lround(box.w)));
  const int fontKind = text.WantsCjkFont() ? 1 : 0;
  const TextAlign align = text.Align();

  Text::Rendered& cache = text.rendered;
  if (!cache.texture || cache.text != text.text || cache.pixelSize != pixelSize ||
      cache.wrapWidth != wrapWidth || cache.fontKind != fontKind || cache.align != align) {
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
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
              font, text.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth))) {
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
  return cache.texture;
}

void Renderer::RenderTexts(const Scene& scene, const Node& node, const Affine& parentWorld,
                           const Rect& parentRect, float parentAlpha) {
  // The walk of DrawNode, texts only; a text a mask would cut away is made all the same.
  if (!node.ActiveSelf()) return;
  const auto [world, rect, alpha] = PlaceNode(node, parentWorld, parentRect, parentAlpha);
  if (alpha <= 0.0f) return;
  if (const Text* text = node.GetComponent<Text>(); text && text->enabled)
    RenderText(scene, *text, rect, world, alpha);
  for (const auto& child : node.Children()) RenderTexts(scene, *child, world, rect, alpha);
}

void Renderer::DrawText(const Scene& scene, const Text& text, const Rect& r, const Affine& world,
                        float alpha) {
  std::shared_ptr<Texture> rendered = RenderText(scene, text, r, world, alpha);
  const Texture* tex = rendered.get();
  if (!tex || !tex->handle) return;
  const ScreenBox box = Place(scene, r, world);
  const TextAlign align = text.Align();
  const Color c = text.color;
  const float a = c.a * alpha;
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  const float left = box.centre.x - box.w * 0.5f;
  float x = left + (box.w - tw) * 0.5f;
  if (align == TextAlign::Left) x = left;
  if (align == TextAlign::Right) x = left + box.w - tw;
  ++drawCalls_;
  Call call;
  call.owner = &text;
  call.picture = std::move(rendered);
  call.kind = box.Upright() ? Call::Kind::CopyF : Call::Kind::CopyTurned;
  call.colour = ToColour(c, a);
  call.texture = tex->handle;
  call.frect = {x, box.centre.y - th * 0.5f, tw, th};
  // Turn about the rect's centre, as the picture would.
  call.angle = box.Upright() ? 0.0 : box.angle;
  call.pivot = {box.centre.x - call.frect.x, box.centre.y - call.frect.y};
  calls_->Push(call);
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
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                 surface->pitch) == 0;
  if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
  if (ok && IMG_SavePNG(surface, file.c_str()) != 0) {
    ok = false;
    error = "cannot write " + file + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace eng
