#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

// The layer order of CONVENTIONS.md, checked on every include of src/: a file includes
// headers of its own folder or of folders below it, and the engine only its own.
namespace {

namespace fs = std::filesystem;

// The order as CONVENTIONS.md writes it: the first `engine < ... < top` in backticks.
std::vector<std::string> ReadOrder(const fs::path& conventions, std::string& fault) {
  std::ifstream in(conventions);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t start = text.find("`engine <");
  const size_t end = start == std::string::npos ? start : text.find('`', start + 1);
  if (end == std::string::npos) {
    fault = conventions.string() + ": no layer order (`engine < ...`) found";
    return {};
  }
  std::vector<std::string> order;
  std::istringstream words(text.substr(start + 1, end - start - 1));
  for (std::string word; words >> word;)
    if (word != "<") order.push_back(word);
  return order;
}

// The header an include line names and whether it is quoted; false for any other line.
bool ParseInclude(const std::string& line, std::string& header, bool& quoted) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
  quoted = line[i] == '"';
  const size_t close = line.find(quoted ? '"' : '>', i + 1);
  if (close == std::string::npos) return false;
  header = line.substr(i + 1, close - i - 1);
  return true;
}

std::string Joined(const std::vector<std::string>& order) {
  std::string text;
  for (const std::string& layer : order) text += (text.empty() ? "" : " < ") + layer;
  return text;
}

// One line per include against the order, per folder the order leaves out and per include
// of a header of src/ by any other path than its path from src/.
std::vector<std::string> CheckIncludes(const fs::path& root) {
  std::vector<std::string> faults;
  std::string fault;
  const std::vector<std::string> order = ReadOrder(root / "CONVENTIONS.md", fault);
  if (order.empty()) return {fault};
  const fs::path src = root / "src";
  // Files directly in src/ (main.cpp) sit above every folder.
  std::map<std::string, size_t> rank{{"", order.size()}};
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  for (const std::string& layer : order)
    if (!fs::is_directory(src / layer))
      faults.push_back("the layer order names " + layer + ", not a folder of src/");
  for (const fs::directory_entry& entry : fs::directory_iterator(src))
    if (entry.is_directory() && !rank.contains(entry.path().filename().string()))
      faults.push_back("src/" + entry.path().filename().string() + "/ is not in the layer order (" +
                       Joined(order) + ")");

  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, src);
    const std::string where = "src/" + relative.generic_string();
    const std::string layer = relative.has_parent_path() ? relative.begin()->string() : std::string();
    if (!rank.contains(layer)) continue;  // reported above
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::string header;
      bool quoted = false;
      if (!ParseInclude(line, header, quoted)) continue;
      const std::string at = where + ":" + std::to_string(number) + ": #include " + header + ": ";
      if (!fs::is_regular_file(src / header)) {
        // Not a header of src/ by its path from src/ (a system or library header), unless it
        // is one by a path from the including file's folder.
        if (quoted && fs::is_regular_file(file.parent_path() / header))
          faults.push_back(at + "name it by its path from src/");
        continue;
      }
      const fs::path included(header);
      const std::string target = included.has_parent_path() ? included.begin()->string() : std::string();
      if (target == layer) continue;
      if (layer == "engine") {
        faults.push_back(at + "the engine includes no game header");
        continue;
      }
      const auto found = rank.find(target);
      if (found == rank.end() || found->second > rank.at(layer))
        faults.push_back(at + (layer.empty() ? std::string("src/") : layer) + " sits below " +
                         (target.empty() ? std::string("src/") : target) + " (" + Joined(order) + ")");
    }
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  return text;
}

TEST(structure, IncludeOrder) {
  const std::vector<std::string> faults = CheckIncludes(CUPFUL_SOURCE_DIR);
  EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// The check on a small tree with one fault of each kind, so that a check that finds nothing
// cannot pass for a clean tree.
class IncludeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("CONVENTIONS.md", "Layers: `engine < low < high`.\n");
    Write("src/engine/Core.h", "#pragma once\n");
    Write("src/low/Base.h", "#pragma once\n#include \"engine/Core.h\"\n#include <vector>\n");
    Write("src/high/Top.h", "#pragma once\n#include \"low/Base.h\"\n");
    Write("src/main.cpp", "#include \"high/Top.h\"\n");
  }

  void Write(const std::string& path, const std::string& text) {
    const fs::path file = dir.Path() / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  std::vector<std::string> Check() const { return CheckIncludes(dir.Path()); }

  eng::test::TempDir dir;
};

TEST_F(IncludeCheckTest, ATreeInOrderPasses) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

TEST_F(IncludeCheckTest, EachFaultIsNamedWithItsFileAndLine) {
  struct Case {
    const char* path;
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"src/low/Up.cpp", "#include <string>\n\n  #  include \"high/Top.h\"\n",
       "src/low/Up.cpp:3: #include high/Top.h: low sits below high (engine < low < high)"},
      {"src/low/Angled.cpp", "#include <high/Top.h>\n",
       "src/low/Angled.cpp:1: #include high/Top.h: low sits below high (engine < low < high)"},
      {"src/engine/Game.cpp", "#include \"engine/Core.h\"\n#include \"low/Base.h\"\n",
       "src/engine/Game.cpp:2: #include low/Base.h: the engine includes no game header"},
      {"src/low/Main.cpp", "#include \"main.cpp\"\n",
       "src/low/Main.cpp:1: #include main.cpp: low sits below src/ (engine < low < high)"},
      {"src/high/Near.cpp", "#include \"Top.h\"\n",
       "src/high/Near.cpp:1: #include Top.h: name it by its path from src/"},
      {"src/stray/Loose.h", "#pragma once\n", "src/stray/ is not in the layer order (engine < low < high)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Write(c.path, c.text);
    EXPECT_EQ(Check(), std::vector<std::string>{c.fault});
    fs::remove_all(dir.Path() / c.path);
    if (std::string(c.path).starts_with("src/stray")) fs::remove_all(dir.Path() / "src/stray");
  }
}

TEST_F(IncludeCheckTest, AnOrderWithoutItsFoldersOrNoOrderAtAllFails) {
  Write("CONVENTIONS.md", "Layers: `engine < low < middle < high`.\n");
  EXPECT_EQ(Check(), std::vector<std::string>{"the layer order names middle, not a folder of src/"});
  Write("CONVENTIONS.md", "No order here.\n");
  const std::vector<std::string> faults = Check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("no layer order"), std::string::npos) << faults[0];
}

}  // namespace
