#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

struct Texture;

// A picture drawn stretched to its node's rect, tinted by `color` and faded by the node's
// alpha. Without a picture it fills the rect with `color` (masks, plain panels).
class Image : public Component {
 public:
  ENG_COMPONENT("Image")
  void Awake() override;
  void Dump(nlohmann::json& out) const override;

  void SetPicture(const std::string& path);
  const std::string& Picture() const { return picture; }
  // Sets the node's size to the picture's size in reference units: its pixels over its
  // density (when it can be loaded).
  void SetNativeSize();

  // Resolved through the texture cache on first use; none while no renderer exists or the
  // picture is missing.
  Texture* GetTexture() const;
  // The same, held: the renderer keeps the pictures of the frame it drew.
  std::shared_ptr<Texture> SharedTexture() const {
    GetTexture();
    return texture_;
  }

  std::string picture;
  Color color;
  bool raycast = true;
  bool nativeSize = false;

 private:
  mutable std::shared_ptr<Texture> texture_;
  mutable std::string loadedPath_;
  mutable bool looked_ = false;
};

}  // namespace eng
