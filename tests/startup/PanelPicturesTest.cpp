#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameEnv.h"
#include "HeadlessCanvas.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "puzzle/Element.h"
#include "screens/WinLayer.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {

// The real main scene drawn as the headless game draws it, so pictures are loaded where the
// game loads them: by what is drawn and by the picture worker.
class PanelPictures : public GameEnv, protected HeadlessCanvas {
 protected:
  void SetUp() override {
    GameEnv::SetUp();
    ASSERT_TRUE(Open(SDL_PIXELFORMAT_ARGB8888));
  }
  void TearDown() override {
    Stop();
    Close();
    GameEnv::TearDown();
  }
  // The first frame, drawn, and the start-up gift notice of a new store closed.
  void Boot() {
    Start();
    DrawnFrames(1);
    UIManager::Instance()->ClosePanel("GetBgLayer");
  }
  void DrawnFrames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      renderer->Draw(*scene);
    }
  }
  eng::TextureCache& Cache() { return renderer->Textures(); }
  // Frames until the panels' pictures are with the worker (they wait for the start's pictures
  // to settle), then until it has decoded them all and the next frame has made them textures.
  void PicturesAhead() {
    for (int i = 0; i < 120 && Cache().PrefetchWaiting(); ++i) DrawnFrames(1);
    ASSERT_FALSE(Cache().PrefetchWaiting()) << "the panels' pictures were never handed to the worker";
    Cache().Worker().WaitUntilIdle();
    DrawnFrames(1);
  }
  int DecodesInAll() {
    int n = 0;
    for (const auto& [file, count] : Cache().Decodes()) n += count;
    return n;
  }
  // Files decoded more than once, with their counts, for the failure message.
  std::string DecodedAgain() {
    std::string out;
    for (const auto& [file, count] : Cache().Decodes())
      if (count > 1)
        out += std::filesystem::path(file).filename().string() + " ×" + std::to_string(count) + " ";
    return out;
  }
  // The surface's bytes inside a screen rect.
  std::vector<Uint8> Pixels(const eng::Rect& r) const {
    std::vector<Uint8> out;
    const auto* p = static_cast<const Uint8*>(surface->pixels);
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(surface->w, static_cast<int>(r.x + r.w));
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(surface->h, static_cast<int>(r.y + r.h));
         ++y)
      out.insert(out.end(), p + y * surface->pitch + x0 * 4, p + y * surface->pitch + x1 * 4);
    return out;
  }
  // Every shown picture of the open panel has its texture.
  void ExpectPanelPicturesShown(const std::string& key) {
    PanelBase* panel = UIManager::Instance()->GetPanel(key);
    ASSERT_NE(panel, nullptr) << key << " is not open";
    int pictures = 0;
    std::vector<eng::Image*> images;
    panel->GetNode()->GetComponentsInChildren(images);
    for (eng::Image* image : images) {
      if (image->picture.empty() || !image->GetNode()->ActiveInHierarchy()) continue;
      ++pictures;
      const eng::Texture* tex = image->GetTexture();
      EXPECT_TRUE(tex && tex->handle) << key << ": " << image->picture;
    }
    EXPECT_GT(pictures, 0) << key;
  }
};

// The start decodes each picture once, and so does prefetching: a panel opened once the
// worker is done decodes nothing more, and its pictures are all there on its first frame.
TEST_F(PanelPictures, EachPictureIsDecodedOnceAndPanelsOpenOnPicturesDecodedAhead) {
  Boot();
  ASSERT_GT(DecodesInAll(), 0);
  EXPECT_EQ(DecodedAgain(), "") << "at start";
  PicturesAhead();

  struct Case {
    const char* what;
    const char* open;  // a HUD button, or empty for the win screen
    const char* key;
  };
  const Case cases[] = {
      {"settings", "settingBtn", "SettingLayer"},
      {"level list", "levelBtn", "LevelLayer"},
      {"shop", "shopBtn", "ShopLayer"},
      {"win screen", "", "WinLayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = DecodesInAll();
    if (*c.open)
      TapPath(std::string(kHud) + c.open);
    else
      UIManager::Instance()->OpenPanel(WinLayer::skinPath);
    renderer->Draw(*scene);
    ExpectPanelPicturesShown(c.key);
    DrawnFrames(30);
    EXPECT_EQ(DecodesInAll(), before) << "decoded on the panel's open: " << DecodedAgain();
    UIManager::Instance()->ClosePanel(c.key);
    DrawnFrames(30);
  }
  EXPECT_EQ(DecodedAgain(), "");
}

// The start hands the worker, besides the templates' pictures, those the first frame shows
// that code sets: the board's units in the player's skin; and the tutorial's hand only on the
// level whose first frame points with it. Let run before the first frame, the worker has
// decoded every unit picture the board then shows.
TEST_F(PanelPictures, TheStartDecodesTheBoardsUnitsAheadAndTheHandOnlyForTheTutorial) {
  struct Case {
    const char* what;
    int level;
    bool hand;
  };
  const Case cases[] = {{"the tutorial", 1, true}, {"a later level", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record stands at the level before the game starts again.
    Start();
    Frames(1);
    StorageManager* storage = StorageManager::Instance();
    storage->playerData.maxLevel = storage->playerData.curLevel = c.level;
    storage->Save();
    Frames(2);
    Stop();

    // A cache holding nothing yet, as at a process's start.
    renderer = std::make_unique<eng::Renderer>(sdl, surface);
    Cache().Worker().Hold(true);
    Start();
    Cache().Worker().Hold(false);
    Cache().Worker().WaitUntilIdle();
    std::set<std::string> ahead;
    for (const eng::DecodedPicture& d : Cache().Worker().TakeFinished()) ahead.insert(d.path);
    DrawnFrames(1);
    ASSERT_EQ(StorageManager::Instance()->playerData.curLevel, c.level);

    std::set<std::string> units;
    std::vector<Element*> elements;
    scene->Root()->GetComponentsInChildren(elements);
    for (Element* element : elements)
      if (element->GetNode()->ActiveInHierarchy())
        if (const eng::Image* image = element->GetNode()->GetComponent<eng::Image>())
          units.insert(image->picture);
    ASSERT_FALSE(units.empty());
    for (const std::string& unit : units)
      EXPECT_TRUE(ahead.contains(unit)) << unit << " was not decoded ahead";
    EXPECT_EQ(ahead.contains("UIpicture/hand"), c.hand);
    Stop();
  }
}

// A panel opened while the worker has not come to its pictures yet decodes them itself, on
// its first frame, and the worker then leaves them alone.
TEST_F(PanelPictures, APanelOpenedBeforeItsPicturesAreReadyDecodesThemItself) {
  Cache().Worker().Hold(true);
  Boot();
  DrawnFrames(1);
  const int before = DecodesInAll();
  TapPath(std::string(kHud) + "settingBtn");
  renderer->Draw(*scene);
  ExpectPanelPicturesShown("SettingLayer");
  EXPECT_GT(DecodesInAll(), before);
  Cache().Worker().Hold(false);
  PicturesAhead();
  DrawnFrames(10);
  EXPECT_EQ(DecodedAgain(), "");
}

// What a panel shows does not hang on which thread decoded its pictures: those decoded ahead
// hold only their reduced pixels, and a copy at another size is still made from the file's.
TEST_F(PanelPictures, APanelLooksTheSameWhetherItsPicturesWereDecodedAheadOrOnItsOpen) {
  std::vector<std::vector<Uint8>> shown;
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on the open");
    if (!renderer) renderer = std::make_unique<eng::Renderer>(sdl, surface);
    Cache().Worker().Hold(!ahead);
    Boot();
    if (ahead)
      PicturesAhead();
    else
      DrawnFrames(2);
    TapPath(std::string(kHud) + "settingBtn");
    DrawnFrames(40);
    // Inside the card only: the board behind it and its round corners show the gift's
    // background, drawn at random.
    const eng::Node* card = UIManager::Instance()->GetPanel("SettingLayer")->GetNode()->Find("bg");
    ASSERT_NE(card, nullptr);
    const eng::Rect r = eng::ScreenRect(*scene, *card);
    shown.push_back(Pixels({r.x + 24, r.y + 24, r.w - 48, r.h - 48}));
    Cache().Worker().Hold(false);
    renderer.reset();
    Stop();
  }
  EXPECT_TRUE(shown[0] == shown[1]) << "the settings differ";
}

// The number of threads of this process with the name, or all of them.
int Threads(const char* name = nullptr) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(entry.path() / "comm"), comm);
    if (!name || comm == name) ++n;
  }
  return n;
}

// The worker's threads end with the cache that owns them and with ResetContext, even while
// they still have pictures to decode (the start's second thread among them, until the panels'
// pictures come), and no other thread does.
TEST_F(PanelPictures, TheWorkerThreadsEndWithTheirCacheAndWithResetContext) {
  // The cache destroyed first: ResetContext takes the store the second start needs.
  for (const bool byReset : {false, true}) {
    SCOPED_TRACE(byReset ? "ResetContext" : "the cache destroyed");
    if (!renderer) renderer = std::make_unique<eng::Renderer>(sdl, surface);
    Start();
    Cache().Worker().Hold(true);
    DrawnFrames(2);
    const int running = Threads();
    const int workers = Threads(eng::PictureWorker::kThreadName);
    EXPECT_GE(workers, 1);
    if (byReset)
      eng::ResetContext();
    else
      renderer.reset();
    EXPECT_EQ(Threads(eng::PictureWorker::kThreadName), 0);
    EXPECT_EQ(Threads(), running - workers);
    Stop();
  }
}

}  // namespace
