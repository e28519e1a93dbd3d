#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace eng {

class Scene;
class Node;
class Image;
class Text;

// Draws the scene tree onto an SDL renderer: depth first in child order, hidden subtrees
// skipped, canvas units mapped to pixels by the canvas scale with the origin at the screen
// centre and y up. Only nodes with an Image or a Text draw anything.
class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the background colour and draws the tree; no present.
  void Draw(const Scene& scene);
  // Writes what the renderer holds now as a PNG of its output size.
  bool SavePng(const std::string& file, std::string& error);

  SDL_Renderer* Handle() const { return renderer_; }
  TextureCache& Textures() { return textures_; }
  Fonts& GetFonts() { return fonts_; }
  // Drawing calls made by the last Draw (pictures, fills and texts), for benchmarks.
  int LastDrawCalls() const { return drawCalls_; }

  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};

 private:
  void DrawNode(const Scene& scene, const Node& node, const Affine& parentWorld, float parentAlpha);
  void DrawImage(const Scene& scene, const Image& image, const Node& node, const Affine& world, float alpha);
  void DrawText(const Scene& scene, const Text& text, const Node& node, const Affine& world, float alpha);
  void FillQuad(const Scene& scene, const Rect& r, const Affine& world, Color c);
  // The clear waits for the first drawing call, which may make it unneeded.
  void ClearIfPending();
  bool CoversOutput(const SDL_Rect& dst) const;

  SDL_Renderer* renderer_;
  TextureCache textures_;
  Fonts fonts_;
  int drawCalls_ = 0;
  bool clearPending_ = false;
};

}  // namespace eng
