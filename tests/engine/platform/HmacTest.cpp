#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/platform/Hmac.h"

namespace eng {
namespace {

// RFC 4231's vectors for HMAC-SHA-256 (keys shorter than, equal to and longer than the block,
// messages longer than the block), an empty key, and bytes a C string would cut short.
TEST(HmacTest, KnownAnswers) {
  struct Case {
    const char* what;
    std::string key;
    std::string message;
    const char* hex;
  } cases[] = {
      {"RFC 4231 case 1", std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"RFC 4231 case 2: a key shorter than the digest", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"RFC 4231 case 3", std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"RFC 4231 case 6: a key longer than the block is hashed first", std::string(131, '\xaa'),
       "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"RFC 4231 case 7: key and message longer than the block", std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
       "to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
      {"empty key and message", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
      {"zero bytes inside key and message", std::string("k\0ey", 4), std::string("a\0b", 3),
       "473c3caca4dd4266f1a76d83b29f4664b69877a6ef098fa765f0103a1e2f69ae"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HmacSha256Hex(c.key, c.message), c.hex);
  }
}

TEST(HmacTest, RandomHexIsLowerHexOfTheLengthAndNeverRepeats) {
  EXPECT_EQ(RandomHex(0), "");
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string hex = RandomHex(16);
    ASSERT_EQ(hex.size(), 32u);
    for (char ch : hex)
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch)) << hex;
    EXPECT_TRUE(seen.insert(hex).second) << hex;
  }
  // Larger than the kernel hands out in one call on some systems.
  EXPECT_EQ(RandomHex(1 << 16).size(), 2u << 16);
}

}  // namespace
}  // namespace eng
