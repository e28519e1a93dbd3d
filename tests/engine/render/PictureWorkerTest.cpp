#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/render/PictureWorker.h"

namespace {

// A resource folder of small pictures and templates naming them, and a worker reading it.
class PictureWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "UIpicture");
    std::filesystem::create_directories(dir.Path() / "Prefabs");
    for (const char* name : {"panel", "button", "icon", "hidden", "row"}) Picture(name);
    // A panel with a hidden part and a row placed from another template.
    Text("Prefabs/Panel.json",
         R"({"name": "Panel", "components": [{"type": "Image", "picture": "UIpicture/panel"}],
      "children": [
        {"name": "ok", "components": [{"type": "Image", "picture": "UIpicture/button"}, {"type": "Button"}]},
        {"name": "more", "active": false, "components": [{"type": "Image", "picture": "UIpicture/hidden"}]},
        {"prefab": "Prefabs/Row", "name": "row"},
        {"name": "blank", "components": [{"type": "Image", "color": "#ff0000"}]}]})");
    Text("Prefabs/Row.json", R"({"name": "Row", "components": [{"type": "Image", "picture": "UIpicture/row"}],
      "children": [{"name": "icon", "components": [{"type": "Image", "picture": "UIpicture/icon"}]}]})");
  }

  void Picture(const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xff336699);
    ASSERT_EQ(IMG_SavePNG(s, dir.File("UIpicture/" + name + ".png").c_str()), 0);
    SDL_FreeSurface(s);
  }
  // A 32×32 picture of one colour, kept in the file in the given pixel format.
  void Picture(const std::string& name, Uint32 format, SDL_Color colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, SDL_BITSPERPIXEL(format), format);
    ASSERT_NE(s, nullptr);
    if (s->format->palette) SDL_SetPaletteColors(s->format->palette, &colour, 1, 1);
    SDL_FillRect(s, nullptr,
                 s->format->palette ? 1 : SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
    ASSERT_EQ(IMG_SavePNG(s, dir.File(name + ".png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  void Text(const std::string& name, const std::string& text) { std::ofstream(dir.File(name)) << text; }

  eng::PictureWorker::Job Job(std::vector<std::string> templates, std::vector<std::string> pictures = {}) {
    eng::PictureWorker::Job job;
    job.templates = std::move(templates);
    job.pictures = std::move(pictures);
    job.roots = {dir.Path().string()};
    job.screenDensity = 1.0f;
    return job;
  }
  static std::set<std::string> Finished(eng::PictureWorker& worker) {
    std::set<std::string> paths;
    for (const eng::DecodedPicture& d : worker.TakeFinished()) {
      EXPECT_NE(d.pixels, nullptr) << d.path;
      paths.insert(d.path);
    }
    return paths;
  }
  // The pictures decoded, by name, each expected once.
  static std::set<std::string> DecodedOnce(const eng::PictureWorker& worker) {
    std::set<std::string> names;
    for (const auto& [file, count] : worker.DecodesByFile()) {
      EXPECT_EQ(count, 1) << file;
      names.insert("UIpicture/" + std::filesystem::path(file).stem().string());
    }
    return names;
  }

  eng::test::TempDir dir;
};

// The pictures a template names, those of the templates placed in it included, each decoded
// once however many jobs name it; only the shown ones when asked; none for a missing file.
TEST_F(PictureWorkerTest, DecodesWhatTheTemplatesNameOnce) {
  struct Case {
    const char* what;
    bool shownOnly;
    std::vector<std::string> extra;
    std::set<std::string> decoded;
  };
  const Case cases[] = {
      {"every node",
       false,
       {},
       {"UIpicture/panel", "UIpicture/button", "UIpicture/hidden", "UIpicture/row", "UIpicture/icon"}},
      {"shown nodes only",
       true,
       {},
       {"UIpicture/panel", "UIpicture/button", "UIpicture/row", "UIpicture/icon"}},
      {"named again, and missing",
       true,
       {"UIpicture/button", "UIpicture/nowhere"},
       {"UIpicture/panel", "UIpicture/button", "UIpicture/row", "UIpicture/icon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::PictureWorker worker;
    eng::PictureWorker::Job job = Job({"Prefabs/Panel"}, c.extra);
    job.shownOnly = c.shownOnly;
    worker.Queue(std::move(job));
    // A second job naming pictures the first has adds no decode.
    worker.Queue(Job({"Prefabs/Row"}, {"UIpicture/panel"}));
    worker.WaitUntilIdle();
    EXPECT_EQ(Finished(worker), c.decoded);
    EXPECT_EQ(DecodedOnce(worker), c.decoded);
  }
}

// What the main thread claims is its own: a picture claimed before the worker comes to it is
// never decoded there, and one the worker has finished is handed over once.
TEST_F(PictureWorkerTest, AClaimedPictureIsTheMainThreads) {
  eng::PictureWorker worker;
  worker.Hold(true);
  worker.Queue(Job({"Prefabs/Panel"}));
  EXPECT_FALSE(worker.Claim("UIpicture/button").has_value());
  worker.Hold(false);
  worker.WaitUntilIdle();
  EXPECT_FALSE(DecodedOnce(worker).contains("UIpicture/button"));
  const std::optional<eng::DecodedPicture> panel = worker.Claim("UIpicture/panel");
  ASSERT_TRUE(panel.has_value());
  ASSERT_NE(panel->pixels, nullptr);
  EXPECT_EQ(panel->pixels->w, 8);
  EXPECT_FALSE(worker.Claim("UIpicture/panel").has_value());
  EXPECT_EQ(Finished(worker), (std::set<std::string>{"UIpicture/hidden", "UIpicture/row", "UIpicture/icon"}));
}

// Stopping drops the work not started and ends the thread; new work starts it again.
TEST_F(PictureWorkerTest, StopDropsWhatIsNotStartedAndNewWorkStartsAgain) {
  eng::PictureWorker worker;
  worker.Hold(true);
  worker.Queue(Job({"Prefabs/Panel"}));
  worker.Stop();
  EXPECT_TRUE(worker.Idle());
  EXPECT_TRUE(Finished(worker).empty());
  EXPECT_TRUE(worker.DecodesByFile().empty());
  worker.Queue(Job({"Prefabs/Row"}));
  worker.WaitUntilIdle();
  EXPECT_EQ(Finished(worker), (std::set<std::string>{"UIpicture/row", "UIpicture/icon"}));
}

// The start's first job is made for the density the scene's file gives, and a pad refits its
// canvas as it wakes: a job for another density drops the work for the old one, queued or
// finished, and the pictures are decoded again for the new one, each handed over once.
TEST_F(PictureWorkerTest, AJobForAnotherScreenDensityDropsTheOldOnesWork) {
  struct Case {
    const char* what;
    bool oldOnesFinished;
  };
  for (const Case c : {Case{"still queued", false}, Case{"already finished", true}}) {
    SCOPED_TRACE(c.what);
    eng::PictureWorker worker;
    if (!c.oldOnesFinished) worker.Hold(true);
    eng::PictureWorker::Job first = Job({"Prefabs/Row"});
    first.start = true;
    worker.Queue(std::move(first));
    if (c.oldOnesFinished) worker.WaitUntilIdle();
    eng::PictureWorker::Job refitted = Job({"Prefabs/Panel"});
    refitted.screenDensity = 0.5f;
    refitted.start = true;
    worker.Queue(std::move(refitted));
    worker.Hold(false);
    worker.WaitUntilIdle();
    std::map<std::string, float> densities;
    for (const eng::DecodedPicture& d : worker.TakeFinished()) {
      EXPECT_FALSE(densities.contains(d.path)) << d.path << " handed over twice";
      densities[d.path] = d.screenDensity;
    }
    const std::map<std::string, float> expected{{"UIpicture/panel", 0.5f},
                                                {"UIpicture/button", 0.5f},
                                                {"UIpicture/hidden", 0.5f},
                                                {"UIpicture/row", 0.5f},
                                                {"UIpicture/icon", 0.5f}};
    EXPECT_EQ(densities, expected);
  }
}

// A panel opened before the worker came to its pictures: the main thread decodes those it
// cannot wait for while the worker decodes the rest, as the cache does; a start's job has a
// second thread decoding beside the first (where the machine has a CPU for it), the first
// frame waiting for what either is decoding. Every picture is decoded once, on one thread or
// another, with its own pixels, whichever pixel formats the threads meet first. Under
// ThreadSanitizer this is the check of the hand-over.
TEST_F(PictureWorkerTest, TheMainThreadDecodesAlongsideTheWorker) {
  struct Kind {
    const char* name;
    Uint32 format;
    Uint8 alpha;
  };
  const Kind kinds[] = {{"rgb", SDL_PIXELFORMAT_RGB24, 255},
                        {"palette", SDL_PIXELFORMAT_INDEX8, 255},
                        {"alpha", SDL_PIXELFORMAT_ABGR8888, 128}};
  std::vector<std::string> names;
  std::map<std::string, Uint32> argb;
  for (int i = 0; i < 8; ++i)
    for (const Kind& k : kinds) {
      const std::string name = "UIpicture/" + std::string(k.name) + std::to_string(i);
      const SDL_Color colour{static_cast<Uint8>(20 * i), 160, 240, k.alpha};
      Picture(name, k.format, colour);
      names.push_back(name);
      argb[name] = Uint32{colour.a} << 24 | Uint32{colour.r} << 16 | Uint32{colour.g} << 8 | colour.b;
    }
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "the start's job" : "a panel's job");
    eng::PictureWorker::Job job = Job({}, names);
    job.start = start;
    eng::PictureWorker worker;
    worker.Queue(job);
    std::map<std::string, int> had;
    // From the last, while the worker goes from the first: they meet somewhere between.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      std::optional<eng::DecodedPicture> d = worker.Claim(*it, true);
      if (!d) {
        const eng::PictureFile source = eng::FindPictureFile(job.roots, *it, job.screenDensity);
        worker.NoteDecode(source.file);
        d = eng::DecodePicture(*it, source, job.screenDensity, false);
      }
      ASSERT_NE(d->pixels, nullptr) << *it << ": " << d->error;
      // ARGB8888 as asked (another order or size of pixel reads as another value).
      EXPECT_EQ(*static_cast<const Uint32*>(d->pixels->pixels), argb[*it]) << *it;
      EXPECT_EQ(d->opaque, (argb[*it] >> 24) == 255) << *it;
      ++had[d->path];
    }
    worker.WaitUntilIdle();
    EXPECT_TRUE(Finished(worker).empty());
    EXPECT_EQ(had.size(), names.size());
    for (const auto& [name, count] : had) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(worker.DecodesByFile().size(), names.size());
    for (const auto& [file, count] : worker.DecodesByFile()) EXPECT_EQ(count, 1) << file;
  }
}

// The start's jobs and then a panel's, as the game queues them: the second thread ends with
// the panel's job and the first decodes the rest; each picture once, and a stop in between
// leaves the next start with both threads again.
TEST_F(PictureWorkerTest, TheStartsJobsAndThenAPanelsEachPictureOnce) {
  eng::PictureWorker worker;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first start" : "after a stop");
    eng::PictureWorker::Job first = Job({"Prefabs/Row"});
    first.start = true;
    eng::PictureWorker::Job board = Job({}, {"UIpicture/button"});
    board.start = true;
    worker.Queue(std::move(first));
    worker.Queue(std::move(board));
    worker.Queue(Job({"Prefabs/Panel"}));
    worker.WaitUntilIdle();
    const std::set<std::string> all{"UIpicture/panel", "UIpicture/button", "UIpicture/hidden",
                                    "UIpicture/row", "UIpicture/icon"};
    EXPECT_EQ(Finished(worker), all);
    // The count of decodes runs on over a stop: once more each.
    std::set<std::string> decoded;
    for (const auto& [file, count] : worker.DecodesByFile()) {
      EXPECT_EQ(count, round + 1) << file;
      decoded.insert("UIpicture/" + std::filesystem::path(file).stem().string());
    }
    EXPECT_EQ(decoded, all);
    worker.Stop();
  }
}

#ifdef __linux__
// The ids of the worker's threads, found by their name.
std::vector<int> WorkerThreads() {
  std::vector<int> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(entry.path() / "comm"), comm);
    if (comm == eng::PictureWorker::kThreadName) ids.push_back(std::stoi(entry.path().filename().string()));
  }
  return ids;
}

// Once the start is over the worker may run on every CPU again, and a start's job queued after
// that (a scene loaded again) moves no other thread: the one queuing keeps all its CPUs.
TEST_F(PictureWorkerTest, TheStartsPlacementIsUndoneAndMovesNoOtherThread) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  if (CPU_COUNT(&mine) < 2) GTEST_SKIP() << "one CPU: nothing is kept off";
  struct Restore {
    cpu_set_t set;
    ~Restore() { sched_setaffinity(0, sizeof set, &set); }
  } restore{mine};
  eng::PictureWorker worker;
  eng::PictureWorker::Job start = Job({"Prefabs/Row"});
  start.start = true;
  worker.Queue(std::move(start));
  worker.Queue(Job({"Prefabs/Panel"}));
  worker.WaitUntilIdle();
  // The start's second thread (on three CPUs or more) ends with the panel's job; it may take
  // a moment to be gone.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (WorkerThreads().size() > 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(WorkerThreads().size(), 1u);
  cpu_set_t placed;
  CPU_ZERO(&placed);
  ASSERT_EQ(sched_getaffinity(WorkerThreads().front(), sizeof placed, &placed), 0);
  EXPECT_TRUE(CPU_EQUAL(&placed, &mine)) << CPU_COUNT(&placed) << " of " << CPU_COUNT(&mine) << " CPUs";

  eng::PictureWorker::Job again = Job({}, {"UIpicture/icon"});
  again.start = true;
  worker.Queue(std::move(again));
  worker.WaitUntilIdle();
  cpu_set_t caller;
  CPU_ZERO(&caller);
  ASSERT_EQ(sched_getaffinity(0, sizeof caller, &caller), 0);
  EXPECT_TRUE(CPU_EQUAL(&caller, &mine)) << CPU_COUNT(&caller) << " of " << CPU_COUNT(&mine) << " CPUs";
  worker.Stop();
}
#endif

}  // namespace
