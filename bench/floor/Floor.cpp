// The floor: the least a program can do to show what Cupful shows, written straight on
// SDL2 with nothing of the engine. It opens the same 540×960 window (or, headless, a
// surface with the software renderer), loads the pictures and the font, draws the same
// pictures at the same places for N frames and may save the last frame. scripts/bench.sh
// runs it next to the game; the game's figures are read as multiples of this one's.
//
//   cupful_floor [--headless] [--frames N] [--size WxH] [--screenshot FILE]
//                [--font FILE] [--one-density-copies] --draw-list FILE --resources DIR...
//
// The draw list holds one drawing call a line, tab-separated, in drawing order (the
// script makes it from the game's scene dump), coordinates in screen pixels:
//   picture  PATH  x y w h  #rrggbbaa        a picture by resource path (PATH.png)
//   fill     -     x y w h  #rrggbbaa        a plain rectangle
//   text     PX    x y w h  #rrggbbaa  TEXT  ALIGN   a line of text at PX pixels, centred
//                                                   in the box, or at its left or right edge
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Call {
  enum Kind { Picture, Fill, Text } kind = Picture;
  std::string what;  // picture path or text
  int pixelSize = 0;
  SDL_FRect box{};
  SDL_Color color{255, 255, 255, 255};
  SDL_Texture* texture = nullptr;
  float textW = 0, textH = 0;
  std::string align = "center";
};

struct Args {
  bool headless = false;
  long frames = 1;
  int width = 540, height = 960;
  std::string screenshot, drawList;
  std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::vector<std::string> resources;
  // Read the game's one-pixel-a-unit copies ("1x/") where it would, instead of the pictures
  // as shipped: the floor of a program that shares the game's asset pipeline.
  bool oneDensityCopies = false;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--headless")
      a.headless = true;
    else if (arg == "--frames" && more)
      a.frames = std::atol(argv[++i]);
    else if (arg == "--size" && more) {
      if (std::sscanf(argv[++i], "%dx%d", &a.width, &a.height) != 2) return false;
    } else if (arg == "--screenshot" && more)
      a.screenshot = argv[++i];
    else if (arg == "--draw-list" && more)
      a.drawList = argv[++i];
    else if (arg == "--font" && more)
      a.font = argv[++i];
    else if (arg == "--resources" && more)
      a.resources.push_back(argv[++i]);
    else if (arg == "--one-density-copies")
      a.oneDensityCopies = true;
    else
      return false;
  }
  return !a.drawList.empty() && a.frames >= 0 && a.width > 0 && a.height > 0;
}

SDL_Color ParseColor(const std::string& hex) {
  const unsigned long v = std::strtoul(hex.c_str() + (hex.empty() || hex[0] != '#' ? 0 : 1), nullptr, 16);
  return {static_cast<Uint8>(v >> 24), static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8),
          static_cast<Uint8>(v)};
}

bool ReadDrawList(const std::string& file, std::vector<Call>& calls) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string part; std::getline(s, part, '\t');) f.push_back(part);
    if (f.size() < 7) continue;
    Call c;
    c.kind = f[0] == "text" ? Call::Text : f[0] == "fill" ? Call::Fill : Call::Picture;
    if (c.kind == Call::Text) {
      c.pixelSize = std::atoi(f[1].c_str());
      c.what = f.size() > 7 ? f[7] : "";
      if (f.size() > 8) c.align = f[8];
    } else {
      c.what = f[1];
    }
    c.box = {std::strtof(f[2].c_str(), nullptr), std::strtof(f[3].c_str(), nullptr),
             std::strtof(f[4].c_str(), nullptr), std::strtof(f[5].c_str(), nullptr)};
    c.color = ParseColor(f[6]);
    calls.push_back(std::move(c));
  }
  return true;
}

bool Exists(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The reference canvas is 768 units wide; "1x/" holds the copies made at one pixel a unit.
constexpr int kCanvasWidth = 768;

// The picture as shipped, or with --one-density-copies the file the game itself reads: on a
// screen no denser than the canvas, the one-pixel-a-unit copy where there is one.
std::string FindPicture(const Args& a, const std::string& path) {
  if (a.oneDensityCopies && a.width <= kCanvasWidth)
    for (const std::string& root : a.resources)
      if (const std::string file = root + "/1x/" + path + ".png"; Exists(file)) return file;
  for (const std::string& root : a.resources)
    if (const std::string file = root + "/" + path + ".png"; Exists(file)) return file;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    std::fprintf(
        stderr,
        "usage: cupful_floor [--headless] [--frames N] [--size WxH] [--screenshot FILE] [--font FILE] "
        "--draw-list FILE --resources DIR...\n");
    return 2;
  }
  std::vector<Call> calls;
  if (!ReadDrawList(args.drawList, calls)) {
    std::fprintf(stderr, "floor: cannot read %s\n", args.drawList.c_str());
    return 1;
  }
  if (args.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (args.headless) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, args.width, args.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  } else {
    // SDL's software renderer straight onto the window surface, as the game's is: SDL would
    // otherwise show that surface through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, args.width, args.height, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  }
  if (!renderer) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }

  // Each picture loaded once and resized once to the size it is drawn at (when it is drawn
  // at one size), so a frame copies pixels one to one; each text rendered once.
  std::map<std::string, SDL_Texture*> pictures;
  std::map<std::string, std::pair<int, int>> drawnSize;
  for (const Call& c : calls) {
    if (c.kind != Call::Picture) continue;
    const std::pair<int, int> size{static_cast<int>(c.box.w + 0.5f), static_cast<int>(c.box.h + 0.5f)};
    auto [it, added] = drawnSize.emplace(c.what, size);
    if (!added && it->second != size) it->second = {0, 0};
  }
  std::map<int, TTF_Font*> fonts;
  for (Call& c : calls) {
    if (c.kind == Call::Picture) {
      auto it = pictures.find(c.what);
      if (it == pictures.end()) {
        SDL_Texture* t = nullptr;
        const std::string file = FindPicture(args, c.what);
        if (SDL_Surface* s = file.empty() ? nullptr : IMG_Load(file.c_str())) {
          t = SDL_CreateTextureFromSurface(renderer, s);
          SDL_FreeSurface(s);
        } else {
          std::fprintf(stderr, "floor: picture %s not found\n", c.what.c_str());
        }
        const auto [w, h] = drawnSize[c.what];
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        if (t && w > 0 && h > 0 && SDL_GetTextureBlendMode(t, &blend) == 0) {
          SDL_Texture* sized =
              SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
          if (sized) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_SetRenderTarget(renderer, sized);
            SDL_RenderCopy(renderer, t, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_SetTextureBlendMode(sized, blend);
            SDL_DestroyTexture(t);
            t = sized;
          }
        }
        it = pictures.emplace(c.what, t).first;
      }
      c.texture = it->second;
      // Whole pixels at the resized copy's size: copied one to one.
      if (const auto [w, h] = drawnSize[c.what]; w > 0 && h > 0)
        c.box = {std::round(c.box.x), std::round(c.box.y), static_cast<float>(w), static_cast<float>(h)};
    } else if (c.kind == Call::Text && !c.what.empty()) {
      TTF_Font*& font = fonts[c.pixelSize];
      if (!font) font = TTF_OpenFont(args.font.c_str(), c.pixelSize);
      if (!font) continue;
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, c.what.c_str(), SDL_Color{255, 255, 255, 255})) {
        c.texture = SDL_CreateTextureFromSurface(renderer, s);
        c.textW = static_cast<float>(s->w);
        c.textH = static_cast<float>(s->h);
        SDL_FreeSurface(s);
      }
    }
  }

  for (long frame = 0; frame < args.frames; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) frame = args.frames;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Call& c : calls) {
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
      }
      if (c.kind == Call::Fill) {
        SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer, &c.box);
      } else if (c.kind == Call::Text && c.texture) {
        const float x = c.align == "left"    ? c.box.x
                        : c.align == "right" ? c.box.x + c.box.w - c.textW
                                             : c.box.x + (c.box.w - c.textW) * 0.5f;
        const SDL_FRect dst{x, c.box.y + (c.box.h - c.textH) * 0.5f, c.textW, c.textH};
        SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
      } else if (c.texture) {
        SDL_RenderCopyF(renderer, c.texture, nullptr, &c.box);
      }
    }
    SDL_RenderPresent(renderer);
  }

  int status = 0;
  if (!args.screenshot.empty()) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0 ||
        IMG_SavePNG(shot, args.screenshot.c_str()) != 0) {
      std::fprintf(stderr, "floor: screenshot: %s\n", SDL_GetError());
      status = 1;
    }
    if (shot) SDL_FreeSurface(shot);
  }
  for (auto& [size, font] : fonts)
    if (font) TTF_CloseFont(font);
  for (auto& [path, t] : pictures)
    if (t) SDL_DestroyTexture(t);
  for (Call& c : calls)
    if (c.kind == Call::Text && c.texture) SDL_DestroyTexture(c.texture);
  SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}
