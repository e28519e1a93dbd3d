#include "engine/app/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>

#include "engine/app/Automation.h"
#include "engine/app/WindowLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Rumble.h"
#include "engine/core/FatalError.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopWake.h"
#include "engine/core/Options.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/DataDirLock.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/FramePacer.h"
#include "engine/render/Damage.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/TextInput.h"

namespace eng {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// A GL driver that has not said what it is by then is taken as one that would not serve well.
constexpr int kGlProbeTimeoutMs = 3000;

// The event that wakes a window's loop from its idle sleep (WakeMainLoop). One at a time in
// the queue: a burst of posts from another thread wakes it once.
std::atomic<Uint32> g_wakeEvent{0};
std::atomic<bool> g_wakePending{false};

void PushWakeEvent() {
  const Uint32 type = g_wakeEvent.load();
  if (type == 0 || g_wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = type;
  if (SDL_PushEvent(&e) != 1) g_wakePending = false;
}

// SDL's clock and waits for the window's loop.
class SdlLoopPlatform final : public LoopPlatform {
 public:
  double Now() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
  void Sleep(double seconds) override {
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
  }
  void WaitForInput(double seconds) override {
    // Rounded up: waking a little early would run a frame that finds its timer not yet due.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
  }
};

// The running application: SDL, the renderer, the scene and the loop. Torn down in the
// reverse order of set-up, the scene before the renderer its pictures live in.
class App final : public AutomationHost, private FrameHost {
 public:
  App(const Options& options, const AppSettings& settings) : opts_(options), settings_(settings) {}
  ~App() override;

  int Run();

  Scene& GetScene() override { return *scene_; }
  void StepFrames(int count) override {
    for (int i = 0; i < count && !closeRequested_; ++i) Frame(kFixedStep, 0.0f);
  }
  bool SaveScreenshot(const std::string& file, std::string& error) override {
    // The software renderer's surface holds the frame: what changed is drawn, as a frame
    // would draw it. After a present the accelerated renderer's back buffer holds nothing
    // reliable: drawn afresh.
    if (renderer_->Software()) {
      if (renderer_->DrawIfChanged(*scene_)) renderer_->Present();
    } else {
      renderer_->Draw(*scene_);
    }
    return renderer_->SavePng(file, error);
  }

 private:
  bool StartUp();
  bool OpenStore();
  bool OpenVideo();
  // The scene, empty, sized to the renderer's output.
  void MakeScene();
  // The main scene's shown pictures, decoded on the picture worker while the rest starts,
  // at the density its canvas will show them at.
  void PrefetchMainScene();
  bool LoadMainScene();
  void PumpEvents();
  // True when the frame was presented (it differed from the last one). `idle`: the share of
  // `dt` the window slept through with nothing moving.
  bool Frame(float dt, float idle);
  // The frame's first and last steps (Scene::Frame holds the order).
  void Input(Scene& scene) override;
  void Present(Scene& scene) override;
  // The accelerated renderer, or SDL's software one on the window surface where the
  // accelerated one draws on the CPU or either is forced.
  void OpenWindowRenderer();
  // In Auto mode, the child that finds out what the accelerated renderer is, started before
  // the rest of the start so the two overlap.
  void StartGlProbe();
  void ReadDisplayRate();
  void UpdateScreenSize();
  int RunScript();
  int RunLoop();
  void Finish();

  Options opts_;
  AppSettings settings_;
  bool sdlUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* target_ = nullptr;  // headless: what the software renderer draws into
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Scene> scene_;
  bool closeRequested_ = false;
  long long drawnFrames_ = 0;
  FramePacer pacer_;
  bool presented_ = false;
  RendererMode rendererMode_ = RendererMode::Auto;
  GlProbe glProbe_;
  bool glProbeStarted_ = false;
};

App::~App() {
  SetMainLoopWaker(nullptr);
  g_wakeEvent = 0;
  // The scene's widgets hold pictures of the renderer: the scene goes first.
  if (scene_ && Scene::Current() == scene_.get()) Scene::SetCurrent(nullptr);
  scene_.reset();
  renderer_.reset();
  PointerInput::Get().Reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (target_) SDL_FreeSurface(target_);
  if (window_) SDL_DestroyWindow(window_);
  Rumble::Shutdown();
  const bool audioLeftOpen = Audio::ReleaseForExit();
  Prefs::Install(nullptr);
  if (sdlUp_) {
    TTF_Quit();
    IMG_Quit();
    // An open audio device is left to the end of the process: closing it waits out its buffers.
    if (audioLeftOpen)
      SDL_QuitSubSystem(SDL_WasInit(0) & ~static_cast<Uint32>(SDL_INIT_AUDIO));
    else
      SDL_Quit();
  }
}

bool App::OpenStore() {
  std::string dir, error;
  if (!ResolveDataDir(opts_.dataDir, {settings_.organisation, settings_.dataFolder}, dir, error)) {
    Log::Error(error);
    return false;
  }
  // One game per data folder: a second would write its own record over the first's.
  if (!LockDataDir(dir, {settings_.title, settings_.command + ".lock"}, error)) {
    Log::Error(error);
    return false;
  }
  // A damaged store is kept aside whole and the game plays on a new one (the server copy
  // can bring the progress back); where a new file would not help, the game ends.
  std::string setAside;
  std::unique_ptr<KvStore> store = KvStore::OpenSettingAsideUnreadable(PrefsFilePath(dir), error, setAside);
  if (!store) {
    Log::Error(error);
    return false;
  }
  if (!setAside.empty()) Log::Error(setAside);
  Prefs::Install(std::move(store));
  opts_.dataDir = dir;
  return true;
}

bool App::OpenVideo() {
  if (opts_.headless) {
    // No display needed: the offscreen driver, a software renderer on a plain surface and
    // the dummy sound device, whatever the environment says.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  sdlUp_ = true;
  if (TTF_Init() != 0)
    Log::Warning(std::string("Cannot start the font library, texts are not drawn: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  if (opts_.headless) {
    // No alpha channel: SDL copies and blends onto an RGB888 surface on its fast paths, about
    // three times faster than onto ARGB8888 for the opaque backdrop, with the same pixels.
    target_ = SDL_CreateRGBSurfaceWithFormat(0, opts_.width, opts_.height, 32, SDL_PIXELFORMAT_RGB888);
    if (target_) sdlRenderer_ = SDL_CreateSoftwareRenderer(target_);
  } else {
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               opts_.width, opts_.height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      Log::Error(std::string("Cannot open the window (try --headless): ") + SDL_GetError());
      return false;
    }
    OpenWindowRenderer();
  }
  if (!sdlRenderer_) {
    Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  pacer_.SetVsyncOffered(window_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 &&
                         (info.flags & SDL_RENDERER_PRESENTVSYNC));
  ReadDisplayRate();
  // Typing goes to text fields only while one has the keyboard.
  SDL_StopTextInput();
  // Headless, the surface is ours: pictures are blended straight into it.
  renderer_ = std::make_unique<Renderer>(sdlRenderer_, target_);
  std::string warning;
  renderer_->SetFullRedraw(FullRedrawWanted(opts_.fullRedraw, std::getenv(FULL_REDRAW_ENV), warning));
  if (!warning.empty()) Log::Warning(warning);
  Log::Info(std::string("Drawing: ") + (renderer_->DrawsChangesOnly() ? "changed regions only"
                                        : renderer_->Software()       ? "whole frames (full redraw asked for)"
                                                                : "whole frames (accelerated renderer)"));
  return true;
}

void App::StartGlProbe() {
  std::string warning;
  rendererMode_ = ForcedRendererMode(opts_.renderer, std::getenv(RENDERER_ENV), warning);
  if (!warning.empty()) Log::Warning(warning);
  if (opts_.headless || rendererMode_ != RendererMode::Auto) return;
  std::string error;
  glProbeStarted_ = glProbe_.Start({"/proc/self/exe", GL_PROBE_OPTION}, error);
  if (!glProbeStarted_) Log::Warning("Renderer: cannot start the GL probe (" + error + ")");
}

void App::OpenWindowRenderer() {
  const RendererMode mode = rendererMode_;
  std::string gl;
  bool known = true;
  if (mode == RendererMode::Auto) {
    std::string error = "it did not start";
    known = glProbeStarted_ && glProbe_.Finish(kGlProbeTimeoutMs, gl, error);
    if (!known)
      Log::Warning("Renderer: the GL driver did not say what it is (" + error + "): the software renderer");
  }
  // A GL that rasterises on the CPU costs several times SDL's own blits to the window surface.
  if (!ChooseSoftwareRenderer(mode, gl, known)) {
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Forced, the driver is loaded here anyway: its name is read in this process.
    if (sdlRenderer_ && mode == RendererMode::Accelerated) gl = GlRendererName(sdlRenderer_);
  }
  if (!sdlRenderer_) {
    // SDL would otherwise show the window surface through an OpenGL texture, loading the very
    // GL driver (and its threads and memory) the choice is meant to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info;
  const std::string name = sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 ? info.name : "none";
  Log::Info("Renderer: " + name + " (" + std::string(RendererModeName(mode)) +
            (gl.empty() ? std::string() : ", GL driver " + gl) + ")");
}

bool App::LoadMainScene() {
  std::string error;
  std::unique_ptr<Node> tree = LoadTemplate(settings_.mainScene, &error);
  if (!tree) {
    if (error.empty()) {
      std::string where;
      for (const std::string& root : Resources::Roots()) where += (where.empty() ? "" : ", ") + root;
      error = "Main scene " + settings_.mainScene + ": no file " + settings_.mainScene + ".json in " + where;
    }
    Log::Error(error);
    return false;
  }
  scene_->Root()->AddChild(std::move(tree));
  return true;
}

bool App::StartUp() {
  SetCurrentPlatform(opts_.platform);
  StartGlProbe();
  if (!opts_.resourcesDir.empty()) {
    std::vector<std::string> roots{opts_.resourcesDir};
    for (std::string& r : Resources::DefaultRoots()) roots.push_back(std::move(r));
    Resources::SetRoots(std::move(roots));
  }
  if (opts_.headless) {
    // No GL probe for the store to overlap: the renderer comes first, so the main scene's
    // pictures are decoded while the store opens.
    if (!OpenVideo()) return false;
    MakeScene();
    PrefetchMainScene();
    if (!OpenStore()) return false;
  } else {
    if (!OpenStore() || !OpenVideo()) return false;
    MakeScene();
    PrefetchMainScene();
  }
  SetLaunchOptions(opts_);
  // Headless runs have nobody to listen: the players keep their state without a device.
  Audio::Setup(!opts_.headless);
  Rumble::Setup(!opts_.headless);
  if (settings_.beforeScene) settings_.beforeScene();
  // A manager woken by the scene may have found that the game cannot go on.
  return LoadMainScene() && PendingEndError() == nullptr;
}

void App::MakeScene() {
  scene_ = std::make_unique<Scene>();
  Scene::SetCurrent(scene_.get());
  UpdateScreenSize();
}

void App::PrefetchMainScene() {
  TextureCache* cache = TextureCache::Current();
  const ScreenInfo& screen = scene_->Screen();
  const float scale = TemplateCanvasScale(settings_.mainScene, static_cast<float>(screen.width),
                                          static_cast<float>(screen.height));
  if (!cache || scale <= 0.0f) return;
  // What the canvas sets as it wakes; set now, the worker decodes at that density.
  cache->SetScreenDensity(scale);
  cache->PrefetchForStart({settings_.mainScene});
}

void App::UpdateScreenSize() {
  int w = opts_.width, h = opts_.height;
  if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  ScreenInfo& screen = scene_->Screen();
  screen.width = w;
  screen.height = h;
}

void App::PumpEvents() {
  PointerInput& input = PointerInput::Get();
  // Cleared before the queue is read: a wake posted from now on is one more event.
  g_wakePending = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadDisplayRate();
        // What the window showed may be gone: draw the next frame whatever it holds.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          renderer_->Invalidate();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer_->Invalidate();
        break;
      // Touches arrive as mouse events too (SDL's default), so fingers need no path of their own.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.Push(PointerAction::Press, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.Push(PointerAction::Release,
                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        input.Push(PointerAction::Move, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_TEXTINPUT:
        if (TextInput* field = TextInput::Focused()) field->InsertText(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (TextInput* field = TextInput::Focused()) {
          const SDL_Keycode key = e.key.keysym.sym;
          if (key == SDLK_BACKSPACE)
            field->Backspace();
          else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE)
            field->EndEdit();
        } else if (e.key.repeat == 0) {
          Keys::Press(SDL_GetKeyName(e.key.keysym.sym));
        }
        break;
      default:
        break;
    }
  }
}

bool App::Frame(float dt, float idle) {
  presented_ = false;
  scene_->Frame(dt, this, idle);
  return presented_;
}

void App::Input(Scene& scene) {
  PumpEvents();
  PointerInput::Get().Process(scene);
}

void App::Present(Scene& scene) {
  Keys::EndFrame();
  if (PendingEndError() != nullptr) closeRequested_ = true;
  // A frame that looks like the last one is not drawn again: the screen (or the headless
  // surface) still shows it, and an idle game costs next to nothing.
  if (opts_.redrawAll) renderer_->Invalidate();
  const bool drew = renderer_->DrawIfChanged(scene);
  if (drew) renderer_->Present();
  presented_ = drew;
  ++drawnFrames_;
  // The on-screen keyboard (or the desktop's text input) follows the focused field.
  const bool wantText = TextInput::Focused() != nullptr;
  if (window_ && wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

void App::ReadDisplayRate() {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  // Displays that do not say run at the usual 60 Hz.
  pacer_.SetPeriod(1.0 / (rate > 0 ? rate : 60));
}

int App::RunScript() {
  Log::SetBufferEnabled(true);
  if (opts_.script == "-") {
    RunAutomationScript(std::cin, std::cout, *this);
    return 0;
  }
  std::ifstream file(opts_.script);
  if (!file) {
    Log::Error("Script " + opts_.script + ": cannot open the file");
    return 1;
  }
  RunAutomationScript(file, std::cout, *this);
  return 0;
}

int App::RunLoop() {
  if (opts_.headless) {
    // The fixed step, as fast as it goes: tests and screenshots count on it.
    for (long long n = 0; (opts_.frames < 0 || n < opts_.frames) && !closeRequested_; ++n)
      Frame(kFixedStep, 0.0f);
    return 0;
  }
  SdlLoopPlatform platform;
  WindowLoop loop(platform, pacer_);
  g_wakeEvent = SDL_RegisterEvents(1);
  if (g_wakeEvent == static_cast<Uint32>(-1)) g_wakeEvent = 0;
  SetMainLoopWaker(&PushWakeEvent);
  for (long long n = 0; opts_.frames < 0 || n < opts_.frames; ++n) {
    // The first frame's length is 0: the start-up is not time that passed in play.
    const WindowLoop::FrameTime t = loop.BeginFrame();
    const bool presented = Frame(t.dt, t.idle);
    if (closeRequested_) break;
    loop.AfterFrame(*scene_, presented);
  }
  return 0;
}

void App::Finish() {
  if (!opts_.screenshot.empty()) {
    std::string error;
    // With no frame run yet (--frames 0) the picture shows the scene as loaded.
    if (drawnFrames_ == 0) renderer_->Draw(*scene_);
    if (!renderer_->SavePng(opts_.screenshot, error)) Log::Error("Screenshot: " + error);
  }
  scene_->Quit();
}

int App::Run() {
  if (!StartUp()) return 1;
  const int code = opts_.script.empty() ? RunLoop() : RunScript();
  Finish();
  return PendingEndError() != nullptr ? 1 : code;
}

}  // namespace

int RunApplication(int argc, char** argv, const AppSettings& settings) {
  // The child that reads the GL driver's name for a window about to open (GlProbe).
  if (argc == 2 && std::string_view(argv[1]) == GL_PROBE_OPTION) return RunGlProbe();
  // Before anything looks for a resource: an installed game's folder is named by the game.
  Resources::SetInstalledFolder(settings.resourceFolder);
  const std::string prefix = settings.command + ": ";
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error, settings.options)) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(OptionsUsage(settings.command, settings.options).c_str(), stdout);
    return 0;
  }
  // A mistyped folder would leave only the built-in resources in use, without a word.
  if (!options.resourcesDir.empty() && !std::filesystem::is_directory(options.resourcesDir)) {
    std::fprintf(stderr, "%s--resources: '%s' is not a folder\n", prefix.c_str(),
                 options.resourcesDir.c_str());
    return 2;
  }
  if (settings.checkOptions && !settings.checkOptions(options, error)) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), error.c_str());
    return 2;
  }
  App app(options, settings);
  return app.Run();
}

}  // namespace eng
