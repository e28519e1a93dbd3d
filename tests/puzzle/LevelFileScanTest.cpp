// The quick reader of the level file takes exactly the files in the level tool's form, with
// the same result a JSON reader gives, and declines everything else untouched, so the full
// reader keeps the last word on every fault.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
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
      // Glasses that start in the tool's form and leave it halfway, with a long tail so the
      // quick glass reader takes them first.
      R"({"a":[{"b":[{"c":[12,100,3]},{"c":[1 ,2]},{"c":[4,5] },{"c":[]}]},{"b":[{"c":[0,6]}]}]})",
      R"({"a":[{"b":[{"c":[1,2]}],"par":12},{"b":[{"c":[3]}] , "par" : 40 , "parProven" : false }]})",
  };
  for (const std::string& text : files) {
    LevelListCfg list;
    ASSERT_TRUE(ScanPlainLevelFile(text, list)) << text.substr(0, 80);
    EXPECT_EQ(AsLists(list), AsJson(text)) << text.substr(0, 80);
    const nlohmann::json file = nlohmann::json::parse(text);
    for (std::size_t i = 0; i < list.a.size(); ++i) {
      EXPECT_EQ(list.a.Par(i), file["a"][i].value("par", 0)) << "level " << i + 1;
      EXPECT_EQ(list.a.ParProven(i), file["a"][i].value("parProven", true)) << "level " << i + 1;
    }
  }
}

// Every glass the tool can write, none to four units of one or two digits, read where the
// quick path reads sixteen characters at once (a long tail after it) and where it cannot
// (the file's last glass).
TEST(LevelFileScan, ReadsEveryGlassTheToolWrites) {
  const int values[] = {0, 7, 10, 20, 99};
  std::vector<std::vector<int>> glasses{{}};
  for (std::size_t from = 0; glasses.back().size() < 4;) {
    const std::size_t to = glasses.size();
    for (std::size_t g = from; g < to; ++g)
      for (int value : values) {
        std::vector<int> longer = glasses[g];
        longer.push_back(value);
        glasses.push_back(longer);
      }
    from = to;
  }
  std::string text = R"({"a":[)";
  for (std::size_t g = 0; g < glasses.size(); ++g) {
    text += g ? "," : "";
    text += R"({"b":[{"c":[)";
    for (std::size_t u = 0; u < glasses[g].size(); ++u)
      text += (u ? "," : "") + std::to_string(glasses[g][u]);
    text += R"(]},{"c":[1,2,3,4]}],"par":5})";
  }
  for (std::size_t g = 0; g < glasses.size(); ++g) {
    std::string last = R"({"a":[{"b":[{"c":[)";
    for (std::size_t u = 0; u < glasses[g].size(); ++u)
      last += (u ? "," : "") + std::to_string(glasses[g][u]);
    last += "]}]}]}";
    LevelListCfg list;
    ASSERT_TRUE(ScanPlainLevelFile(last, list)) << last;
    EXPECT_EQ(AsLists(list), AsJson(last)) << last;
  }
  text += "]}";
  LevelListCfg list;
  ASSERT_TRUE(ScanPlainLevelFile(text, list));
  EXPECT_EQ(AsLists(list), AsJson(text));
}

// The level tool writes colours 1 to 20: one past a byte is left to the full reader, which
// reads it as it is, also after levels the quick reader would have taken.
TEST(LevelFileScan, LeavesAColourPastAByteToTheFullReader) {
  const std::string files[] = {
      R"({"a":[{"b":[{"c":[999999999]}]}]})",
      R"({"a":[{"b":[{"c":[1,2]}]},{"b":[{"c":[3]},{"c":[300,4]}]},{"b":[{"c":[5]}]}]})",
      R"({"a":[{"b":[{"c":[255,256]}]}]})",
  };
  for (const std::string& text : files) {
    LevelListCfg list;
    EXPECT_FALSE(ScanPlainLevelFile(text, list)) << text;
    std::string error;
    ASSERT_TRUE(ParseLevelListCfg(text, list, error)) << error;
    EXPECT_EQ(AsLists(list), AsJson(text)) << text;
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
      // The same faults in glasses with a long tail after them, where the quick path looks.
      R"({"a":[{"b":[{"c":[1,2,3,4,5]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[1,,2]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[,1]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[1,]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[07]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[1,05]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[256]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[1,2]]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[1,x]},{"c":[1,2,3,4]},{"c":[1,2,3,4]}]}]})",
      R"({"a":[{"b":[{"c":[-1]}]}]})",
      R"({"a":[{"b":[{"c":[1.5]}]}]})",
      R"({"a":[{"b":[{"c":[1e2]}]}]})",
      R"({"a":[{"b":[{"c":[07]}]}]})",
      R"({"a":[{"b":[{"c":[2147483647]}]}]})",
      R"({"a":[{"b":[{"c":["1"]}]}]})",
      R"({"a":[{"b":[{"c":[1],"d":0}]}]})",
      R"({"a":[{"b":[{"c":[1]}],"note":"x"}]})",
      R"({"a":[{"b":[{"c":[1]}],"par":-1}]})",
      R"({"a":[{"b":[{"c":[1]}],"par":2.5}]})",
      R"({"a":[{"b":[{"c":[1]}],"parProven":false}]})",
      R"({"a":[{"b":[{"c":[1]}],"par":3,"parProven":true}]})",
      R"({"a":[{"b":[{"c":[1]}],"par":3,}]})",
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

// The packed list hands back what went in, also glasses longer than a board's (tools make
// them) and colours that do not fit the byte a unit takes while all do (the list widens),
// and cutting it short or growing it keeps every level before the cut whole.
TEST(LevelArray, HoldsLevelsAsTheyWentIn) {
  const std::vector<LevelInfoCfg> byteWide = {
      LevelInfoCfg{{GlassInfoCfg{{1, 2, 1, 2}}, GlassInfoCfg{}, GlassInfoCfg{{3}}}},
      LevelInfoCfg{{GlassInfoCfg{{4, 5, 6, 7, 8, 9}}}},
      LevelInfoCfg{},
      LevelInfoCfg{{GlassInfoCfg{{20}}, GlassInfoCfg{{19, 19}}}},
      LevelInfoCfg{{GlassInfoCfg{{0, 255}}}},
  };
  for (const int wide : {256, -1, 999999999}) {
    std::vector<LevelInfoCfg> levels = byteWide;
    levels.push_back(LevelInfoCfg{{GlassInfoCfg{{7}}, GlassInfoCfg{{wide, 3}}}});
    levels.push_back(LevelInfoCfg{{GlassInfoCfg{{1, 2}}}});
    SCOPED_TRACE(wide);
    const auto asLists = [](const LevelArray& array) {
      std::vector<std::vector<std::vector<int>>> out;
      for (std::size_t n = 0; n < array.size(); ++n) {
        auto& glasses = out.emplace_back();
        for (std::size_t g = 0; g < array.GlassCount(n); ++g) {
          const LevelArray::UnitSpan units = array.Units(n, g);
          glasses.emplace_back(units.begin(), units.end());
        }
      }
      return out;
    };
    const auto want = [&](std::size_t count) {
      std::vector<std::vector<std::vector<int>>> out;
      for (std::size_t n = 0; n < count; ++n) {
        auto& glasses = out.emplace_back();
        if (n < levels.size())
          for (const GlassInfoCfg& glass : levels[n].b) glasses.push_back(glass.c);
      }
      return out;
    };

    LevelArray array;
    for (const LevelInfoCfg& level : levels) array.push_back(level);
    EXPECT_EQ(asLists(array), want(levels.size()));
    LevelListCfg list;
    list.a = array;
    EXPECT_EQ(AsLists(list), want(levels.size())) << "read back as copies";

    for (const std::size_t count :
         {std::size_t{9}, std::size_t{6}, std::size_t{4}, std::size_t{2}, std::size_t{0}}) {
      LevelArray cut = array;
      cut.resize(count);
      EXPECT_EQ(asLists(cut), want(count)) << count << " levels";
      cut.push_back(levels[3]);
      ASSERT_EQ(cut.size(), count + 1);
      EXPECT_EQ(cut.back().b.size(), 2u) << "a level added after the cut stands on its own";
      EXPECT_EQ(cut.back().b[1].c, (std::vector<int>{19, 19}));
    }

    // The same levels are the same list whether it widened on the way or not.
    LevelArray narrow;
    for (const LevelInfoCfg& level : byteWide) narrow.push_back(level);
    LevelArray widened = array;
    widened.resize(byteWide.size());
    EXPECT_TRUE(widened == narrow);
    EXPECT_TRUE(narrow == widened);
    widened.push_back(levels[5]);
    EXPECT_FALSE(widened == narrow);
    narrow.push_back(levels[5]);
    EXPECT_TRUE(widened == narrow);
  }
}

}  // namespace
