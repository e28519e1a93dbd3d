#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameEnv.h"
#include "ScriptedServer.h"
#include "app/CrashReport.h"
#include "app/CrashReportManager.h"
#include "app/EventManager.h"
#include "app/GameOptions.h"
#include "startup/GameDirector.h"
#include "app/ScreenOrientation.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/ui/CanvasScaler.h"
#include "net/NetManager.h"
#include "puzzle/GameManager.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/NativeActivity.h"
#include "services/PlatformUtil.h"
#include "services/VirateManager.h"
#include "storage/StorageManager.h"
#include "ui/EffectManager.h"
#include "ui/UIManager.h"

namespace {

// Which of the managers that start-up creates exist right now (the scene's own UIManager and
// AudioManager exist from the start and are left out).
std::vector<std::string> CreatedManagers() {
  std::vector<std::string> out;
  auto note = [&out](bool exists, const char* name) {
    if (exists) out.emplace_back(name);
  };
  note(CrashReportManager::Existing(), "CrashReportManager");
  note(PlatformUtil::Existing(), "PlatformUtil");
  note(StorageManager::Existing(), "StorageManager");
  note(AdManager::Existing(), "AdManager");
  note(EventManager::Existing(), "EventManager");
  note(GameManager::Existing(), "GameManager");
  note(NetManager::Existing(), "NetManager");
  note(EffectManager::Existing(), "EffectManager");
  note(VirateManager::Existing(), "VirateManager");
  return out;
}

using StartupTest = GameEnv;

TEST_F(StartupTest, BringsManagersUpInTheirOrder) {
  struct Seen {
    std::string step;
    std::vector<std::string> created;
  };
  std::vector<Seen> seen;
  std::string deviceIdAtStorage;
  bool busBeforeUi = true;
  GameDirector::stepObserver = [&](std::string_view step) {
    seen.push_back({std::string(step), CreatedManagers()});
    if (step == "StorageManager.Init") deviceIdAtStorage = StorageManager::Existing()->playerData.deviceId;
    if (step == "UIManager.Init") busBeforeUi = EventManager::Existing() != nullptr;
  };
  Start();

  using List = std::vector<std::string>;
  const List crash = {"CrashReportManager"};
  const List platform = {"CrashReportManager", "PlatformUtil"};
  const List storage = {"CrashReportManager", "PlatformUtil", "StorageManager"};
  const List ads = {"CrashReportManager", "PlatformUtil", "StorageManager", "AdManager"};
  const List bus = {"CrashReportManager", "PlatformUtil", "StorageManager", "AdManager", "EventManager"};
  const List game = {"CrashReportManager", "PlatformUtil", "StorageManager",
                     "AdManager",          "EventManager", "GameManager"};
  const List net = {"CrashReportManager", "PlatformUtil", "StorageManager", "AdManager",
                    "EventManager",       "GameManager",  "NetManager"};
  const List effects = {"CrashReportManager", "PlatformUtil", "StorageManager", "AdManager",
                        "EventManager",       "GameManager",  "NetManager",     "EffectManager"};
  const List all = {"CrashReportManager", "PlatformUtil", "StorageManager", "AdManager",    "EventManager",
                    "GameManager",        "NetManager",   "EffectManager",  "VirateManager"};
  const std::vector<std::pair<std::string, List>> expected = {
      {"ScreenOrientation", {}},
      {"CrashReportManager.Init", crash},
      {"PlatformUtil.Init", platform},
      {"StorageManager.Init", storage},
      {"AdManager.Init", ads},
      {"UIManager.Init", ads},
      {"EventManager.Init", bus},
      {"GameManager.Init", game},
      {"NetManager", net},
      {"EffectManager.Init", effects},
      {"AudioManager", effects},
      {"VirateManager", all},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].step, expected[i].first) << "step " << i;
    EXPECT_EQ(seen[i].created, expected[i].second) << "after " << expected[i].first;
  }

  // Why the order matters: the new record took the device id the bridge had found.
  EXPECT_EQ(deviceIdAtStorage, PlatformUtil::Existing()->uuid);
  EXPECT_FALSE(busBeforeUi);
  // Each Init did its work, on the managers start-up was meant to reach.
  ASSERT_TRUE(EventManager::Existing()->eventDictionary.has_value());
  EXPECT_TRUE(EffectManager::Existing()->initialised);
  EXPECT_EQ(PlatformUtil::Existing()->notchHeight, -1.0f);
  EXPECT_EQ(UIManager::Instance()->curBgId, 1);
  EXPECT_EQ(UIManager::Instance()->GetNode()->Name(), "UIManager");
  EXPECT_EQ(AudioManager::Instance()->GetNode()->Name(), "AudioManager");
  EXPECT_FALSE(director->isLoadGame);
  EXPECT_EQ(ScreenOrientation::orientation, ScreenOrientationKind::Portrait);
  EXPECT_TRUE(ScreenOrientation::autorotateToPortrait && ScreenOrientation::autorotateToPortraitUpsideDown);
  EXPECT_FALSE(ScreenOrientation::autorotateToLandscapeLeft || ScreenOrientation::autorotateToLandscapeRight);
  // Created managers live under the scene root, named as the one-instance base names them.
  EXPECT_NE(scene->Find("NetManager (Singleton)"), nullptr);
  EXPECT_NE(scene->Find("PlatformUtil (Singleton)"), nullptr);
}

// The application decodes the main scene's pictures ahead at the scale its canvas is read to
// have from the file; on a phone's screen that is the scale the woken scene has (a pad's
// canvas is refitted as it wakes, and the picture worker drops what it did for the other).
TEST_F(StartupTest, TheMainScenesCanvasScaleIsReadAheadAsItWakes) {
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float ahead = eng::TemplateCanvasScale("Scenes/Main", static_cast<float>(w), static_cast<float>(h));
    Restart(w, h);
    EXPECT_GT(ahead, 0.0f);
    EXPECT_EQ(ahead, scene->Screen().canvasScale);
  }
}

TEST_F(StartupTest, PadShapedScreensStartTheLevelInTheFirstPerFrameStep) {
  struct Case {
    int width, height;
    bool pad;
  };
  const Case cases[] = {
      {1080, 1920, false}, {540, 960, false}, {1000, 1700, true}, {1600, 2560, true}, {1536, 2048, true},
  };
  // Runs its first-frame hook after the director's and before any per-frame hook.
  struct Probe : eng::Component {
    std::string_view TypeName() const override { return "Probe"; }
    void Start() override { loadedAtFirstFrame = director->isLoadGame; }
    GameDirector* director = nullptr;
    bool loadedAtFirstFrame = false;
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
    Start(c.width, c.height);
    EXPECT_EQ(UIManager::Instance()->isPad, c.pad) << label;
    auto* probe = scene->Root()->CreateChild("probe")->AddComponent<Probe>();
    probe->director = director;
    Frame();
    EXPECT_EQ(probe->loadedAtFirstFrame, !c.pad) << label;
    EXPECT_TRUE(director->isLoadGame) << label;
    Stop();
  }
}

// A phone whose activity never answers: only the director's own login is seen.
struct SilentActivity final : NativeActivity {
  bool CallActivity(const std::string&, const std::string&) override { return true; }
};

// What reaches the server is counted there. The record was settled by an earlier start (with
// no server), so no change of it is uploaded in the first frame: a request is the login.
TEST_F(StartupTest, LogsInOnDesktopOnly) {
  NativeActivity::Install(std::make_unique<SilentActivity>());
  const std::pair<eng::PlatformKind, bool> cases[] = {{eng::PlatformKind::Other, true},
                                                      {eng::PlatformKind::Mac, true},
                                                      {eng::PlatformKind::Android, false},
                                                      {eng::PlatformKind::Ios, false}};
  for (auto [platform, logsIn] : cases) {
    SCOPED_TRACE(eng::PlatformName(platform));
    eng::SetCurrentPlatform(platform);
    eng::SetLaunchOptions({});
    SetLaunchGameOptions({});
    Start();
    Frames(3);
    net_test::ScriptedServer server;
    GameOptions options;
    options.server = server.BaseUrl();
    SetLaunchGameOptions(options);
    Restart();
    const std::string record = StorageManager::Instance()->GetPlayerDataString();
    Frame();
    NetManager* net = NetManager::Instance();
    ASSERT_NE(net, nullptr);
    // Until the answers are in (a guard against a hang, not a measure: the first request of
    // a process opens libcurl).
    for (int i = 0; i < 30'000 && net->InFlight() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frame();
    }
    ASSERT_EQ(net->InFlight(), 0);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), logsIn ? 1u : 0u);
    if (logsIn) {
      EXPECT_TRUE(requests[0].head.starts_with("POST /login ")) << requests[0].head;
      EXPECT_EQ(requests[0].body, record);
    }
    Stop();
  }
  SetLaunchGameOptions({});
  NativeActivity::Install(nullptr);
}

TEST_F(StartupTest, AdCheckRunsOncePerSecondAndDropsTheExcess) {
  struct Case {
    const char* label;
    std::vector<float> frames;
    int checks;
    float passTimeAfter;
  };
  const Case cases[] = {
      {"under a second", {0.5f, 0.4f}, 0, 0.9f},
      {"crossing a second", {0.5f, 0.4f, 0.2f}, 1, 0.0f},
      {"exactly a second", {1.0f}, 1, 0.0f},
      {"one long frame owes no second check", {2.5f}, 1, 0.0f},
      {"the excess is not carried", {0.9f, 0.3f, 0.8f}, 1, 0.8f},
  };
  for (const Case& c : cases) {
    Start();
    Frame(0.0f);  // first-frame hooks; no time passes
    const int before = AdManager::Instance()->checkCount;
    for (float dt : c.frames) Frame(dt);
    EXPECT_EQ(AdManager::Instance()->checkCount - before, c.checks) << c.label;
    EXPECT_NEAR(director->passTime, c.passTimeAfter, 1e-4) << c.label;
    Stop();
  }
}

TEST_F(StartupTest, AdCheckTakesTheBannerDownWhileATicketRuns) {
  Start();
  Frame(1.0f);
  AdManager* ads = AdManager::Instance();
  EXPECT_TRUE(ads->bannerView);
  StorageManager::Instance()->BuyTicketFree(GoodId::Ticket1);
  Frame(1.0f);
  EXPECT_FALSE(ads->bannerView);
  SetNow(now + 601);
  Frame(1.0f);
  EXPECT_TRUE(ads->bannerView);
}

TEST_F(StartupTest, LoadGameRunsOnce) {
  Start();
  Frame();
  ASSERT_TRUE(director->isLoadGame);
  StorageData& data = StorageManager::Instance()->playerData;
  data.freeBgId = 0;
  director->LoadGame();
  EXPECT_EQ(data.freeBgId, 0) << "the free-background check ran again";
}

// The free background: lent for one week from the first start with more than one level.
class FreeBackgroundTest : public GameEnv {
 protected:
  void SetUp() override {
    GameEnv::SetUp();
    Start();
    game = GameManager::Instance();
    storage = StorageManager::Instance();
    ui = UIManager::Instance();
    game->levelCfgList.a.resize(3);
  }
  // The record as a player who has had the gift since `since`.
  void Lent(int64_t since, int curBg) {
    StorageData& d = storage->playerData;
    d.freeBgId = GameDirector::kFreeBgId;
    d.freeBgTime = static_cast<int32_t>(since);
    d.bgList = {1, 4, 9};
    d.buyIdList.clear();
    d.curBg = curBg;
    storage->needSave = false;
  }
  GameManager* game = nullptr;
  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;
};

TEST_F(FreeBackgroundTest, GrantedOnceThereIsMoreThanOneLevel) {
  StorageData& d = storage->playerData;
  d.freeBgId = 0;
  d.freeBgTime = 0;
  storage->needSave = false;

  game->levelCfgList.a.resize(1);
  director->CheckShowReward();
  EXPECT_EQ(d.freeBgId, 0);
  EXPECT_FALSE(storage->needSave);

  game->levelCfgList.a.resize(2);
  eng::LogCapture log;
  director->CheckShowReward();
  EXPECT_EQ(d.freeBgId, 9);
  EXPECT_EQ(d.freeBgTime, now);
  EXPECT_TRUE(storage->needSave);
  // The gift notice is opened (or, while its template is missing, named in the error).
  const bool opened = ui->panelDict.contains(GameDirector::kFreeBgPanel);
  const bool namedMissing =
      log.Contains(eng::LogLevel::Error, std::string("panelMgr.OpenPanel fail, skin is null,skinPath = ") +
                                             GameDirector::kFreeBgPanel);
  EXPECT_TRUE(opened || namedMissing);
}

TEST_F(FreeBackgroundTest, BrandNewPlayerGetsItOnTheFirstStart) {
  // The fixture's start built a fresh record; the number of levels decides, not progress.
  EXPECT_EQ(storage->playerData.maxLevel, 1);
  Frame();
  EXPECT_EQ(storage->playerData.freeBgId, 9);
  EXPECT_EQ(storage->playerData.freeBgTime, now);
}

TEST_F(FreeBackgroundTest, KeptForLessThanAWeekAndWithdrawnAfter) {
  struct Case {
    const char* label;
    int64_t since;  // seconds before now (negative: the clock was set back)
    bool bought;
    int curBg;  // the background in use at the start
    bool withdrawn;
    int curBgAfter;
  };
  const Case cases[] = {
      {"one second short of a week", 604'799, false, 9, false, 9},
      {"a full week", 604'800, false, 9, true, 1},
      {"long after", 10'000'000, false, 9, true, 1},
      {"clock set back", -3'600, false, 9, false, 9},
      {"bought meanwhile", 604'800, true, 9, false, 9},
      {"another background in use", 604'800, false, 4, true, 4},
  };
  for (const Case& c : cases) {
    Lent(now - c.since, c.curBg);
    if (c.bought) storage->playerData.buyIdList = {9};
    director->CheckShowReward();
    const StorageData& d = storage->playerData;
    const bool has9 = std::find(d.bgList.begin(), d.bgList.end(), 9) != d.bgList.end();
    EXPECT_EQ(has9, !c.withdrawn) << c.label;
    EXPECT_EQ(d.curBg, c.curBgAfter) << c.label;
    EXPECT_EQ(storage->needSave, c.withdrawn) << c.label;
    EXPECT_EQ(d.freeBgId, 9) << c.label;
  }
}

// The withdrawal runs again at every start after the week; it used to set the background
// back to 1 each time, so a background bought and chosen afterwards never lasted a restart.
TEST_F(FreeBackgroundTest, ChosenBackgroundResetAtEveryStartAfterTheGiftWeek) {
  Lent(now - 700'000, 9);
  storage->needSave = true;
  Frame();  // the level starts, the gift goes, the record is written
  EXPECT_EQ(storage->playerData.curBg, 1);
  EXPECT_EQ(ui->curBgId, 1);

  // The player picks another background in the shop; the next launches keep it.
  storage->playerData.curBg = 4;
  storage->needSave = true;
  ui->RefreshBg();
  Frame();
  for (int start = 0; start < 2; ++start) {
    Restart();
    Frame();
    EXPECT_EQ(StorageManager::Instance()->playerData.curBg, 4);
    EXPECT_EQ(UIManager::Instance()->curBgId, 4);
    const auto& bgList = StorageManager::Instance()->playerData.bgList;
    EXPECT_EQ(std::count(bgList.begin(), bgList.end(), 9), 0);
  }
}

TEST_F(StartupTest, CrashReporterAnswersOnALaterFrame) {
  struct Case {
    crashreport::DependencyStatus status;
    eng::LogLevel level;
    const char* line;
  };
  const Case cases[] = {
      {crashreport::DependencyStatus::Available, eng::LogLevel::Info,
       "QADEBUG CrashReportManager Init success"},
      {crashreport::DependencyStatus::UnavailableMissing, eng::LogLevel::Error,
       "QADEBUG CrashReportManager Could not resolve all dependencies: UnavailableMissing"},
  };
  for (const Case& c : cases) {
    crashreport::SetCheckResult(c.status);
    eng::LogCapture log;
    Start();
    EXPECT_FALSE(log.ContainsSubstring("CrashReportManager")) << "answered during start-up";
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains(c.level, c.line)) << c.line;
    EXPECT_EQ(log.Count(c.line), 1);
    Stop();
  }
  crashreport::SetCheckResult(crashreport::DependencyStatus::Available);
}

}  // namespace
