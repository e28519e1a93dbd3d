// Engine figures: start-up of the headless binary to its first drawn frame, one idle frame
// of a board-sized scene in software at 540×960, and the peak memory of a headless run.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "cupful-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return fs::temp_directory_path();
  return pattern;
}

// Runs the binary to its end; the exit status and the child's resource use.
int RunBinary(const std::vector<std::string>& args, rusage& usage) {
  std::vector<char*> argv;
  std::vector<std::string> all{CUPFUL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// frames -1: no --frames (the script decides).
std::vector<std::string> HeadlessArgs(const fs::path& data, bool gameScene, int frames) {
  std::vector<std::string> args{"--headless", "--data-dir", data.string()};
  if (frames >= 0) {
    args.push_back("--frames");
    args.push_back(std::to_string(frames));
  }
  if (!gameScene) {
    args.push_back("--resources");
    args.push_back(CUPFUL_E2E_FIXTURE);
  }
  return args;
}

// Spawns the binary in automation mode and times from the spawn to the answer of its first
// `frames 1`: SDL, fonts, the store, the main scene and one drawn frame.
double SecondsToFirstFrame(const std::vector<std::string>& args, bool& ok) {
  // A child that fails at start-up closes its end; that must not end the benchmark.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  ok = false;
  if (pipe(toChild) != 0) return 0;
  if (pipe(fromChild) != 0) return 0;
  std::vector<std::string> all{CUPFUL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--script");
  all.push_back("-");
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  double seconds = 0;
  if (rc == 0) {
    const char first[] = "frames 1\n";
    if (write(toChild[1], first, sizeof first - 1) > 0) {
      std::string answer;
      char c = 0;
      while (read(fromChild[0], &c, 1) == 1 && c != '\n') answer += c;
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ok = answer.rfind("{\"ok\":true", 0) == 0;
    }
    const char quit[] = "quit\n";
    if (write(toChild[1], quit, sizeof quit - 1) < 0) ok = false;
  }
  close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const bool gameScene = state.range(0) == 1;
  const fs::path data = TempFolder();
  bool ok = false;
  // The first run creates the store; the figure is for an installed game.
  SecondsToFirstFrame(HeadlessArgs(data, gameScene, -1), ok);
  if (!ok) {
    state.SkipWithError("the binary did not start (is the main scene loadable?)");
    return;
  }
  for (auto _ : state) {
    const double s = SecondsToFirstFrame(HeadlessArgs(data, gameScene, -1), ok);
    if (!ok) {
      state.SkipWithError("the binary failed");
      break;
    }
    state.SetIterationTime(s);
  }
  state.SetLabel(gameScene ? "game scene" : "engine fixture scene");
  fs::remove_all(data);
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

// The peak resident memory of a 120-frame headless run of the game.
void BM_PeakMemoryHeadless(benchmark::State& state) {
  const fs::path data = TempFolder();
  long peakKb = 0;
  for (auto _ : state) {
    rusage usage{};
    if (RunBinary(HeadlessArgs(data, state.range(0) == 1, 120), usage) != 0) {
      state.SkipWithError("the binary failed");
      break;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.SetLabel(state.range(0) == 1 ? "game scene" : "engine fixture scene");
  fs::remove_all(data);
}
BENCHMARK(BM_PeakMemoryHeadless)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Something for routines to do, like the board's waits.
class Ticker : public eng::Component {
 public:
  std::string_view TypeName() const override { return "Ticker"; }
  void Start() override { StartRoutine(Loop(this)); }
  void Update(float dt) override { phase += dt; }
  static eng::Routine Loop(Ticker* self) {
    for (;;) {
      co_await eng::WaitSeconds{0.5f};
      ++self->ticks;
    }
  }
  float phase = 0;
  int ticks = 0;
};

// A scene shaped like a level: a background picture, a HUD of texts and buttons, and 14
// glasses of four water units each, with endless tweens and routines running.
struct IdleScene {
  IdleScene() {
    eng::Log::SetStderrEnabled(false);
    folder = TempFolder();
    // The background is opaque, as a backdrop is; glasses and water are see-through.
    WritePicture("bg", 768, 1366, 255);
    WritePicture("glass", 112, 232, 200);
    WritePicture("unit", 96, 48, 230);
    eng::Resources::SetRoots({folder.string()});
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<eng::Renderer>(sdl);
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    eng::Node* canvas = scene->Root()->CreateChild("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    Picture(canvas, "bg", 0, 0, 768, 1366);
    for (int i = 0; i < 14; ++i) {
      eng::Node* glass =
          Picture(canvas, "glass", -300.0f + (i % 7) * 100.0f, i < 7 ? 150.0f : -250.0f, 90, 200);
      glass->AddComponent<Ticker>();
      for (int u = 0; u < 4; ++u) {
        eng::Node* unit = Picture(glass, "unit", 0, -75.0f + u * 45.0f, 80, 40);
        unit->GetComponent<eng::Image>()->color = {0.2f + 0.2f * u, 0.5f, 0.9f - 0.2f * u, 1};
      }
      scene->Tweens().Play(glass,
                           eng::TweenSpec::LocalMoveY(glass, glass->localPosition.y + 10, 1.0f).SetLoops(-1));
    }
    for (int t = 0; t < 4; ++t) {
      eng::Node* label = canvas->CreateChild("label" + std::to_string(t));
      label->localPosition = {0, 600.0f - t * 60.0f, 0};
      label->size = {600, 60};
      label->AddComponent<eng::Text>()->SetText(t == 0 ? "Level 128" : t == 1 ? "金币 2400" : "Coins 2400");
    }
    scene->Frame(1.0f / 60.0f);
  }
  ~IdleScene() {
    scene.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
    fs::remove_all(folder);
  }
  void WritePicture(const std::string& name, int w, int h, Uint8 alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 220, 255, alpha));
    IMG_SavePNG(s, (folder / (name + ".png")).c_str());
    SDL_FreeSurface(s);
  }
  eng::Node* Picture(eng::Node* parent, const std::string& pic, float x, float y, float w, float h) {
    eng::Node* n = parent->CreateChild(pic);
    n->localPosition = {x, y, 0};
    n->size = {w, h};
    n->AddComponent<eng::Image>()->SetPicture(pic);
    return n;
  }

  fs::path folder;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::Scene> scene;
};

void BM_IdleFrame(benchmark::State& state) {
  IdleScene s;
  for (auto _ : state) {
    eng::PointerInput::Get().Process(*s.scene);
    s.scene->Frame(1.0f / 60.0f);
    s.renderer->Draw(*s.scene);
  }
  state.counters["draw_calls"] = s.renderer->LastDrawCalls();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: what hooks, routines and tweens cost.
void BM_IdleFrameLogicOnly(benchmark::State& state) {
  IdleScene s;
  for (auto _ : state) {
    eng::PointerInput::Get().Process(*s.scene);
    s.scene->Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_IdleFrameLogicOnly)->Unit(benchmark::kMicrosecond);

// The same frame's drawing alone, the scene standing still: what the pictures cost.
void BM_IdleFrameDrawOnly(benchmark::State& state) {
  IdleScene s;
  for (auto _ : state) s.renderer->Draw(*s.scene);
  state.counters["draw_calls"] = s.renderer->LastDrawCalls();
}
BENCHMARK(BM_IdleFrameDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
