#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// A picture uploaded to the renderer. Owned by the cache; widgets keep a shared pointer so
// the picture stays while any of them shows it.
struct Texture {
  SDL_Texture* handle = nullptr;
  int width = 0;
  int height = 0;
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();
};

// Pictures by resource path ("UIpicture/cat_01" → .png), loaded once per renderer.
// A missing picture is logged once and reads as none.
class TextureCache {
 public:
  // The cache of the running renderer; nullptr when nothing draws (plain logic tests).
  static TextureCache* Current();

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  std::shared_ptr<Texture> Get(std::string_view path);
  // A texture made from a surface the caller drew (rendered text). The cache keeps track
  // of it so that closing the renderer frees it even while a widget still holds it.
  std::shared_ptr<Texture> Adopt(SDL_Texture* handle, int width, int height);
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  SDL_Renderer* renderer_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::vector<std::weak_ptr<Texture>> adopted_;
  size_t adoptedAtLastSweep_ = 0;
};

}  // namespace eng
