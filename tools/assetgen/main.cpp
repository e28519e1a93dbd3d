// Makes every picture and sound of the game into the generated resources folder and
// lists them in manifest.txt. Run by the build; see assets/README.md.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drawings.h"
#include "ogg_file.h"
#include "engine/render/TextureCache.h"
#include "picture_set.h"
#include "sound_synth.h"
#include "wav_file.h"

namespace fs = std::filesystem;
using namespace cupful::assetgen;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: cupful_assetgen --out DIR [--work DIR] [--rsvg-convert PATH] [--jobs N] | --list\n");
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  bool listOnly = false;
  options.jobs = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  options.density = eng::kPictureDensity;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue)
      options.outDir = argv[++i];
    else if (arg == "--work" && hasValue)
      options.workDir = argv[++i];
    else if (arg == "--rsvg-convert" && hasValue)
      options.rsvgConvert = argv[++i];
    else if (arg == "--jobs" && hasValue)
      options.jobs = std::atoi(argv[++i]);
    else if (arg == "--list")
      listOnly = true;
    else {
      Usage();
      return 2;
    }
  }
  if (listOnly) {
    // Prints every picture with its size in reference units, for the table in assets/README.md.
    std::vector<Picture> all;
    AddBoardPictures(all);
    AddUiPictures(all);
    AddHudPictures(all);
    AddWinPictures(all);
    AddBackgroundPictures(all);
    AddPanelPictures(all);
    AddShopPictures(all);
    for (const Picture& p : all) std::printf("%s %dx%d\n", p.path.c_str(), p.width, p.height);
    return 0;
  }
  if (options.outDir.empty()) {
    Usage();
    return 2;
  }
  if (options.workDir.empty()) options.workDir = (fs::path(options.outDir) / ".." / "assetgen_work").string();
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "assetgen: SDL_image has no PNG support: %s\n", IMG_GetError());
    return 1;
  }

  std::vector<Picture> pictures;
  AddBoardPictures(pictures);
  AddUiPictures(pictures);
  AddHudPictures(pictures);
  AddWinPictures(pictures);
  AddBackgroundPictures(pictures);
  AddPanelPictures(pictures);
  AddShopPictures(pictures);

  std::set<std::string> seen;
  for (const Picture& p : pictures) {
    if (!seen.insert(p.path).second) {
      std::fprintf(stderr, "assetgen: picture %s is made twice\n", p.path.c_str());
      return 1;
    }
  }

  std::vector<std::string> produced;
  std::thread soundThread;
  bool soundsOk = true;
  std::vector<std::string> soundFiles;
  // Sounds are cheap next to the pictures: synthesise them while rsvg-convert runs.
  soundThread = std::thread([&] {
    for (const SoundAsset& s : MakeSounds()) {
      // Music streams as Ogg Vorbis, a tenth of its WAV size; the short effects stay WAV,
      // which the mixer takes without decoding.
      const std::string name = s.path + (s.loop ? ".ogg" : ".wav");
      const fs::path file = fs::path(options.outDir) / name;
      std::error_code ec;
      fs::create_directories(file.parent_path(), ec);
      // A WAV of a track from an older build would be found before nothing else: remove it.
      if (s.loop) fs::remove(fs::path(options.outDir) / (s.path + ".wav"), ec);
      std::string error;
      const bool ok =
          s.loop ? WriteOgg(file.string(), s.sound, &error) : WriteWav(file.string(), s.sound, &error);
      if (!ok) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        soundsOk = false;
        return;
      }
      soundFiles.push_back(name);
    }
  });
  const bool picturesOk = RenderPictures(pictures, options);
  soundThread.join();
  IMG_Quit();
  if (!picturesOk || !soundsOk) return 1;

  for (const Picture& p : pictures) {
    produced.push_back(p.path + ".png");
    if (HasOneDensityCopy(p, options.density))
      produced.push_back(std::string(kOneDensityFolder) + "/" + p.path + ".png");
  }
  produced.insert(produced.end(), soundFiles.begin(), soundFiles.end());
  std::sort(produced.begin(), produced.end());

  // The manifest is written last and whole: the build treats it as the sign that
  // everything before it was made.
  const fs::path manifest = fs::path(options.outDir) / "manifest.txt";
  const fs::path temp = fs::path(options.outDir) / "manifest.txt.tmp";
  {
    std::ofstream out(temp);
    // Readers skip lines starting with '#'; this one says how many pixels each picture
    // has per reference unit.
    out << "# density " << options.density << '\n';
    for (const std::string& path : produced) out << path << '\n';
    if (!out) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", temp.string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temp, manifest, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", manifest.string().c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("assetgen: %zu pictures and %zu sounds\n", pictures.size(), soundFiles.size());
  return 0;
}
