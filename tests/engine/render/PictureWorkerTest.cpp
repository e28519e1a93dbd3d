#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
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

}  // namespace
