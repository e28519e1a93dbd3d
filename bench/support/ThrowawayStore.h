#pragma once
// The game's key-value store in a fresh temporary folder, installed while this lives and
// removed with the folder afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"

namespace bench {

class ThrowawayStore {
 public:
  ThrowawayStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    std::string error;
    eng::Prefs::Install(eng::KvStore::Open((dir / "prefs.db").string(), error));
  }
  ~ThrowawayStore() {
    eng::Prefs::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ThrowawayStore(const ThrowawayStore&) = delete;
  ThrowawayStore& operator=(const ThrowawayStore&) = delete;

  std::filesystem::path dir;
};

}  // namespace bench
