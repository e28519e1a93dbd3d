/*
 * Checks playing sounds by resource path, with an open device and without one. Each test gets a
 * temporary resource root holding one generated WAV file. The audio device and the resource roots
 * are shared by the whole process, so TearDown closes the one and restores the other.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

// A short silent 16-bit mono WAV file.
void WriteWav(const std::string& file) {
  // 2205 samples at 22050 per second last 0.1 s and take 4410 bytes.
  const uint32_t rate = 22050, samples = 2205;
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  const std::vector<char> silence(dataBytes, 0);
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests never touch a real sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    saved = eng::Resources::Roots();
    // An ofstream creates no directories, so Music must exist before the file is written.
    std::filesystem::create_directories(dir.Path() / "Music");
    WriteWav(dir.File("Music/tan.wav"));
    eng::Resources::SetRoots({dir.Path().string()});
  }
  void TearDown() override {
    // Also runs after a test that never called Init; without it an open device would carry over
    // and Available could be true in the next test.
    eng::Audio::Shutdown();
    eng::Resources::SetRoots(saved);
  }
  eng::test::TempDir dir;
  std::vector<std::string> saved;
};

TEST_F(AudioTest, SoundsPlayByResourcePathAndMissingOnesAreReportedOnce) {
  ASSERT_TRUE(eng::Audio::Init()) << "the dummy audio driver should open";
  eng::LogCapture log;
  eng::Audio::PlayEffect("Music/tan", 0.5f);
  eng::Audio::PlayMusic("Music/tan", 1.0f, true);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/tan");
  eng::Audio::SetMusicVolume(0.2f);
  eng::Audio::StopMusic();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "");
  EXPECT_TRUE(log.Lines().empty());

  eng::Audio::PlayEffect("Music/none", 1.0f);
  eng::Audio::PlayEffect("Music/none", 1.0f);
  eng::Audio::PlayMusic("Music/none", 1.0f, false);
  // Three failed plays, two as effect and one as music, share a single report.
  EXPECT_EQ(log.Count("Sound 'Music/none' not found"), 1);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "");
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndSafe) {
  // Nothing opened: every call is a quiet no-op.
  EXPECT_FALSE(eng::Audio::Available());
  eng::Audio::PlayEffect("Music/tan", 1.0f);
  eng::Audio::PlayMusic("Music/tan", 1.0f, true);
  eng::Audio::StopMusic();
  EXPECT_EQ(eng::Audio::CurrentMusic(), "");
}

}  // namespace
