// The quick reader of the level file takes exactly the files in the level tool's form, with
// the same result a JSON reader gives, and declines everything else untouched, so the full
// reader keeps the last word on every fault.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/LevelFileScan.h"

namespace {

// What the file says, read by nlohmann's reader: the oracle.
std::vector<std::vector<std::vector<int>>> AsJson(const std::string& text) {
  std::vector<std::vector<std::vector<int>>> levels;
  const nlohmann::json file = nlohmann::json::parse(text);
  for (const auto& level : file["a"]) {
    auto& glasses = levels.emplace_back();
    for (const auto& glass : level["b"]) glasses.push_back(glass["c"].get<std::vector<int>>());
  }
  return levels;
}

std::vector<std::vector<std::vector<int>>> AsLists(const LevelListCfg& list) {
  std::vector<std::vector<std::vector<int>>> levels;
  for (const LevelInfoCfg& level : list.a) {
    auto& glasses = levels.emplace_back();
    for (const GlassInfoCfg& glass : level.b) glasses.emplace_back(glass.c.begin(), glass.c.end());
  }
  return levels;
}

TEST(LevelFileScan, ReadsTheToolsFormAsAJsonReaderDoes) {
  std::ifstream in(CUPFUL_LEVEL_FILE);
  std::stringstream shipped;
  shipped << in.rdbuf();
  const std::vector<std::string> files = {
      shipped.str(),
      R"({"a":[{"b":[{"c":[1,2,1,2]},{"c":[2,1,2,1]},{"c":[]}]}]})",
      " {\n \"a\" : [ { \"b\" : [ { \"c\" : [ 0 , 20 ] } ] } ] }\r\n\t",
      R"({"a":[{"b":[{"c":[999999999]}]}]})",
  };
  for (const std::string& text : files) {
    LevelListCfg list;
    ASSERT_TRUE(ScanPlainLevelFile(text, list)) << text.substr(0, 80);
    EXPECT_EQ(AsLists(list), AsJson(text)) << text.substr(0, 80);
  }
}

TEST(LevelFileScan, DeclinesAnythingElseAndLeavesTheListAsItWas) {
  const std::string sixteen = [] {
    std::string s = R"({"a":[{"b":[)";
    for (int i = 0; i < 16; ++i) s += std::string(i ? "," : "") + R"({"c":[1]})";
    return s + "]}]}";
  }();
  const char* const files[] = {
      "",
      "{}",
      R"({"a":[]})",
      R"({"a":[{"b":[]}]})",
      R"({"a":[{"b":[{}]}]})",
      R"({"a":[{"b":[{"c":[1,2,3,4,5]}]}]})",
      R"({"a":[{"b":[{"c":[-1]}]}]})",
      R"({"a":[{"b":[{"c":[1.5]}]}]})",
      R"({"a":[{"b":[{"c":[1e2]}]}]})",
      R"({"a":[{"b":[{"c":[07]}]}]})",
      R"({"a":[{"b":[{"c":[2147483647]}]}]})",
      R"({"a":[{"b":[{"c":["1"]}]}]})",
      R"({"a":[{"b":[{"c":[1],"d":0}]}]})",
      R"({"a":[{"b":[{"c":[1]}],"note":"x"}]})",
      R"({"v":1,"a":[{"b":[{"c":[1]}]}]})",
      R"({"a":[{"b":[{"c":[1]}]}]} x)",
      R"({"a":[{"b":[{"c":[1]}]},]})",
      R"({"a":[{"b":[{"c":[1,]}]}]})",
      R"({"a":[{"b":[{"c":[1]}]})",
      "\xef\xbb\xbf{\"a\":[{\"b\":[{\"c\":[1]}]}]}",
  };
  std::vector<std::string> all(std::begin(files), std::end(files));
  all.push_back(sixteen);
  for (const std::string& text : all) {
    LevelListCfg list;
    list.a.resize(2);
    EXPECT_FALSE(ScanPlainLevelFile(text, list)) << text;
    EXPECT_EQ(list.a.size(), 2u) << text;
  }
}

// Four units sit in place; a fifth (only tools and tests make one) moves them all to the heap,
// and taking units off again keeps the count right either way.
TEST(UnitList, HoldsAnyNumberOfUnitsLikeAVector) {
  UnitList units;
  std::vector<int> want;
  for (int i = 1; i <= 6; ++i) {
    units.push_back(i * 10);
    want.push_back(i * 10);
    EXPECT_TRUE(units == want) << i << " units";
    EXPECT_EQ(units.size(), want.size());
    EXPECT_EQ(units.back(), want.back());
  }
  const UnitList copy = units;
  while (!want.empty()) {
    units.pop_back();
    want.pop_back();
    EXPECT_TRUE(units == want) << want.size() << " units left";
  }
  EXPECT_TRUE(units.empty());
  EXPECT_EQ(static_cast<std::vector<int>>(copy), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  units.assign(want.begin(), want.end());
  EXPECT_TRUE(units.empty());
  EXPECT_TRUE((UnitList{1, 2} == std::vector<int>{1, 2}));
  EXPECT_FALSE((UnitList{1, 2} == std::vector<int>{1, 2, 3}));
}

}  // namespace
