#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "TempDir.h"
#include "ogg_file.h"
#include "wav_file.h"

using namespace cupful::assetgen;
using assets_test::GeneratedRoot;

namespace {

double Level(std::int16_t s) { return std::abs(static_cast<double>(s)) / 32768.0; }

double Rms(const std::vector<std::int16_t>& x, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

// A loop is seamless when the step from its last sample to its first is no larger than
// the steps inside it, and neither side of the join has faded towards silence (a
// downbeat at the start may well be louder than the tail before it).
bool IsSeamless(const PcmSound& sound, std::string& why) {
  const auto& x = sound.samples;
  const std::size_t window = static_cast<std::size_t>(sound.sampleRate / 20);
  if (x.size() < 4 * window) {
    why = "too short to loop";
    return false;
  }
  std::vector<int> steps;
  steps.reserve(x.size());
  for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
  std::sort(steps.begin(), steps.end());
  const int typical = steps[steps.size() * 999 / 1000];
  const int seam = std::abs(x.front() - x.back());
  if (seam > typical) {
    why = "jump of " + std::to_string(seam) + " at the join, steps inside reach " + std::to_string(typical);
    return false;
  }
  const double head = Rms(x, 0, window);
  const double tail = Rms(x, x.size() - window, window);
  const double whole = Rms(x, 0, x.size());
  if (head < 0.15 * whole || tail < 0.15 * whole) {
    why = "level at the start " + std::to_string(head) + " and at the end " + std::to_string(tail) +
          ", over the whole loop " + std::to_string(whole);
    return false;
  }
  return true;
}

struct SoundCase {
  const char* path;
  bool loop;
  double minSeconds;
  double maxSeconds;
};

const SoundCase kSounds[] = {
    {"Music/tan", false, 0.05, 0.6},   {"Music/chenggong", false, 0.3, 2.0}, {"Music/coin", false, 0.1, 1.0},
    {"Music/click", false, 0.02, 0.1}, {"Music/no", false, 0.15, 0.5},       {"Music/game", true, 6.0, 30.0},
    {"Music/shop", true, 4.0, 30.0},
};

TEST(Sounds, ShortCleanAndNotClipped) {
  for (const SoundCase& c : kSounds) {
    PcmSound sound;
    std::string error;
    // Music ships as Ogg Vorbis: the checks hear what the game decodes.
    const std::string file = (GeneratedRoot() / (std::string(c.path) + (c.loop ? ".ogg" : ".wav"))).string();
    ASSERT_TRUE(c.loop ? ReadOgg(file, sound, &error) : ReadWav(file, sound, &error)) << error;
    ASSERT_FALSE(sound.samples.empty()) << c.path;
    const double seconds = static_cast<double>(sound.samples.size()) / sound.channels / sound.sampleRate;
    EXPECT_GE(seconds, c.minSeconds) << c.path;
    EXPECT_LE(seconds, c.maxSeconds) << c.path;
    double peak = 0;
    for (std::int16_t s : sound.samples) peak = std::max(peak, Level(s));
    EXPECT_LE(peak, 0.95) << c.path << " peaks at " << peak << " of full scale";
    EXPECT_GE(peak, 0.3) << c.path << " is almost silent";
    if (c.loop) {
      std::string why;
      EXPECT_TRUE(IsSeamless(sound, why)) << c.path << ": " << why;
    } else {
      // One-shot sounds start and end at silence, so they never click.
      EXPECT_LT(Level(sound.samples.front()), 0.01) << c.path;
      EXPECT_LT(Level(sound.samples.back()), 0.01) << c.path;
    }
  }
}

// The seam check itself: a sine cut mid-cycle and a loop that fades out are caught,
// a whole number of cycles passes.
TEST(Sounds, SeamCheckCatchesCutsAndFades) {
  auto sine = [](double cycles, bool fadeOut) {
    PcmSound s;
    const std::size_t n = 44100;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double env = fadeOut ? std::max(0.0, 1.0 - t * 1.02) : 1.0;
      s.samples.push_back(static_cast<std::int16_t>(
          std::lround(20000.0 * env * std::sin(2 * std::numbers::pi * cycles * t))));
    }
    return s;
  };
  std::string why;
  EXPECT_TRUE(IsSeamless(sine(440, false), why)) << why;
  EXPECT_FALSE(IsSeamless(sine(440.25, false), why));
  EXPECT_FALSE(IsSeamless(sine(440, true), why));
}

TEST(Sounds, ReadWavNamesWhatIsWrong) {
  const eng::test::TempDir temp;
  const std::string file = temp.File("bad.wav");
  {
    std::ofstream out(file, std::ios::binary);
    // A chunk header that claims more bytes than the file holds.
    const char bytes[] = "RIFF\x14\0\0\0WAVEjunk\x40\0\0\0ab";
    out.write(bytes, sizeof bytes - 1);
  }
  PcmSound sound;
  std::string error;
  EXPECT_FALSE(ReadWav(file, sound, &error));
  EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;

  PcmSound written;
  written.samples = {0, 1000, -1000, 32767, -32768};
  const std::string good = temp.File("good.wav");
  ASSERT_TRUE(WriteWav(good, written, &error)) << error;
  PcmSound read;
  ASSERT_TRUE(ReadWav(good, read, &error)) << error;
  EXPECT_EQ(read.samples, written.samples);
  EXPECT_EQ(read.sampleRate, written.sampleRate);
}

// The encoder keeps every frame (a loop's length is its beat), stays close to the source,
// and makes the same bytes each time so builds are reproducible.
TEST(Sounds, OggKeepsLengthLevelAndBytes) {
  PcmSound written;
  written.channels = 2;
  const std::size_t frames = 44100 + 123;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    const auto v =
        static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2 * std::numbers::pi * 440.0 * t)));
    written.samples.push_back(v);
    written.samples.push_back(static_cast<std::int16_t>(-v));
  }
  const eng::test::TempDir temp;
  const std::string a = temp.File("a.ogg"), b = temp.File("b.ogg");
  std::string error;
  ASSERT_TRUE(WriteOgg(a, written, &error)) << error;
  ASSERT_TRUE(WriteOgg(b, written, &error)) << error;
  auto bytes = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(a), bytes(b));
  EXPECT_LT(bytes(a).size(), written.samples.size() * 2 / 5) << "compressed well below the PCM size";

  PcmSound read;
  ASSERT_TRUE(ReadOgg(a, read, &error)) << error;
  EXPECT_EQ(read.channels, 2);
  EXPECT_EQ(read.sampleRate, 44100);
  ASSERT_EQ(read.samples.size(), written.samples.size());
  const std::size_t mid = written.samples.size() / 2;
  EXPECT_NEAR(Rms(read.samples, mid, 8820), Rms(written.samples, mid, 8820), 0.01);

  std::ofstream(a, std::ios::binary | std::ios::trunc) << "OggS but nothing more";
  EXPECT_FALSE(ReadOgg(a, read, &error));
  EXPECT_NE(error.find("not an Ogg Vorbis file"), std::string::npos) << error;
}

// The music ships only as Ogg: a WAV beside it would be the one the game finds first.
TEST(Sounds, MusicShipsAsOggOnly) {
  for (const SoundCase& c : kSounds) {
    const auto base = GeneratedRoot() / c.path;
    EXPECT_EQ(std::filesystem::exists(base.string() + ".ogg"), c.loop) << c.path;
    EXPECT_EQ(std::filesystem::exists(base.string() + ".wav"), !c.loop) << c.path;
  }
}

}  // namespace
