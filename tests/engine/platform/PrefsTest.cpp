/*
 * Checks that the static Prefs calls act on whichever KvStore is installed. With a store they pass
 * through to it; without one, reads give the caller's default, writes are dropped and a single
 * error is logged. The installed store is shared state, so the fixture clears it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace eng {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderrEnabled(false);
    Prefs::Install(nullptr);
  }
  void TearDown() override {
    // Prefs would keep the store beyond the test, so it is let go here while dir, which holds its
    // file, still exists.
    Prefs::Install(nullptr);
    Log::SetStderrEnabled(true);
  }

  // The file name is fixed, so a second call within a test opens the same data.
  std::unique_ptr<KvStore> OpenStore() {
    std::string error;
    auto store = KvStore::Open(dir.File("prefs.db"), error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  test::TempDir dir;
};

TEST_F(PrefsTest, WithoutAStoreActsEmptyAndReportsOnce) {
  LogCapture capture;
  EXPECT_EQ(Prefs::Store(), nullptr);
  Prefs::SetInt("add_glass", 1);
  EXPECT_EQ(Prefs::GetInt("add_glass", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("setting_sound_volume", 1.0f), 1.0f);
  EXPECT_EQ(Prefs::GetString("player_data", "none"), "none");
  EXPECT_FALSE(Prefs::HasKey("add_glass"));
  Prefs::DeleteKey("add_glass");
  Prefs::DeleteAll();
  // The seven reads, writes and deletes above add up to one line.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
}

TEST_F(PrefsTest, ForwardsToTheInstalledStore) {
  Prefs::Install(OpenStore());
  ASSERT_NE(Prefs::Store(), nullptr);
  LogCapture capture;
  Prefs::SetInt("add_glass", 1);
  Prefs::SetFloat("setting_music_volume", 0.5f);
  Prefs::SetString("player_data", "{}");
  Prefs::SetInt("", 99);
  EXPECT_EQ(Prefs::GetInt("add_glass"), 1);
  EXPECT_EQ(Prefs::GetFloat("setting_music_volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("player_data"), "{}");
  // Read from the store directly to show that the empty key was passed on unchanged.
  EXPECT_EQ(Prefs::Store()->GetInt(""), 99);
  Prefs::DeleteKey("add_glass");
  EXPECT_FALSE(Prefs::HasKey("add_glass"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("player_data"));
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(PrefsTest, UninstallClosesTheStoreAndReportsAgain) {
  Prefs::Install(OpenStore());
  Prefs::SetInt("a", 1);
  {
    LogCapture capture;
    Prefs::Install(nullptr);
    EXPECT_EQ(Prefs::GetInt("a", -1), -1);
    EXPECT_EQ(Prefs::GetInt("a", -1), -1);
    // Uninstalling allows one new report, and the second read adds none.
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
  // The value was kept in the file, not in the uninstalled store.
  Prefs::Install(OpenStore());
  EXPECT_EQ(Prefs::GetInt("a", -1), 1);
}

}  // namespace
}  // namespace eng
