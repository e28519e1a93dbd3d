#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PictureDecode.h"
#include "engine/render/PictureWorker.h"
#include "engine/render/SurfaceBlit.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

// Pixels per reference unit of the game's generated pictures: drawn for the 768×1366
// reference canvas, rendered at twice that so they stay crisp on large screens. The
// asset generator marks every picture with it (the PNG's pHYs chunk, 72 dpi × density)
// and records it in the manifest; pictures without the mark count as density 1.
inline constexpr int kPictureDensity = 2;

// Where the asset generator puts a copy of a large picture at one pixel per unit
// ("1x/UIpicture/game_bg_01"); screens that show pictures at that density or less load it.
inline constexpr const char* kOneDensityFolder = "1x";

// The density a PNG file says it has: its pHYs resolution over 72 dpi, rounded, 1 for
// none, an unusual unit, unequal axes or a file that is not a PNG.
int PngDensity(const unsigned char* data, size_t size);

// A picture uploaded to the renderer. Owned by the cache; widgets keep a shared pointer so
// the picture stays while any of them shows it.
struct Texture {
  SDL_Texture* handle = nullptr;
  // The pixels held, which may be fewer than the file's (see TextureCache::SetScreenDensity).
  int width = 0;
  int height = 0;
  // Pixels per reference unit in the file.
  int density = 1;
  // The picture's size on the canvas in reference units: the file's pixels over its density.
  float unitWidth = 0.0f;
  float unitHeight = 0.0f;
  // No pixel is see-through: drawn without blending when not faded.
  bool opaque = false;
  // Where the software renderer keeps the pixels, when the cache was asked to keep them at
  // hand (TextureCache::KeepPixelRows); no data otherwise.
  PixelRows rows;
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture() { Release(); }
  // Frees the picture and its resized copies; the texture reads as empty afterwards.
  void Release();

 private:
  friend class TextureCache;
  // With the software renderer, stretching a picture every frame is the biggest cost of a
  // frame, so pictures shown at a steady size keep a copy resized once (a few at most).
  struct Sized {
    int w = 0, h = 0;
    SDL_Texture* handle = nullptr;
    PixelRows rows;
    unsigned long long lastUse = 0;
  };
  std::vector<Sized> sized;
  int pendingW = 0, pendingH = 0;
  // Pixels per unit the picture was reduced to on load; 0 when held as the file has it.
  float heldDensity = 0.0f;
  // The full pixels as decoded on load, kept while the picture is still asked for new sizes
  // (a few frames after the last), so its resized copies are made from them and not from the
  // reduced ones; the file is never decoded a second time for them.
  SurfacePtr fullPixels;
  unsigned long long sizedFrame = 0;
  // Loaded from the one-density copy.
  bool fromOneDensityCopy = false;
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

  // What to draw for the texture shown w×h pixels: a copy resized once when the software
  // renderer would otherwise stretch it every frame, else the texture itself. `rows`, when
  // given, tells where its pixels are (no data when they are not at hand).
  SDL_Texture* ForSize(Texture& texture, int w, int h, PixelRows* rows = nullptr);
  // With the software renderer, pictures loaded from now on keep their pixels where the
  // renderer can be bypassed (Texture::rows), so they can be drawn straight into its target.
  void KeepPixelRows(bool on) { keepRows_ = on && software_; }
  // Counts frames, so resized copies not used for a while are the first to go.
  void NextFrame();

  // Pictures a player may need soon: those of the templates (a panel's, its list items') and
  // those named. Once the first frames' pictures have let their full pixels go (a few frames
  // after the first, a second at most) they are decoded on the cache's worker thread; at each
  // frame's platform-events step the decoded ones become textures, unless something showed
  // the picture first (it then decoded it itself, without waiting for the worker).
  void Prefetch(std::vector<std::string> templates, std::vector<std::string> pictures = {});
  // The pictures of the shown nodes of templates the first frame draws (the main scene, the
  // board's) and those named (set by code, as the board's units are), decoded on the worker
  // from now on while the game sets itself up. The first frame waits for a picture the worker
  // is decoding rather than decode it a second time; any other it decodes itself.
  void PrefetchForStart(std::vector<std::string> templates, std::vector<std::string> pictures = {});
  // Makes textures of the pictures the worker has decoded: the platform-events step.
  void TakeDecoded();
  // Drops the prefetching not done and joins the worker thread (at shutdown and on
  // ResetContext); a later Prefetch starts it again.
  void StopWorker();
  PictureWorker& Worker() { return worker_; }
  // Prefetching asked for and not yet handed to the worker: it waits for the first frame and
  // for the start's pictures to let their full pixels go (a few frames, a second at most).
  bool PrefetchWaiting() const { return waitingJob_.has_value(); }
  // Some picture still holds the full pixels it was decoded with (see Texture::fullPixels).
  bool HoldsFullPixels() const { return fullPixelsHeld_; }
  // How many times each picture file was decoded, by this thread and the worker.
  std::map<std::string, int> Decodes() const { return worker_.DecodesByFile(); }

  // Screen pixels per reference unit (the canvas scale). A picture whose file holds more is
  // reduced to it on load, so a 2x backdrop on a small phone is held at the size it is
  // drawn and never twice. Pictures loaded before a change are loaded again at the new
  // density. 0 (the start) holds pictures as their files have them.
  void SetScreenDensity(float density);
  float ScreenDensity() const { return screenDensity_; }

 private:
  bool Load(Texture& tex, std::string_view path);
  bool Make(Texture& tex, DecodedPicture& decoded);
  // Hands the waiting prefetch to the worker once a frame has been drawn.
  void StartPrefetch();
  // Runs StartPrefetch and TakeDecoded at the current scene's platform-events step.
  void JoinPlatformEvents();
  PictureWorker::Job NewJob() const;
  void KeepSized(Texture& t, int w, int h, SDL_Texture* handle, const PixelRows& rows);

  SDL_Renderer* renderer_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::vector<std::weak_ptr<Texture>> adopted_;
  size_t adoptedAtLastSweep_ = 0;
  bool software_ = false;
  bool keepRows_ = false;
  unsigned long long frame_ = 0;
  // Some picture still holds its full pixels from loading.
  bool fullPixelsHeld_ = false;
  float screenDensity_ = 0.0f;
  // Prefetch asked for before the first frame was drawn.
  std::optional<PictureWorker::Job> waitingJob_;
  // Once the panels' pictures are due (on their way, or waiting for the start's to settle), a
  // picture decoded here keeps only its reduced pixels too, as the worker's do: which thread
  // decoded it never changes how it is drawn.
  bool panelsAhead_ = false;
  // Keeps the platform-events step from reaching a cache that is gone.
  std::shared_ptr<TextureCache*> self_;
  void* sourceScene_ = nullptr;
  int sourceId_ = 0;
  // Last, so it is stopped before anything it could be handing over is freed.
  PictureWorker worker_;
};

}  // namespace eng
