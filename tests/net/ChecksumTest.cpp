#include <gtest/gtest.h>

#include "NetEnv.h"
#include "engine/platform/Md5.h"

namespace net_test {
namespace {

// RFC 1321's test suite, and more.
TEST(Md5Test, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(eng::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(eng::Md5Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(eng::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(eng::Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(eng::Md5Hex("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
  EXPECT_EQ(eng::Md5Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
            "d174ab98d277d9f5a5611c2c9f419d9f");
  EXPECT_EQ(eng::Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  EXPECT_EQ(eng::Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(eng::Md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

// The checksum is taken in two parts (text, then key) without joining them: every split of a
// text must give the digest of the whole.
TEST(Md5Test, TwoPartsDigestAsTheJoinedText) {
  const std::string text = "{\"suggest\":\"关卡\"}cupful-local-dev";
  for (size_t split = 0; split <= text.size(); ++split) {
    SCOPED_TRACE(split);
    EXPECT_EQ(eng::Md5Hex(std::string_view(text).substr(0, split), std::string_view(text).substr(split)),
              eng::Md5Hex(text));
  }
  EXPECT_EQ(eng::Md5Hex("", ""), "d41d8cd98f00b204e9800998ecf8427e");
}

using ChecksumTest = NetEnv;

// Text first, key last, over the UTF-8 bytes; every byte as two lower-case digits.
TEST_F(ChecksumTest, SumsOfTheKeyedText) {
  struct Case {
    const char* what;
    std::string text;
    std::string sum;
  } cases[] = {
      {"the empty text is the digest of the key alone", "", "62328aa34a8aa680b6915b6258629853"},
      {"a digest byte 0x0a keeps its leading zero", "level-15", "11847888390adb356d1d13785d3acec0"},
      {"Chinese feedback is signed over its UTF-8 bytes", "{\"userId\":\"\",\"suggest\":\"关卡太难了\"}",
       "17fd9ef67d83d73338cd52d4fd5a1730"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::LogCapture log;
    EXPECT_EQ(net->CalcSum(c.text), c.sum);
    EXPECT_TRUE(log.Contains("QADEBUG NetManager calcSum sum =  " + c.sum));
  }
}

TEST_F(ChecksumTest, ComparisonIsExact) {
  const std::string sum = Sum("data");
  std::string upper = sum;
  // Digits have no upper case, so this differs from sum only because the digest of "data" plus the
  // key contains letters. The cast keeps std::toupper from receiving a negative value.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  eng::LogCapture log;
  EXPECT_TRUE(net->IsSafePost("data", sum));
  EXPECT_FALSE(net->IsSafePost("data", upper));
  EXPECT_FALSE(net->IsSafePost("data", ""));
  EXPECT_FALSE(net->IsSafePost("data", sum + " "));
  EXPECT_TRUE(log.Contains("QADEBUG NetManager checkSum serverFlag =  " + upper));
}

// What goes on the wire: a POST to the endpoint under the base URL, the body as built,
// declared as JSON, with the checksum of exactly those bytes.
TEST_F(ChecksumTest, RequestCarriesTheEscapedBodyAndItsSum) {
  Boot();
  // No reply is scripted, so the server answers 404. It records the request before it answers,
  // which is why the request can be read once nothing is in flight.
  net->Suggest("more \"levels\"\nplease");
  ASSERT_TRUE(RunUntilAnswered());
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  // In the raw string, \n is a backslash and an n: the escaped form that is both sent and summed.
  const std::string body = R"({"userId":"","suggest":"more \"levels\"\nplease"})";
  EXPECT_EQ(got[0].body, body);
  EXPECT_TRUE(got[0].head.starts_with("POST /suggest HTTP/1.1\r\n")) << got[0].head;
  EXPECT_NE(got[0].head.find("\r\ncontent-type: application/json"), std::string::npos) << got[0].head;
  EXPECT_NE(got[0].head.find("\r\ncheckSumFlag: " + Sum(body)), std::string::npos) << got[0].head;
}

TEST_F(ChecksumTest, TheKeyIsNeverLoggedNorDumped) {
  Boot();
  eng::LogCapture log;
  net->Suggest("hello");
  ASSERT_TRUE(RunUntilAnswered());
  nlohmann::json dump;
  net->Dump(dump);
  EXPECT_EQ(dump.dump().find(kKey), std::string::npos);
  EXPECT_FALSE(log.ContainsSubstring(kKey));
}

}  // namespace
}  // namespace net_test
