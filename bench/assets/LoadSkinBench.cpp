// Time to load one cup skin's twenty unit pictures from disk (IMG_Load decode only,
// no texture upload), as the board does at start and after a skin change. The pictures
// are at the generated density (160×80 pixels for an 80×40-unit unit).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "draw_animals.h"
#include "palette.h"

namespace {

void BM_LoadSkinPictures(benchmark::State& state) {
  const std::string skin(cupful::assetgen::kSkinNames[static_cast<std::size_t>(state.range(0))]);
  std::string files[cupful::assetgen::kColourCount];
  for (int n = 1; n <= cupful::assetgen::kColourCount; ++n) {
    files[n - 1] = std::string(CUPFUL_GENERATED_RESOURCES) + "/UIpicture/" + skin + (n < 10 ? "_0" : "_") +
                   std::to_string(n) + ".png";
  }
  for (auto _ : state) {
    for (const std::string& file : files) {
      SDL_Surface* s = IMG_Load(file.c_str());
      if (s == nullptr) {
        state.SkipWithError(("cannot load " + file).c_str());
        return;
      }
      benchmark::DoNotOptimize(s->pixels);
      SDL_FreeSurface(s);
    }
  }
  state.SetLabel(skin);
  state.SetItemsProcessed(state.iterations() * cupful::assetgen::kColourCount);
}
BENCHMARK(BM_LoadSkinPictures)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  IMG_Init(IMG_INIT_PNG);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  IMG_Quit();
  return 0;
}
