/*
 * Turns a font kind and pixel size into an open TTF_Font: Get takes a path from FileFor, the
 * contents from Bytes and the font from SDL_ttf. Each step remembers its failures as well as its
 * results. Open fonts go on reading the buffers in bytes_, so an entry there must stay unchanged
 * while a font made from it is open. No lock guards these maps, so calls from several threads must
 * not overlap.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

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
  // With an error code the check does not throw; a path that cannot be examined counts as absent.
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
  // After TTF_Quit the fonts can no longer be closed. The buffers outlive this loop, since members
  // are destroyed after the destructor's body.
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
  // Works for kinds 0 and 1 only: a third would need another rule and larger arrays.
  const int other = 1 - k;
  if (!looked_[other]) {
    files_[other] = FirstExisting(static_cast<FontKind>(other));
    looked_[other] = true;
  }
  return files_[other];
}

// The pointer stays good as more files are added, because a std::map does not move its entries.
const std::vector<unsigned char>* Fonts::Bytes(const std::string& file) {
  if (auto it = bytes_.find(file); it != bytes_.end()) return it->second.empty() ? nullptr : &it->second;
  ++fileReads_;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // Opened at its end, so the position is the file's size.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::vector<unsigned char>& bytes = bytes_[file];
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
  }
  // An unreadable file is kept as none, so it is not read again for the next size.
  return bytes.empty() ? nullptr : &bytes;
}

TTF_Font* Fonts::Get(FontKind kind, int pixelSize) {
  // Keyed by the kind asked for: two kinds falling back to one file open separate fonts over the
  // same bytes.
  const auto key = std::make_pair(static_cast<int>(kind), pixelSize);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const std::string file = FileFor(kind);
  const std::vector<unsigned char>* bytes = file.empty() ? nullptr : Bytes(file);
  TTF_Font* font = nullptr;
  if (bytes)
    font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, pixelSize);
  else if (!file.empty())
    TTF_SetError("cannot read the file");
  if (!font) {
    // One flag serves both kinds, so only the first failure is logged.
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
