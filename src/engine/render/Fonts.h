#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class FontKind { Latin = 0, Cjk = 1 };

// The two system fonts by kind and pixel size, opened once each. The Latin font is DejaVu
// Sans and the CJK one WenQuanYi Micro Hei, looked up in the usual Debian folders, then in
// the resources ("Fonts/latin", "Fonts/cjk"); either kind falls back to the other. Each
// file is read once: every size is opened from the bytes in memory.
class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // nullptr when no font file exists at all (logged once).
  TTF_Font* Get(FontKind kind, int pixelSize);
  // The file used for the kind; empty when none was found.
  std::string FileFor(FontKind kind);
  // How many times a font file was read.
  int FileReads() const { return fileReads_; }

 private:
  // The bytes of each file read, by file; the fonts opened from them read them while open.
  const std::vector<unsigned char>* Bytes(const std::string& file);

  std::map<std::string, std::vector<unsigned char>> bytes_;
  std::map<std::pair<int, int>, TTF_Font*> open_;
  int fileReads_ = 0;
  std::string files_[2];
  bool looked_[2] = {false, false};
  bool warned_ = false;
};

}  // namespace eng
