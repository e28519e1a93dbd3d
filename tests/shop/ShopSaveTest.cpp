#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ShopEnv.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"

namespace {

// A purchase and a win while the store cannot be written: the save must stay pending, be
// tried again and tell the player, never be dropped.
class ShopSaveTest : public ShopEnv {
 protected:
  StorageData Stored() {
    StorageData d;
    std::string error;
    EXPECT_TRUE(FromJson(eng::Prefs::GetString(StorageManager::STORAGE_PLAYER_DATA), d, error)) << error;
    return d;
  }
  // The texts of the tips on screen that stay.
  std::vector<std::string> LastingTips() {
    std::vector<std::string> out;
    std::vector<TipLayer*> tips;
    scene->Find("Main/Canvas/tipLayer")->GetComponentsInChildren(tips);
    for (TipLayer* t : tips)
      if (t->stays && !t->GetNode()->IsDestroying()) out.push_back(t->tip->GetText());
    return out;
  }
};

// With the store locked by another process a paid action froze a frame for 4 s (two writes
// × a 2 s busy timeout) and the spend was never stored.
TEST_F(ShopSaveTest, ASpendWhileAnotherConnectionHoldsTheWriteLockIsStoredAfterIt) {
  StartWith([](StorageData& d) { d.coin = 1000; });
  // Every write on a frame waits at most a few milliseconds for a lock held elsewhere.
  EXPECT_EQ(eng::Prefs::Store()->QueryPragma("busy_timeout"),
            std::to_string(StorageManager::kFrameBusyTimeoutMs));
  OpenShop();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Tap("viewport/viewRoot/cupPage/actions/buyBtn");
  EXPECT_EQ(Storage().playerData.coin, 0);
  Frames(180);  // the lock is held for three seconds
  EXPECT_EQ(Stored().coin, 1000) << "nothing could be written yet";
  EXPECT_TRUE(Storage().SavePending());
  EXPECT_EQ(LastingTips(), std::vector<std::string>{std::string(StorageManager::kSaveProblem) +
                                                    "the save file is in use by another program"})
      << "one notice, with the reason";
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  Frames(70);
  EXPECT_EQ(Stored().coin, 0) << "the spend is stored once the lock is gone";
  EXPECT_EQ(Stored().elementList.size(), 1u);
  EXPECT_FALSE(Storage().SavePending());
  Frame();
  EXPECT_TRUE(LastingTips().empty()) << "the notice clears with the first save";
}

// With the disk full a win was lost, with only error lines in the log.
TEST_F(ShopSaveTest, ChangesOnAFullDiskAreKeptAndStoredOnceThereIsRoom) {
  // A small disk of its own: a tmpfs, where the test may mount one.
  const std::filesystem::path disk = dir / "disk";
  std::filesystem::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  {
    std::string error;
    auto store = eng::KvStore::Open((disk / "prefs.db").string(), error);
    ASSERT_TRUE(store) << error;
    eng::Prefs::Install(std::move(store));
  }
  StartWith([](StorageData& d) { d.coin = 10; });
  // The rest of the disk taken by another file.
  const std::filesystem::path filler = disk / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  // Changes go on until the store has no room left for one.
  int coins = 10;
  for (int i = 0; i < 400 && !Storage().SavePending(); ++i) {
    Storage().AddCoin(1);
    ++coins;
    Frame();
  }
  ASSERT_TRUE(Storage().SavePending()) << "the disk never filled";
  Frames(120);
  EXPECT_EQ(LastingTips(),
            std::vector<std::string>{std::string(StorageManager::kSaveProblem) + "the disk is full"});
  EXPECT_EQ(Storage().playerData.coin, coins) << "nothing is lost while the game runs";
  std::filesystem::remove(filler);
  Frames(70);
  EXPECT_FALSE(Storage().SavePending());
  EXPECT_EQ(Stored().coin, coins);
  Frame();
  EXPECT_TRUE(LastingTips().empty());
  Stop();
  eng::Prefs::Install(nullptr);
}

}  // namespace
