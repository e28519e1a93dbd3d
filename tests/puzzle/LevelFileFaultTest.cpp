#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "app/EventManager.h"
#include "app/Singleton.h"
#include "engine/core/FatalError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameManager.h"
#include "storage/StorageManager.h"

namespace {

// A missing or malformed level file once left an empty board and a game that went on; there
// is nothing to play without levels, so the game ends with the file and the fault named.
TEST(LevelFileFault, MissingOrMalformedLevelFileEndsTheGameNamingFileAndFault) {
  struct Case {
    const char* label;
    const char* file;  // nullptr: no level file at all
    const char* fault;
  };
  const Case cases[] = {
      {"missing", nullptr, "is missing"},
      {"not JSON", "{\"a\":[{\"b\":", "not valid JSON"},
      {"no levels", "{\"a\":[]}", "\"a\" holds no levels"},
      {"a unit of text", "{\"a\":[{\"b\":[{\"c\":[1,\"x\"]}]}]}", "level 1, glass 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng::test::TempDir dir;
    ASSERT_TRUE(eng::test::InstallStore(dir));
    const std::filesystem::path resources = dir.Path() / "resources";
    std::filesystem::create_directories(resources / "Cfg");
    if (c.file) std::ofstream(resources / "Cfg" / "levelCfg.json") << c.file;
    eng::Resources::SetRoots({resources.string()});
    eng::ClearEndError();
    {
      eng::Scene scene;
      eng::Scene::SetCurrent(&scene);
      ResetSingletons();
      EventManager::Instance()->Init();
      StorageManager::Instance()->Init();
      eng::LogCapture log;
      GameManager::Instance()->Init();

      ASSERT_NE(eng::PendingEndError(), nullptr);
      const std::string& message = *eng::PendingEndError();
      EXPECT_NE(message.find("Cfg/levelCfg"), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
      EXPECT_TRUE(log.Contains(eng::LogLevel::Error, message));
      EXPECT_EQ(GameManager::Instance()->GetMaxLevel(), 0);
      eng::Scene::SetCurrent(nullptr);
    }
    ResetSingletons();
    eng::Prefs::Install(nullptr);
    eng::ClearEndError();
  }
  eng::Resources::SetRoots(eng::Resources::DefaultRoots());
}

}  // namespace
