/*
 * Checks how ResolveDataDir chooses the folder for saved data. An override path is created with
 * its parents, an unusable one gives false and a reason, and without an override the two names
 * lead to a folder under the user's data home. The tests that create folders do so inside a
 * TempDir, and the Linux one points XDG_DATA_HOME there for its duration.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "engine/platform/DataDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST(DataDirTest, OverrideIsCreatedWhenMissing) {
  test::TempDir dir;
  std::string wanted = dir.File("a/b/c");
  std::string out;
  std::string error;
  // The trailing slash is dropped from out, so PrefsFilePath joins the file name with a single
  // slash.
  ASSERT_TRUE(ResolveDataDir(wanted + "/", {}, out, error)) << error;
  EXPECT_EQ(out, wanted);
  EXPECT_TRUE(fs::is_directory(wanted));
  EXPECT_EQ(PrefsFilePath(out), wanted + "/prefs.db");

  // An existing folder is fine too.
  ASSERT_TRUE(ResolveDataDir(wanted, {}, out, error)) << error;
  EXPECT_EQ(out, wanted);
}

TEST(DataDirTest, OverrideThatIsAFileIsAnError) {
  test::TempDir dir;
  std::string file = dir.File("taken");
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {file, "not a folder"},
      {file + "/below", "cannot create"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A marker value shows whether a failed call wrote to out.
    std::string out = "unchanged";
    std::string error;
    EXPECT_FALSE(ResolveDataDir(c.path, {}, out, error));
    EXPECT_EQ(out, "unchanged");
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* envName, const std::string& value) : name(envName) {
    // Copied before setenv runs, because the text getenv points to may change with the
    // environment. An unset variable leaves saved empty, and the destructor then unsets it instead
    // of setting an empty value.
    if (const char* old = getenv(envName)) saved = old;
    setenv(envName, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
  std::optional<std::string> saved;
};

TEST(DataDirTest, NoFolderNamedAndNoOverrideIsAnError) {
  std::string out = "unchanged";
  std::string error;
  EXPECT_FALSE(ResolveDataDir("", {}, out, error));
  EXPECT_EQ(out, "unchanged");
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

#if defined(__linux__) && !defined(__ANDROID__)
TEST(DataDirTest, DefaultIsTheUserPreferenceFolderForCupful) {
  test::TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.Path().string());
  std::string out;
  std::string error;
  ASSERT_TRUE(ResolveDataDir("", {"Tarvo", "Cupful"}, out, error)) << error;
  EXPECT_EQ(out, dir.File("Tarvo/Cupful"));
  EXPECT_TRUE(fs::is_directory(out));
}
#endif

}  // namespace
}  // namespace eng
