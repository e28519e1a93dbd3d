/*
 * Checks the reader and writers of the level file as pure text-to-struct code, with no board,
 * scene or file on disk. Good texts are parsed and compared unit by unit, lists are written in
 * both the compact and the line form and parsed again, and a table of bad texts must each fail
 * with a message that names the place. Every case builds its own list and error string, so the
 * tests share no state and can run in any order.
 */
#include "puzzle/LevelCfg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelCfg, ReadsTheDocumentedExampleBottomUnitFirst) {
  LevelListCfg list;
  std::string error;
  ASSERT_TRUE(ParseLevelListCfg(R"({"a":[{"b":[{"c":[1,2,1,2]},{"c":[2,1,2,1]},{"c":[]}]}]})", list, error))
      << error;
  // The sizes are asserted, not merely expected, because the indexing below would run past the end
  // of a shorter list.
  ASSERT_EQ(list.a.size(), 1u);
  ASSERT_EQ(list.a[0].b.size(), 3u);
  EXPECT_EQ(list.a[0].b[0].c, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(list.a[0].b[1].c, (std::vector<int>{2, 1, 2, 1}));
  EXPECT_TRUE(list.a[0].b[2].c.empty());
}

TEST(LevelCfg, BothWrittenFormsReadBackToTheSameLevels) {
  LevelListCfg list;
  // These levels give no par, and the exact text below shows that such a level is written without
  // the key.
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{1, 1, 1}}, GlassInfoCfg{{2, 2, 2}}, GlassInfoCfg{{1, 2}}}});
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{20, 9}}, GlassInfoCfg{}}});
  EXPECT_EQ(WriteLevelListCfg(list),
            R"({"a":[{"b":[{"c":[1,1,1]},{"c":[2,2,2]},{"c":[1,2]}]},{"b":[{"c":[20,9]},{"c":[]}]}]})");
  // The line form puts each level on a line of its own, with the separating comma at the line's
  // end, between an opening and a closing line; the last line ends in a newline too.
  EXPECT_EQ(WriteLevelListCfgByLine(list),
            "{\"a\":[\n{\"b\":[{\"c\":[1,1,1]},{\"c\":[2,2,2]},{\"c\":[1,2]}]},\n{\"b\":[{\"c\":[20,9]},{"
            "\"c\":[]}]}\n]}\n");
  for (const std::string& text : {WriteLevelListCfg(list), WriteLevelListCfgByLine(list)}) {
    LevelListCfg back;
    std::string error;
    ASSERT_TRUE(ParseLevelListCfg(text, back, error)) << error;
    ASSERT_EQ(back.a.size(), 2u);
    EXPECT_EQ(back.a[0].b[2].c, (std::vector<int>{1, 2}));
    EXPECT_EQ(back.a[1].b[0].c, (std::vector<int>{20, 9}));
    EXPECT_TRUE(back.a[1].b[1].c.empty());
  }
}

// The par is ours: written only where one is recorded, "parProven" only when false, and read
// back the same by the quick reader (the tool's form) and by the full one (any spacing).
TEST(LevelCfg, TheParIsWrittenWhereRecordedAndReadBack) {
  LevelListCfg list;
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{1, 2}}, GlassInfoCfg{{2, 1}}}, 7, true});
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{3}}}, 0, true});
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{4}}}, 31, false});
  // "Not proven" of no par says nothing, and is neither kept nor written.
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{5}}}, 0, false});
  const std::string compact = WriteLevelListCfg(list);
  // A par of 7 that is proven writes just the number, while 31 with a false flag writes both keys,
  // the par first.
  EXPECT_EQ(compact, R"({"a":[{"b":[{"c":[1,2]},{"c":[2,1]}],"par":7},{"b":[{"c":[3]}]},)"
                     R"({"b":[{"c":[4]}],"par":31,"parProven":false},{"b":[{"c":[5]}]}]})");
  // Here the third level gives its flag before its par, so the reader can't drop a flag just
  // because no par has been seen yet. The last level has a flag and no par at all, and must read
  // back as proven.
  const std::string spaced =
      R"({"a":[{"b":[{"c":[1,2]},{"c":[2,1]}], "par" : 7},{"b":[{"c":[3]}]},)"
      R"({"parProven":false,"b":[{"c":[4]}],"par":31},{"b":[{"c":[5]}],"parProven":false}]})";
  for (const std::string& text : {compact, WriteLevelListCfgByLine(list), spaced}) {
    LevelListCfg back;
    std::string error;
    ASSERT_TRUE(ParseLevelListCfg(text, back, error)) << error;
    ASSERT_EQ(back.a.size(), 4u);
    // Whole-list equality covers the glasses as well; the single checks after it pin the values
    // themselves, which a comparison of two equally wrong lists would miss.
    EXPECT_EQ(back.a, list.a) << text;
    EXPECT_EQ(back.a[0].par, 7);
    EXPECT_TRUE(back.a[0].parProven);
    EXPECT_EQ(back.a[1].par, 0);
    EXPECT_EQ(back.a[2].par, 31);
    EXPECT_FALSE(back.a[2].parProven);
    EXPECT_TRUE(back.a[3].parProven);
  }
}

// Unknown keys are tried at file, level and glass depth, with nested values. The "a" inside
// "extra" must not be taken for the file's own list.
TEST(LevelCfg, KeysOtherThanTheThreeAreSkipped) {
  LevelListCfg list;
  std::string error;
  ASSERT_TRUE(ParseLevelListCfg(R"({"v":2,"a":[{"n":"x","b":[{"c":[3],"z":[1,{"q":1}]}]}],"extra":{"a":1}})",
                                list, error))
      << error;
  ASSERT_EQ(list.a.size(), 1u);
  EXPECT_EQ(list.a[0].b[0].c, std::vector<int>{3});
}

// One malformed text and a piece of the message it must produce. The piece may be partial, so a
// case can pin just the detail it is about.
struct BadFile {
  const char* text;
  const char* fault;
};

class LevelCfgBadFile : public testing::TestWithParam<BadFile> {};

// The list starts with one level holding a unit 7, which no bad text has as a unit. Where the
// fault sits in level 2, a reader that stored levels as it went would already have replaced or
// extended the list, and the last two checks would show it.
TEST_P(LevelCfgBadFile, NamesTheFaultAndLeavesTheListAsItWas) {
  LevelListCfg list;
  list.a.push_back(LevelInfoCfg{{GlassInfoCfg{{7}}}});
  std::string error;
  EXPECT_FALSE(ParseLevelListCfg(GetParam().text, list, error));
  EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
  ASSERT_EQ(list.a.size(), 1u);
  EXPECT_EQ(list.a[0].b[0].c, std::vector<int>{7});
}

// Messages count levels from 1 but glasses and units from 0: a string as the second unit of the
// second level's first glass is "level 2, glass 0" and "unit 1". The size cases go one past the
// limit, with 5 units against 4 and 16 glasses against 15.
INSTANTIATE_TEST_SUITE_P(
    Faults, LevelCfgBadFile,
    testing::Values(
        BadFile{"", "not valid JSON"}, BadFile{R"({"a":[{"b":[{"c":[1]}]})", "not valid JSON"},
        BadFile{"[1,2]", "the file is not a JSON object"}, BadFile{R"({"b":[]})", "\"a\" is missing"},
        BadFile{R"({"a":[]})", "\"a\" holds no levels"}, BadFile{R"({"a":{}})", "\"a\" is not an array"},
        BadFile{R"({"a":[{"b":[{"c":[]}]},3]})", "level 2 is not an object"},
        BadFile{R"({"a":[{"b":[]}]})", "level 1: \"b\" holds no glasses"},
        BadFile{R"({"a":[{"c":[]}]})", "level 1: \"b\" is missing"},
        BadFile{R"({"a":[{"b":[{"c":[1]},{}]}]})", "level 1, glass 1: \"c\" is missing"},
        BadFile{R"({"a":[{"b":[{"c":[1]}]},{"b":[{"c":[1,"2"]}]}]})",
                "level 2, glass 0: \"c\" is not an array of integers (unit 1 is a string)"},
        BadFile{R"({"a":[{"b":[{"c":[1.5]}]}]})", "(unit 0 is a fraction)"},
        BadFile{R"({"a":[{"b":[{"c":[1,2,3,4,5]}]}]})", "level 1, glass 0: more than 4 units"},
        BadFile{
            R"({"a":[{"b":[{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]},{"c":[]}]}]})",
            "level 1: more than 15 glasses"},
        BadFile{R"({"a":[{"b":[{"c":[1],"c":[2]}]}]})", "duplicate key \"c\""},
        BadFile{R"({"a":[{"b":[{"c":[99999999999]}]}]})", "out of the integer range"},
        BadFile{R"({"a":[{"b":[{"c":[1]}],"par":"7"}]})", "level 1: \"par\" is not a whole number of pours"},
        BadFile{R"({"a":[{"b":[{"c":[1]}],"par":-2}]})",
                "level 1: \"par\" is not a whole number of pours (it is -2)"},
        BadFile{R"({"a":[{"b":[{"c":[1]}]},{"b":[{"c":[1]}],"par":[3]}]})",
                "level 2: \"par\" is not a whole"},
        BadFile{R"({"a":[{"b":[{"c":[1]}],"par":3,"par":4}]})", "level 1: duplicate key \"par\""},
        BadFile{R"({"a":[{"b":[{"c":[1]}],"parProven":0}]})", "level 1: \"parProven\" is not a boolean"}));

}  // namespace
