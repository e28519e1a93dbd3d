#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"

namespace eng::test {

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return root; }
  std::string File(const std::string& name) const { return (root / name).string(); }

 private:
  std::filesystem::path root;
};

// Opens "prefs.db" in the folder and installs it as the game's key-value store; the caller
// uninstalls it (eng::Prefs::Install(nullptr)) before the folder goes.
inline ::testing::AssertionResult InstallStore(const TempDir& dir) {
  std::string error;
  auto store = KvStore::Open(dir.File("prefs.db"), error);
  if (!store) return ::testing::AssertionFailure() << error;
  Prefs::Install(std::move(store));
  return ::testing::AssertionSuccess();
}

}  // namespace eng::test
