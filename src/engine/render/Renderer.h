#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

class Scene;
class Node;
class Image;
class Text;

// Draws the scene tree onto an SDL renderer: depth first in child order, hidden subtrees
// skipped, canvas units mapped to pixels by the canvas scale with the origin at the screen
// centre and y up. Only nodes with an Image or a Text draw anything. A frame is first
// written down as a list of drawing calls, then run; a frame whose list is the last one's
// need not be drawn again.
class Renderer {
 public:
  // `target`: the surface a software renderer draws into, when the caller made it. Pictures
  // drawn one to one are then blended straight into it (the same pixels, far fewer
  // instructions than SDL's blend of one pixel at a time); so they are into the window's
  // surface when SDL's software renderer draws a window.
  explicit Renderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the background colour and draws the tree; no present.
  void Draw(const Scene& scene);
  // Draws the tree only when the picture would differ from the last one drawn (or after
  // Invalidate); true when it drew. What the renderer holds is then the frame either way.
  bool DrawIfChanged(const Scene& scene);
  // With SDL's software renderer (headless, or a window's surface) only the parts of the
  // screen that changed since the last frame are drawn again, each region with every call
  // that touches it drawn whole under a clip, so the pixels are those a full redraw makes;
  // when the changes cover more than half the screen, everything is drawn. The accelerated
  // renderer always draws everything: its back buffer holds nothing after a present.
  //
  // The next DrawIfChanged draws everything: what was drawn is gone (a window exposed or
  // resized, the render targets lost).
  void Invalidate() { invalid_ = true; }
  // Every frame that changed is drawn whole (for comparing, and for measuring).
  void SetFullRedraw(bool on) { fullRedraw_ = on; }
  bool DrawsChangesOnly() const { return software_ && !fullRedraw_; }
  // SDL's software renderer: what it drew stays in its surface after a present.
  bool Software() const { return software_; }
  // Draws the last frame's calls again over the whole screen: what a full redraw of that
  // frame shows, to compare with what drawing its changes left.
  void Redraw();
  // Shows what was drawn: in a window with the software renderer, only the regions drawn.
  void Present();
  // Pixels drawn by the last DrawIfChanged or Draw that drew: the screen's, or the
  // damaged regions'.
  long long LastDrawnPixels() const { return drawnPixels_; }
  // Writes what the renderer holds now as a PNG of its output size.
  bool SavePng(const std::string& file, std::string& error);

  SDL_Renderer* Handle() const { return renderer_; }
  TextureCache& Textures() { return textures_; }
  Fonts& GetFonts() { return fonts_; }
  // Drawing calls made by the last Draw (pictures, fills and texts), for benchmarks.
  int LastDrawCalls() const { return drawCalls_; }

  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};

 private:
  struct Calls;
  // Writes the frame's drawing calls down (rendering texts and resizing pictures as needed).
  void Record(const Scene& scene);
  // Runs the calls written down: all of them, or those in the damaged regions.
  void Submit(bool onlyDamage);
  // Finds where this frame's calls differ from the last frame's; false when that is more
  // than half the screen.
  bool FindDamage(int w, int h);
  // Runs this frame's calls (or the last frame's) over the whole screen, or inside the
  // region only.
  void Paint(bool lastFrame, const SDL_Rect* region);
  void DrawNode(const Scene& scene, const Node& node, const Affine& parentWorld, const Rect& parentRect,
                float parentAlpha);
  // r: the node's rect in its local coordinates.
  void DrawImage(const Scene& scene, const Image& image, const Rect& r, const Affine& world, float alpha);
  void DrawText(const Scene& scene, const Text& text, const Rect& r, const Affine& world, float alpha);
  // The text's texture, made or remade when its text or size changed; null when it shows
  // nothing.
  std::shared_ptr<Texture> RenderText(const Scene& scene, const Text& text, const Rect& r,
                                      const Affine& world, float alpha);
  // Makes the textures of every shown text under the node ahead of drawing.
  void RenderTexts(const Scene& scene, const Node& node, const Affine& parentWorld, const Rect& parentRect,
                   float parentAlpha);
  void FillQuad(const Scene& scene, const Rect& r, const Affine& world, Color c, const void* owner);
  bool CoversOutput(const SDL_Rect& dst) const;
  // The surface pictures can be blended straight into (target_, or the window's surface),
  // or none.
  SDL_Surface* Target() const;
  // The renderer draws into the whole of the target, one to one: no render target, viewport
  // or scale of its own.
  bool DrawsStraightInto(const SDL_Surface& target) const;
  // Calls from here on draw inside the rect only (on), or anywhere.
  void SetClip(bool on, const SDL_Rect& rect);

  SDL_Renderer* renderer_;
  // Null unless pictures can be blended straight into it (SurfaceBlitMatchesSdl).
  SDL_Surface* target_;
  // The window whose surface the software renderer draws into, when no target was given.
  SDL_Window* window_ = nullptr;
  TextureCache textures_;
  Fonts fonts_;
  std::unique_ptr<Calls> calls_;
  int drawCalls_ = 0;
  bool invalid_ = true;
  // A frame has been recorded (the first makes its texts ahead).
  bool recorded_ = false;
  bool software_ = false;
  bool fullRedraw_ = false;
  // The last frame drawn was drawn in regions (Calls::damage).
  bool drewRegions_ = false;
  long long drawnPixels_ = 0;
};

}  // namespace eng
