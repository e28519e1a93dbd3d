/*
 * Finds one font file per kind and hands out SDL_ttf fonts opened from it, one for each pixel size
 * asked for. Get looks in its map first and on a miss asks FileFor, which searches the disk once
 * per kind and then reuses the answer. The map owns the fonts until the destructor runs, so
 * callers must not close them.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace eng {

namespace {

// Known places of the packaged fonts, so no font configuration library is needed.
constexpr const char* LATIN_FILES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr const char* CJK_FILES[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
};

std::string FirstExisting(FontKind kind) {
  // With an error_code, a folder that cannot be read counts as no file instead of throwing.
  std::error_code ec;
  if (kind == FontKind::Latin) {
    for (const char* f : LATIN_FILES)
      if (std::filesystem::is_regular_file(f, ec)) return f;
    return Resources::FindFile("Fonts/latin", {".ttf", ".otf"});
  }
  for (const char* f : CJK_FILES)
    if (std::filesystem::is_regular_file(f, ec)) return f;
  return Resources::FindFile("Fonts/cjk", {".ttf", ".ttc", ".otf"});
}

}  // namespace

Fonts::~Fonts() {
  // Once SDL_ttf has been shut down its fonts can no longer be closed, so they are left alone.
  if (TTF_WasInit())
    for (auto& [key, font] : open_)
      if (font) TTF_CloseFont(font);
}

std::string Fonts::FileFor(FontKind kind) {
  const int k = static_cast<int>(kind);
  if (!looked_[k]) {
    files_[k] = FirstExisting(kind);
    looked_[k] = true;
  }
  if (!files_[k].empty()) return files_[k];
  // Kinds are 0 and 1, so 1 - k is the other one; a third kind would break this and overrun the
  // two-element arrays.
  const int other = 1 - k;
  if (!looked_[other]) {
    files_[other] = FirstExisting(static_cast<FontKind>(other));
    looked_[other] = true;
  }
  return files_[other];
}

TTF_Font* Fonts::Get(FontKind kind, int pixelSize) {
  const auto key = std::make_pair(static_cast<int>(kind), pixelSize);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const std::string file = FileFor(kind);
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    if (!warned_)
      Log::Warning(file.empty() ? std::string("No font file found: texts are not drawn")
                                : "Font " + file + ": " + TTF_GetError());
    warned_ = true;
  }
  // A failure is kept too, so a missing font costs nothing on later frames.
  open_[key] = font;
  return font;
}

}  // namespace eng
