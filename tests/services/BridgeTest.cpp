#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameEnv.h"
#include "app/EventManager.h"
#include "app/GameOptions.h"
#include "engine/app/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/scene/NativeMessages.h"
#include "net/NetManager.h"
#include "services/NativeActivity.h"
#include "services/PlatformUtil.h"
#include "storage/StorageManager.h"

namespace {

// The real scene acting as an Android phone: the simulated activity answers from the
// test's data folder.
class BridgeTest : public GameEnv {
 protected:
  void SetUp() override {
    GameEnv::SetUp();
    eng::Options options;
    options.dataDir = dir.string();
    eng::SetLaunchOptions(options);
    GameOptions game;
    game.notch = 44;
    SetLaunchGameOptions(game);
    eng::SetCurrentPlatform(eng::PlatformKind::Android);
  }
  void TearDown() override {
    GameEnv::TearDown();
    SetLaunchGameOptions({});
  }
  void StartOffline() {
    Start();
    // The login the device id sets off goes nowhere: this test is about the bridge.
    NetManager::Instance()->ip.clear();
  }
  PlatformUtil& Bridge() { return *PlatformUtil::Instance(); }
};

// SetUUID → UpdateUUID → Login: the record learns the device id on the first frame, is
// uploaded on the next, and the id stays the same across launches.
TEST_F(BridgeTest, TheAndroidFlowRunsEndToEnd) {
  StartOffline();
  EXPECT_TRUE(Bridge().uuid.empty());
  EXPECT_EQ(StorageManager::Instance()->playerData.deviceId, "");
  eng::LogCapture log;
  Frame();
  const std::string id = Bridge().uuid;
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(StorageManager::Instance()->playerData.deviceId, id);
  EXPECT_TRUE(log.Contains("QADEBUG: PlatformUtil: FinishGetUUID uuid= " + id));
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager Login playStr:"));
  EXPECT_EQ(Bridge().notchHeight, 44.0f);
  Frame();
  EXPECT_TRUE(
      log.ContainsSubstring("QADEBUG NetManager UploadPlayerData playStr:{\"deviceId\":\"" + id + "\""));

  std::ifstream file(dir / SimulatedActivity::DEVICE_ID_FILE);
  std::string kept;
  std::getline(file, kept);
  EXPECT_EQ(kept, id);
  Restart();
  NetManager::Instance()->ip.clear();
  Frame();
  EXPECT_EQ(Bridge().uuid, id);
}

TEST_F(BridgeTest, ASecondIdenticalIdDoesNotMarkTheRecordAgain) {
  StartOffline();
  Frame();
  Frame();
  StorageManager& storage = *StorageManager::Instance();
  ASSERT_FALSE(storage.needSave);
  eng::LogCapture log;
  Bridge().SetUUID(Bridge().uuid);
  EXPECT_FALSE(storage.needSave);
  // It is still a fresh answer of the device: the login is repeated.
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager Login playStr:"));
}

// Hardware addresses as the system lists them; the loopback's all-zero one is none, so that
// no two machines share an identifier made of zeros.
TEST(HardwareAddressTest, ListedBytesBecomeUpperCaseHexOrNone) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::string want;
  } cases[] = {
      {{0x02, 0x42, 0xac, 0x11, 0x00, 0x0a}, "0242AC11000A"},
      {{0, 0, 0, 0, 0, 0}, ""},
      {{}, ""},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, "000000000001"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformUtil::HardwareAddressText(c.bytes.data(), c.bytes.size()), c.want) << c.want;
  // What this machine lists holds only such texts, in the system's order.
  for (const PlatformUtil::Interface& i : PlatformUtil::ListInterfaces())
    EXPECT_EQ(i.hardwareAddress.find_first_not_of("0123456789ABCDEF"), std::string::npos) << i.description;
}

TEST_F(BridgeTest, NotchHeightTextsAreReadWhole) {
  struct Case {
    const char* text;
    bool taken;
    float height;
    const char* logged = "";  // the value in the log line, when taken
  } cases[] = {
      {"0", true, 0.0f, "0"},
      {"30", true, 30.0f, "30"},
      {"12.5", true, 12.5f, "12.5"},
      {"96.0", true, 96.0f, "96"},
      {"12.34567", true, 12.34567f, "12.34567"},
      {"", false, -1.0f},
      {"abc", false, -1.0f},
      {"12abc", false, -1.0f},
      {" 12", false, -1.0f},
      {"nan", false, -1.0f},
      {"inf", false, -1.0f},
  };
  StartOffline();
  int raised = 0;
  EventListener fitter([&raised](const EventParam&) { ++raised; });
  EventManager::StartListening(EventEnum::SetNotchHeight, fitter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bridge().notchHeight = -1.0f;
    raised = 0;
    eng::LogCapture log;
    Bridge().SetNotchHeight(c.text);
    EXPECT_EQ(Bridge().notchHeight, c.height);
    EXPECT_EQ(raised, c.taken ? 1 : 0);
    EXPECT_EQ(
        log.Contains(eng::LogLevel::Error,
                     std::string("QADEBUG: PlatformUtil: SetNotchHeight is not a number: '") + c.text + "'"),
        !c.taken);
    if (c.taken) {
      EXPECT_TRUE(log.Contains(std::string("QADEBUG: PlatformUtil: SetNotchHeight= ") + c.logged));
    }
  }
  EventManager::StopListening(EventEnum::SetNotchHeight, fitter);
}

// The automation's `native` command delivers to the bridge as the phone would.
TEST_F(BridgeTest, AutomationDeliversNativeMessages) {
  eng::AutomationCommand cmd;
  std::string error;
  ASSERT_TRUE(eng::ParseAutomationCommand("native SetUUID my device 7", cmd, error)) << error;
  EXPECT_EQ(cmd.kind, eng::AutomationCommand::Kind::Native);
  EXPECT_EQ(cmd.method, "SetUUID");
  EXPECT_EQ(cmd.text, "my device 7");
  EXPECT_FALSE(eng::ParseAutomationCommand("native", cmd, error));
  EXPECT_NE(error.find("METHOD"), std::string::npos);

  StartOffline();
  Frame();
  struct Host final : eng::AutomationHost {
    explicit Host(eng::Scene& s) : scene(s) {}
    eng::Scene& GetScene() override { return scene; }
    void StepFrames(int count) override {
      for (int i = 0; i < count; ++i) scene.Frame(1.0f / 60.0f);
    }
    bool SaveScreenshot(const std::string&, std::string&) override { return false; }
    eng::Scene& scene;
  } host(*scene);
  bool quit = false;
  ASSERT_TRUE(eng::ParseAutomationCommand("native SetUUID my device 7", cmd, error));
  EXPECT_EQ(eng::RunAutomationCommand(cmd, host, quit)["ok"], true);
  EXPECT_EQ(StorageManager::Instance()->playerData.deviceId, "my device 7");
  ASSERT_TRUE(eng::ParseAutomationCommand("native SetNotchHeight 3O", cmd, error));
  eng::RunAutomationCommand(cmd, host, quit);
  EXPECT_EQ(Bridge().notchHeight, 44.0f) << "a text that is not a number changes nothing";
}

}  // namespace
