/*
 * Checks the three places a log line can go: live LogCapture objects, the drainable buffer and
 * stderr. They work independently, so captures and the buffer still receive lines while stderr is
 * off. The switches are static, and the fixture resets them after each test. The stderr test swaps
 * the process's descriptor 2 for a file and reads back the exact bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrEnabled(false); }
  void TearDown() override {
    Log::SetStderrEnabled(true);
    // Turning the buffer off also discards what it holds, so no lines carry over to a later test.
    Log::SetBufferEnabled(false);
  }
};

// Contains and Count compare the entire text, so a missing word or an extra trailing space fails;
// ContainsSubstring accepts a part but still minds the case.
TEST_F(LogTest, CaptureMatchesWholeLinesUnlessAskedForAPart) {
  LogCapture capture;
  Log::Info("QADEBUG GameManager StartLevel 3");
  Log::Warning("QADEBUG GameManager StartLevel 3");
  Log::Error("disk full");

  EXPECT_TRUE(capture.Contains("QADEBUG GameManager StartLevel 3"));
  EXPECT_FALSE(capture.Contains("QADEBUG GameManager StartLevel"));
  EXPECT_FALSE(capture.Contains("QADEBUG GameManager StartLevel 3 "));
  EXPECT_TRUE(capture.ContainsSubstring("StartLevel"));
  EXPECT_FALSE(capture.ContainsSubstring("startlevel"));
  EXPECT_EQ(capture.Count("QADEBUG GameManager StartLevel 3"), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "disk full"));
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "disk full"));

  ASSERT_EQ(capture.Lines().size(), 3u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);

  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());
  Log::Info("after clear");
  EXPECT_EQ(capture.Lines().size(), 1u);
}

// A line goes to every capture alive at that moment: outer gets one to five, inner gets two, three
// and four, innermost only three.
TEST_F(LogTest, NestedCapturesEachSeeEveryLineWhileTheyLive) {
  Log::Info("before any capture");
  LogCapture outer;
  Log::Info("one");
  {
    LogCapture inner;
    Log::Info("two");
    EXPECT_FALSE(inner.Contains("one"));
    EXPECT_TRUE(inner.Contains("two"));
    {
      LogCapture innermost;
      Log::Info("three");
      EXPECT_EQ(innermost.Lines().size(), 1u);
    }
    Log::Info("four");
    EXPECT_EQ(inner.Lines().size(), 3u);
  }
  Log::Info("five");
  ASSERT_EQ(outer.Lines().size(), 5u);
  EXPECT_FALSE(outer.Contains("before any capture"));
  EXPECT_EQ(outer.Lines().back().text, "five");
}

TEST_F(LogTest, BufferHoldsLinesSinceTheLastDrain) {
  Log::Info("not buffered");
  Log::SetBufferEnabled(true);
  Log::Info("a");
  Log::Error("b");
  auto first = Log::DrainBuffer();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text, "a");
  EXPECT_EQ(first[1].level, LogLevel::Error);

  EXPECT_TRUE(Log::DrainBuffer().empty());
  Log::Warning("c");
  auto second = Log::DrainBuffer();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "c");

  Log::Info("discarded");
  Log::SetBufferEnabled(false);
  Log::SetBufferEnabled(true);
  EXPECT_TRUE(Log::DrainBuffer().empty());
}

TEST_F(LogTest, UndrainedBufferDropsOldLinesAndSaysSo) {
  Log::SetBufferEnabled(true);
  for (int i = 0; i < 25000; ++i) Log::Info("line " + std::to_string(i));
  auto lines = Log::DrainBuffer();
  ASSERT_GT(lines.size(), 1u);
  EXPECT_LT(lines.size(), 25000u);
  EXPECT_EQ(lines.front().level, LogLevel::Warning);
  EXPECT_NE(lines.front().text.find("dropped"), std::string::npos);
  EXPECT_EQ(lines.back().text, "line 24999");
  EXPECT_EQ(lines[1].text, "line " + std::to_string(25000 - (lines.size() - 1)));
}

// Redirects file descriptor 2 into a file for the lifetime of the object.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) {
    // Pushes out pending text while descriptor 2 still leads to the old target.
    std::fflush(stderr);
    saved = dup(2);
    FILE* file = std::fopen(path.c_str(), "wb");
    dup2(fileno(file), 2);
    // Closes only the extra descriptor; the file stays open through descriptor 2.
    std::fclose(file);
  }
  ~StderrToFile() {
    // Flushing before the switch back sends the remaining text to the file, not the restored
    // stderr.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

 private:
  int saved = -1;
};

TEST_F(LogTest, StderrShowsTheLevelAndTheTextAsGiven) {
  test::TempDir dir;
  std::string path = dir.File("stderr.txt");
  {
    // The inner scope ends the redirection, and so flushes the file, before it is read below.
    StderrToFile redirect(path);
    Log::SetStderrEnabled(true);
    Log::Info("QADEBUG StorageManager Init");
    Log::Warning("two\nlines");
    Log::Error("");
    Log::SetStderrEnabled(false);
    Log::Info("silenced");
  }
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A newline inside the text passes through with no second prefix, and an empty text still leaves
  // the space after its level.
  EXPECT_EQ(written, "[info] QADEBUG StorageManager Init\n[warning] two\nlines\n[error] \n");
}

}  // namespace
}  // namespace eng
