#include "startup/GameDirector.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/CrashReportManager.h"
#include "app/EventManager.h"
#include "app/ScreenOrientation.h"
#include "app/TimeManager.h"
#include "engine/core/Platform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "net/NetManager.h"
#include "puzzle/GameManager.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/PlatformUtil.h"
#include "services/VirateManager.h"
#include "startup/LayerWiring.h"
#include "startup/PanelPictures.h"
#include "storage/StorageManager.h"
#include "ui/EffectManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<GameDirector> registrar;

void Step(std::string_view name) {
  if (GameDirector::stepObserver) GameDirector::stepObserver(name);
}
}  // namespace

// The order is load-bearing: the device id comes before the record that stores it, the bus
// before anything listens or raises, and the screen manager before the pools placed under
// its layers.
void GameDirector::Awake() {
  PrefetchStartPictures();
  WireLayers();
  ScreenOrientation::orientation = ScreenOrientationKind::Portrait;
  ScreenOrientation::autorotateToPortrait = true;
  ScreenOrientation::autorotateToPortraitUpsideDown = true;
  ScreenOrientation::autorotateToLandscapeLeft = false;
  ScreenOrientation::autorotateToLandscapeRight = false;
  Step("ScreenOrientation");

  isLoadGame = false;

  if (auto* m = CrashReportManager::Instance()) m->Init();
  Step("CrashReportManager.Init");
  if (auto* m = PlatformUtil::Instance()) m->Init();
  Step("PlatformUtil.Init");
  if (auto* m = StorageManager::Instance()) m->Init();
  Step("StorageManager.Init");
  if (auto* m = AdManager::Instance()) m->Init();
  Step("AdManager.Init");
  if (auto* m = UIManager::Instance()) m->Init();
  Step("UIManager.Init");
  if (auto* m = EventManager::Instance()) m->Init();
  Step("EventManager.Init");
  if (auto* m = GameManager::Instance()) m->Init();
  Step("GameManager.Init");
  PrefetchBoardPictures();
  NetManager::Instance();
  Step("NetManager");
  if (auto* m = EffectManager::Instance()) m->Init();
  Step("EffectManager.Init");
  AudioManager::Instance();
  Step("AudioManager");
  VirateManager::Instance();
  Step("VirateManager");
}

void GameDirector::Start() {
  UIManager* ui = UIManager::Instance();
  if (ui && !ui->isPad) LoadGame();
  const eng::PlatformKind platform = eng::CurrentPlatform();
  if (platform != eng::PlatformKind::Android && platform != eng::PlatformKind::Ios)
    if (auto* net = NetManager::Instance()) net->Login();
  PrefetchPanelPictures();
}

void GameDirector::Update(float /*dt*/) {
  UIManager* ui = UIManager::Instance();
  if (ui && ui->isPad) LoadGame();
  // Real time, not the animation step that a long frame is clamped to.
  const eng::Scene* scene = GetNode()->GetScene();
  passTime += scene ? scene->GetClock().unscaledDeltaTime : 0.0f;
  if (passTime >= 1.0f) {
    // The excess is dropped: a long stall owes no second check.
    passTime = 0.0f;
    if (auto* ads = AdManager::Instance()) ads->Check();
  }
  // A window asleep wakes for the next check (a ticket that runs out brings the banner back).
  if (eng::Scene* mine = GetNode()->GetScene()) mine->WakeWithin(1.0f - passTime);
}

void GameDirector::LoadGame() {
  if (isLoadGame) return;
  isLoadGame = true;
  CheckShowReward();
  if (auto* game = GameManager::Instance()) game->StartLevel();
}

void GameDirector::CheckShowReward() {
  StorageManager* storage = StorageManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!storage || !game) return;
  StorageData& data = storage->playerData;
  if (game->GetMaxLevel() >= 2 && data.freeBgId == 0) {
    data.freeBgTime = TimeManager::GetTimeStamp();
    data.freeBgId = kFreeBgId;
    storage->needSave = true;
    if (auto* ui = UIManager::Instance()) ui->OpenPanel(kFreeBgPanel, {});
    return;
  }
  if (data.freeBgId != kFreeBgId) return;
  // Widened before subtracting: a record from the far past or future must not overflow.
  const int64_t lent = static_cast<int64_t>(TimeManager::GetTimeStamp()) - data.freeBgTime;
  if (lent <= kFreeBgSeconds - 1) return;
  if (std::find(data.buyIdList.begin(), data.buyIdList.end(), kFreeBgId) != data.buyIdList.end()) return;
  std::erase(data.bgList, kFreeBgId);
  storage->needSave = true;
  // Only the withdrawn gift is taken off the screen: a background the player owns and chose
  // stays, or every later start would throw that choice away.
  if (data.curBg == kFreeBgId) {
    data.curBg = 1;
    storage->needSave = true;
  }
  if (auto* ui = UIManager::Instance()) ui->RefreshBg();
}

void GameDirector::Dump(nlohmann::json& out) const {
  out["isLoadGame"] = isLoadGame;
  out["passTime"] = passTime;
}
