/*
 * Drives the engine's static audio calls through SDL's dummy driver, so that opening, playing and
 * stopping can be checked without hardware. Each test picks its mode with Setup, plays by resource
 * path, then reads back what the players hold and what is sounding. Paths resolve through the
 * resource roots, which the fixture points at a temporary folder and the generated music. Audio
 * and roots are both process-wide, so the fixture puts them back after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

// A silent 16-bit mono WAV file of `seconds`.
void WriteWav(const std::string& file, double seconds) {
  // For 2.0 seconds this gives 44100 samples and 88200 data bytes, as a 16-bit mono sample takes
  // two bytes.
  const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds);
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk and
  // 8 of the data header make the 36.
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

// Holds the temporary sound folder and the roots that were in force before the test.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests never touch a real sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // Has to be read before SetRoots below replaces the list, or TearDown would have nothing to
    // restore.
    saved = eng::Resources::Roots();
    std::filesystem::create_directories(dir.Path() / "Music");
    WriteWav(dir.File("Music/tan.wav"), 2.0);
    // The generated music (Ogg Vorbis) after our own folder.
    eng::Resources::SetRoots({dir.Path().string(), CUPFUL_GENERATED_RESOURCES});
  }
  void TearDown() override {
    eng::Audio::Shutdown();
    eng::Resources::SetRoots(saved);
  }
  eng::test::TempDir dir;
  std::vector<std::string> saved;
};

// Setup alone opens nothing; the first PlayEffect does. The three plays follow one another at
// once, so the two-second clips still overlap when the channels are counted.
TEST_F(AudioTest, DeviceOpensWithTheFirstSoundAndOneShotsOverlap) {
  eng::Audio::Setup(true);
  EXPECT_FALSE(eng::Audio::DeviceOpen()) << "nothing has played yet";
  eng::Audio::SetEffectVolume(0.5f);
  for (int i = 0; i < 3; ++i) eng::Audio::PlayEffect("Music/tan");
  ASSERT_TRUE(eng::Audio::DeviceOpen()) << "the dummy driver should open";
  EXPECT_EQ(eng::Audio::EffectsPlayingNow(), 3) << "each one-shot has its own channel";
  EXPECT_EQ(eng::Audio::Played().effectsPlayed, 3);
  EXPECT_EQ(eng::Audio::Played().lastEffect, "Music/tan");
  EXPECT_EQ(eng::Audio::EffectVolume(), 0.5f);
}

TEST_F(AudioTest, SilentPlayersOpenNoDeviceUntilTheirVolumeIsRaised) {
  eng::Audio::Setup(true);
  eng::Audio::SetEffectVolume(0.0f);
  eng::Audio::SetMusicVolume(0.0f);
  eng::Audio::PlayEffect("Music/tan");
  eng::Audio::PlayMusic("Music/game", true);
  EXPECT_FALSE(eng::Audio::DeviceOpen());
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game") << "the player holds the track";
  eng::Audio::SetEffectVolume(1.0f);
  EXPECT_FALSE(eng::Audio::DeviceOpen()) << "a louder sound player alone plays nothing";
  eng::Audio::SetMusicVolume(0.5f);
  ASSERT_TRUE(eng::Audio::DeviceOpen());
  EXPECT_TRUE(eng::Audio::MusicPlayingNow());
  // One start in total: raising the volume sounded the held track without counting it twice.
  EXPECT_EQ(eng::Audio::Played().musicStarts, 1);
}

// Playing the track that is already on counts as a fresh start, so game, game, shop makes three.
TEST_F(AudioTest, MusicIsOneOggStreamRestartedByEachPlay) {
  eng::Audio::Setup(true);
  eng::Audio::PlayMusic("Music/game", true);
  ASSERT_TRUE(eng::Audio::DeviceOpen());
  EXPECT_TRUE(eng::Audio::MusicPlayingNow()) << "the generated Ogg track decodes";
  eng::Audio::PlayMusic("Music/game", true);
  eng::Audio::PlayMusic("Music/shop", true);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/shop");
  EXPECT_EQ(eng::Audio::Played().musicStarts, 3);
  EXPECT_TRUE(eng::Audio::MusicPlayingNow());
  eng::Audio::StopMusic();
  EXPECT_FALSE(eng::Audio::MusicPlayingNow());
  EXPECT_EQ(eng::Audio::CurrentMusic(), "");
}

TEST_F(AudioTest, MissingSoundsAreReportedOnceAndLeaveTheMusicPlayerEmpty) {
  eng::Audio::Setup(true);
  // Something must be playing first, so that the failed PlayMusic below can be seen to clear it.
  eng::Audio::PlayMusic("Music/tan", true);
  eng::LogCapture log;
  eng::Audio::PlayEffect("Music/none");
  eng::Audio::PlayEffect("Music/none");
  eng::Audio::PlayMusic("Music/none", true);
  // Three requests, two for effects and one for music, share a single report for the same path.
  EXPECT_EQ(log.Count("Sound 'Music/none' not found"), 1);
  EXPECT_EQ(eng::Audio::Played().effectsPlayed, 0);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "") << "no clip, nothing heard";
  EXPECT_FALSE(eng::Audio::MusicPlayingNow());
}

// Headless runs: no device is ever opened, yet the players keep what they were asked.
TEST_F(AudioTest, WithoutADeviceThePlayersKeepTheirState) {
  eng::Audio::Setup(false);
  eng::Audio::PlayEffect("Music/tan");
  eng::Audio::PlayMusic("Music/game", true);
  eng::Audio::SetMusicVolume(1.5f);
  EXPECT_FALSE(eng::Audio::DeviceOpen());
  // Asks SDL itself, independent of what the engine reports about its device.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(eng::Audio::Played().effectsPlayed, 1);
  EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game");
  EXPECT_EQ(eng::Audio::MusicVolume(), 1.0f) << "volumes stay within 0..1";
  EXPECT_EQ(eng::Audio::EffectsPlayingNow(), 0);
}

// ReleaseForExit returns true while a device is open and stops both players. Shutdown may still
// follow it, after which a second release returns false.
TEST_F(AudioTest, ReleasingForExitSilencesButLeavesTheDeviceToTheProcess) {
  eng::Audio::Setup(true);
  eng::Audio::PlayEffect("Music/tan");
  eng::Audio::PlayMusic("Music/game", true);
  ASSERT_TRUE(eng::Audio::ReleaseForExit());
  EXPECT_EQ(eng::Audio::EffectsPlayingNow(), 0);
  EXPECT_FALSE(eng::Audio::MusicPlayingNow());
  EXPECT_EQ(eng::Audio::CurrentMusic(), "");
  eng::Audio::Shutdown();
  EXPECT_FALSE(eng::Audio::ReleaseForExit()) << "no device open, nothing left behind";
}

}  // namespace
