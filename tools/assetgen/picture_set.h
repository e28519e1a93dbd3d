#pragma once

// Pictures are written as SVG fragments and rendered in batches: many pictures share
// one SVG sheet so the build spawns a handful of rsvg-convert processes, not hundreds.

#include <string>
#include <vector>

#include "engine/render/TextureCache.h"

namespace cupful::assetgen {

struct Picture {
  std::string path;  // resource path without extension, e.g. "UIpicture/cat_01"
  int width = 0;     // size in reference units; the PNG has density times the pixels
  int height = 0;
  // SVG content in a 0..width × 0..height user space. Ids are written "@name" and
  // references "url(#@name)"; the sheet makes them unique per picture.
  std::string body;
  bool opaque = false;  // saved without an alpha channel (backgrounds)
};

struct RenderOptions {
  std::string outDir;   // the generated resources folder
  std::string workDir;  // scratch folder for sheet SVGs and PNGs
  std::string rsvgConvert = "rsvg-convert";
  int jobs = 2;
  int density = 1;  // pixels per reference unit
};

// Large pictures (the full-screen backgrounds) also get a copy at one pixel per unit,
// <outDir>/1x/<path>.png, so a screen that shows them at that density or less decodes a
// quarter of the pixels. Made from the full-density pixels, each one the mean of a 2×2 block.
using eng::kOneDensityFolder;
bool HasOneDensityCopy(const Picture& picture, int density);

// Renders every picture to <outDir>/<path>.png at the options' density. Returns false (after printing what
// failed) when a sheet could not be rendered or a picture not saved.
bool RenderPictures(const std::vector<Picture>& pictures, const RenderOptions& options);

}  // namespace cupful::assetgen
