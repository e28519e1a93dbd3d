/*
 * Looks up an Image's texture on demand and keeps the result until the path changes. With
 * nativeSize on, waking or setting a picture also resizes the node.
 */
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/ColorText.h"

namespace eng {

namespace {
const Registrar<Image> registrar([](auto& type) {
  type.Field("picture", &Image::picture)
      .Field("color", &Image::color)
      .Field("raycast", &Image::raycast)
      .Field("nativeSize", &Image::nativeSize);
});
}  // namespace

void Image::Awake() {
  if (nativeSize) SetNativeSize();
}

void Image::SetPicture(const std::string& path) {
  picture = path;
  if (nativeSize) SetNativeSize();
}

void Image::SetNativeSize() {
  const Texture* tex = GetTexture();
  if (!tex || !tex->handle || !GetNode()) return;
  // The node is sized in reference units, whatever density the pixels are held at.
  GetNode()->size = {tex->unitWidth, tex->unitHeight};
}

Texture* Image::GetTexture() const {
  if (picture.empty()) return nullptr;
  // Compared by path, so writing the public field directly also causes a new lookup. A null result
  // is kept too, and the cache is not asked again.
  if (looked_ && loadedPath_ == picture) return texture_.get();
  TextureCache* cache = TextureCache::Current();
  // Nothing is recorded here, so a later call tries again once a cache exists.
  if (!cache) return nullptr;
  texture_ = cache->Get(picture);
  loadedPath_ = picture;
  looked_ = true;
  return texture_.get();
}

void Image::Dump(nlohmann::json& out) const {
  out["picture"] = picture;
  out["color"] = ColorToText(color);
  out["raycast"] = raycast;
}

}  // namespace eng
