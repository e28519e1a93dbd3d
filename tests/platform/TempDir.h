/*
 * Ties a uniquely named directory under the system temp path to an object's lifetime.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace eng::test {

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-platform-XXXXXX").string();
    // mkdtemp overwrites the trailing X's in place, so pattern must be writable and afterwards
    // holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // A copy would remove the same folder a second time, possibly while still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return root; }
  std::string File(const std::string& name) const { return (root / name).string(); }

 private:
  std::filesystem::path root;
};

}  // namespace eng::test
