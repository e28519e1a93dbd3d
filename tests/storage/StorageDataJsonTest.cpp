/*
 * Fixes the JSON form of the player record in both directions. ToJson must give exact text, and
 * FromJson must either replace the whole target or leave it untouched and say why in the error
 * text. Two literal texts serve as references, one for a default record and one with every field
 * set, so a renamed key or a changed order shows up. Reading is lenient about which keys are
 * present, but strict about the type and range of their values.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/StorageData.h"

namespace {

constexpr const char* kNewRecordJson =
    R"({"deviceId":"","userId":"","platform":"","maxLevel":1,"curLevel":1,"coin":0,"ver":0,)"
    R"("appleId":"","curElement":1,"curBg":1,"freeBgId":0,"freeBgTime":0,"deviceList":[],)"
    R"("elementList":[],"bgList":[],"buyIdList":[],"buyTimeList":[]})";

// Gives each field a value that differs from its default, so a field skipped by either conversion
// breaks a comparison. The values also cover non-ASCII text, a quote, the largest int32, a
// repeated id and a negative time.
StorageData FullRecord() {
  StorageData data;
  data.deviceId = "3f2a-\xC3\xA9t\xC3\xA9";  // "3f2a-été"
  data.userId = "u\"42";
  data.platform = "android";
  data.maxLevel = 37;
  data.curLevel = 12;
  data.coin = 2147483647;
  data.ver = 3;
  data.appleId = "apple.1";
  data.curElement = 7;
  data.curBg = 4;
  data.freeBgId = 9;
  data.freeBgTime = 1700000000;
  data.deviceList = {"a", "b"};
  data.elementList = {7, 2};
  data.bgList = {4};
  data.buyIdList = {1, 1, 4};
  data.buyTimeList = {1700000100, 1700000200, -5};
  return data;
}

// Uses escaped literals instead of raw ones because \xC3\xA9 has to become two bytes. A hex escape
// runs on over any hex digits after it; here a t or a backslash ends it in time.
constexpr const char* kFullRecordJson =
    "{\"deviceId\":\"3f2a-\xC3\xA9t\xC3\xA9\",\"userId\":\"u\\\"42\",\"platform\":\"android\","
    "\"maxLevel\":37,\"curLevel\":12,\"coin\":2147483647,\"ver\":3,\"appleId\":\"apple.1\","
    "\"curElement\":7,\"curBg\":4,\"freeBgId\":9,\"freeBgTime\":1700000000,\"deviceList\":[\"a\",\"b\"],"
    "\"elementList\":[7,2],\"bgList\":[4],\"buyIdList\":[1,1,4],\"buyTimeList\":[1700000100,1700000200,-5]}";

TEST(StorageDataJson, NewRecordWritesEveryKeyInFieldOrder) {
  EXPECT_EQ(ToJson(StorageData{}), kNewRecordJson);
}

TEST(StorageDataJson, FullRecordWritesExactText) { EXPECT_EQ(ToJson(FullRecord()), kFullRecordJson); }

TEST(StorageDataJson, FullRecordReadsBackEqual) {
  StorageData read;
  std::string error;
  ASSERT_TRUE(FromJson(kFullRecordJson, read, error)) << error;
  EXPECT_EQ(read, FullRecord());
}

// What an older client or the server may send: keys missing, reordered, extra or null.
TEST(StorageDataJson, AbsentKeysKeepNewRecordValues) {
  struct Case {
    const char* text;
    StorageData expected;
  };
  StorageData onlyCoin;
  onlyCoin.coin = 5;
  StorageData reordered;
  reordered.buyIdList = {2};
  reordered.buyTimeList = {100};
  reordered.maxLevel = 3;
  // A null value for a key counts as an absent key, so appleId keeps its default. A null inside a
  // list is an error instead, as the next test shows.
  const Case cases[] = {
      {"{}", StorageData{}},
      {R"({"coin":5})", onlyCoin},
      {R"({"coin":5,"unknownKey":[1,{"x":"y"}],"appleId":null})", onlyCoin},
      {R"({"buyTimeList":[100],"maxLevel":3,"buyIdList":[2]})", reordered},
      {R"( { "coin" : 5 } )", onlyCoin},
  };
  for (const Case& c : cases) {
    StorageData read;
    read.coin = 999;  // proves the whole record is replaced, not merged into
    std::string error;
    ASSERT_TRUE(FromJson(c.text, read, error)) << c.text << ": " << error;
    EXPECT_EQ(read, c.expected) << c.text;
  }
}

TEST(StorageDataJson, BadInputFailsNamingTheFaultAndKeepsTheRecord) {
  struct Case {
    const char* text;
    const char* errorMentions;
  };
  // The numbers sit just outside what fits: 2147483648 is one above the int32 maximum, -2147483649
  // one below the minimum, and 4294967296 would become 0 if cut to 32 bits. A fault in a list is
  // named with its zero-based index, so ["a",3] reports deviceList[1].
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"coin\":5", "not valid JSON"},
      {"[1,2]", "expected a JSON object"},
      {"\"player\"", "expected a JSON object"},
      {R"({"coin":"abc"})", "coin"},
      {R"({"coin":1.5})", "coin"},
      {R"({"maxLevel":true})", "maxLevel"},
      {R"({"curLevel":2147483648})", "curLevel"},
      {R"({"freeBgTime":-2147483649})", "freeBgTime"},
      {R"({"ver":18446744073709551616})", "ver"},
      {R"({"userId":42})", "userId"},
      {R"({"platform":["android"]})", "platform"},
      {R"({"deviceList":["a",3]})", "deviceList[1]"},
      {R"({"elementList":{"0":2}})", "elementList"},
      {R"({"bgList":[2,"3"]})", "bgList[1]"},
      {R"({"buyIdList":[1,null]})", "buyIdList[1]"},
      {R"({"buyTimeList":[4294967296]})", "buyTimeList[0]"},
  };
  for (const Case& c : cases) {
    StorageData record = [] {
      StorageData data;
      // Values other than the defaults, so that a failed read which reset the record would not go
      // unnoticed.
      data.coin = 77;
      data.elementList = {3};
      return data;
    }();
    const StorageData before = record;
    std::string error;
    EXPECT_FALSE(FromJson(c.text, record, error)) << c.text;
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(record, before) << c.text;
  }
}

TEST(StorageDataJson, Int32LimitsAreAccepted) {
  StorageData read;
  std::string error;
  ASSERT_TRUE(FromJson(R"({"coin":2147483647,"freeBgTime":-2147483648})", read, error)) << error;
  EXPECT_EQ(read.coin, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
  // int literal.
  EXPECT_EQ(read.freeBgTime, -2147483647 - 1);
}

// A text that is not valid UTF-8 (a device id from a broken bridge) must still save.
TEST(StorageDataJson, BrokenUtf8TextStillWrites) {
  StorageData data;
  data.deviceId = "ab\xFF";
  const std::string json = ToJson(data);
  StorageData read;
  std::string error;
  ASSERT_TRUE(FromJson(json, read, error)) << error;
  // Only the intact start is compared; what takes the place of the broken byte is left open.
  EXPECT_EQ(read.deviceId.substr(0, 2), "ab");
}

}  // namespace
