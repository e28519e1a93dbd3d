#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace cupful::assetgen {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// A mono mix buffer. In loop mode every write wraps around, so the tails of the
// last notes ring on into the start and the loop has no seam.
struct Mix {
  std::vector<double> data;
  bool wrap = false;

  explicit Mix(double seconds, bool loop = false)
      : data(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0), wrap(loop) {}

  void Add(long index, double v) {
    const long n = static_cast<long>(data.size());
    if (wrap) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) data[static_cast<std::size_t>(index)] += v;
  }
};

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A struck voice: partials at the given ratios, each with an exponential decay that is
// faster for the higher partials, a short attack so nothing clicks.
struct Partial {
  double ratio;
  double amp;
};

void Strike(Mix& mix, double start, double freq, double amp, double decay,
            const std::vector<Partial>& partials, double length) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  const double attack = 0.004;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double a = std::min(1.0, t / attack);
    // A gentle fade over the last 10 % of the note's length keeps cut tails silent.
    const double tail = std::min(1.0, (length - t) / (0.1 * length));
    double v = 0.0;
    for (const Partial& p : partials) {
      v += p.amp * std::exp(-t / (decay / std::sqrt(p.ratio))) * std::sin(kTau * freq * p.ratio * t);
    }
    mix.Add(first + i, amp * a * tail * v);
  }
}

const std::vector<Partial> kBell{{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.18}, {4.2, 0.08}};
const std::vector<Partial> kPluck{{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}};
const std::vector<Partial> kSoft{{1.0, 1.0}, {2.0, 0.12}};

// A held chord tone with slow attack and release and two slightly detuned sines.
void Pad(Mix& mix, double start, double length, double freq, double amp) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  const double fade = std::min(0.6, length / 3.0);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double env = std::min({1.0, t / fade, (length - t) / fade});
    const double v = std::sin(kTau * freq * t) + 0.6 * std::sin(kTau * freq * 1.004 * t) +
                     0.15 * std::sin(kTau * freq * 2.0 * t);
    mix.Add(first + i, amp * env * v);
  }
}

PcmSound ToPcm(const Mix& mix) {
  double peak = 1e-9;
  for (double v : mix.data) peak = std::max(peak, std::abs(v));
  const double gain = kPeakLevel / peak;
  PcmSound pcm;
  pcm.sampleRate = kSampleRate;
  pcm.channels = 1;
  pcm.samples.reserve(mix.data.size());
  for (double v : mix.data) {
    pcm.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0)));
  }
  return pcm;
}

// Soft pour/tap: a water drop, a sine gliding up with a quick decay, under a breath
// of filtered noise.
PcmSound MakeTan() {
  Mix mix(0.22);
  std::uint32_t seed = 12345;
  double low = 0.0;
  for (std::size_t i = 0; i < mix.data.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Phase of a glide from 420 Hz up towards 1320 Hz.
    const double phase = kTau * (420.0 * t + 900.0 * (t + 0.03 * (std::exp(-t / 0.03) - 1.0)));
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.045);
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0) * 2.0 - 1.0;
    low += 0.08 * (noise - low);
    const double tail = std::min(1.0, (0.22 - t) / 0.03);
    mix.data[i] =
        tail * (env * std::sin(phase) + 0.25 * std::min(1.0, t / 0.003) * std::exp(-t / 0.02) * low);
  }
  return ToPcm(mix);
}

// Bright completion chime: a rising major arpeggio on a bell voice.
PcmSound MakeChenggong() {
  Mix mix(1.1);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) {
    Strike(mix, 0.07 * i, Midi(notes[i]), i == 3 ? 1.0 : 0.8, 0.35, kBell, 1.1 - 0.07 * i);
  }
  return ToPcm(mix);
}

// Coins: two quick bright dings, the second a fourth higher.
PcmSound MakeCoin() {
  Mix mix(0.5);
  Strike(mix, 0.0, Midi(83), 0.7, 0.08, kBell, 0.5);      // B5
  Strike(mix, 0.075, Midi(88), 1.0, 0.16, kBell, 0.425);  // E6
  return ToPcm(mix);
}

// Button click: a very short woody tick, a high sine snapping down in pitch over a
// breath of noise, over in a few tens of milliseconds so rapid taps never smear.
PcmSound MakeClick() {
  Mix mix(0.06);
  std::uint32_t seed = 777;
  double low = 0.0;
  for (std::size_t i = 0; i < mix.data.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Phase of a drop from 1900 Hz towards 1100 Hz.
    const double phase = kTau * (1100.0 * t + 800.0 * 0.006 * (1.0 - std::exp(-t / 0.006)));
    const double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.010);
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0) * 2.0 - 1.0;
    low += 0.3 * (noise - low);
    const double tail = std::min(1.0, (0.06 - t) / 0.01);
    mix.data[i] = tail * env * (std::sin(phase) + 0.3 * low);
  }
  return ToPcm(mix);
}

// A refused pour: two soft low notes falling a minor third, muted and round, so it
// says "no" without scolding.
PcmSound MakeNo() {
  Mix mix(0.32);
  Strike(mix, 0.0, Midi(62), 0.9, 0.07, kSoft, 0.16);   // D4
  Strike(mix, 0.11, Midi(59), 1.0, 0.09, kSoft, 0.21);  // B3
  return ToPcm(mix);
}

struct Chord {
  std::vector<double> notes;
};

// A calm loop: four bars of soft pads under a slow pentatonic melody.
PcmSound MakeGameLoop() {
  constexpr double kBpm = 72.0;
  constexpr double kBeat = 60.0 / kBpm;
  constexpr int kBars = 4;
  Mix mix(kBars * 4 * kBeat, true);
  const Chord chords[kBars] = {{{48, 55, 60, 64, 71}},   // Cmaj7
                               {{45, 52, 57, 60, 67}},   // Am7
                               {{41, 48, 53, 57, 64}},   // Fmaj7
                               {{43, 50, 55, 59, 64}}};  // G6
  for (int bar = 0; bar < kBars; ++bar) {
    for (double n : chords[bar].notes) {
      Pad(mix, bar * 4 * kBeat, 4 * kBeat + 0.8, Midi(n), n < 50 ? 0.16 : 0.09);
    }
  }
  // Melody: beat position, note; the last note's tail rings into bar one.
  const std::pair<double, double> melody[] = {{0, 76},  {1.5, 79}, {2, 81},  {3, 79}, {4, 76},  {5, 74},
                                              {6, 72},  {7.5, 74}, {8, 76},  {9, 72}, {10, 69}, {11.5, 72},
                                              {12, 74}, {13, 71},  {14, 67}, {15, 74}};
  for (const auto& [beat, note] : melody) {
    Strike(mix, beat * kBeat, Midi(note), 0.32, 0.5, kSoft, 1.8);
  }
  return ToPcm(mix);
}

// A lighter loop for the shop: brisker, plucked chords and a bouncing bass.
PcmSound MakeShopLoop() {
  constexpr double kBpm = 112.0;
  constexpr double kBeat = 60.0 / kBpm;
  constexpr int kBars = 4;
  Mix mix(kBars * 4 * kBeat, true);
  const Chord chords[kBars] = {{{65, 69, 72}}, {{62, 65, 69}}, {{58, 62, 65}}, {{60, 64, 67}}};  // F Dm Bb C
  const double bass[kBars] = {41, 38, 46, 48};
  for (int bar = 0; bar < kBars; ++bar) {
    const double barStart = bar * 4 * kBeat;
    for (int beat = 0; beat < 4; ++beat) {
      Strike(mix, barStart + beat * kBeat, Midi(bass[bar] + (beat % 2 ? 7 : 0)), 0.45, 0.18, kSoft, 0.6);
      for (double n : chords[bar].notes) {
        Strike(mix, barStart + (beat + 0.5) * kBeat, Midi(n), 0.14, 0.12, kPluck, 0.5);
      }
    }
  }
  const std::pair<double, double> melody[] = {{0, 77},  {0.5, 79}, {1, 81},  {2, 84}, {3, 81},  {4, 82},
                                              {5, 81},  {6, 77},   {8, 74},  {9, 77}, {10, 82}, {11, 81},
                                              {12, 79}, {13, 76},  {14, 72}, {15, 76}};
  for (const auto& [beat, note] : melody) {
    Strike(mix, beat * kBeat, Midi(note), 0.3, 0.25, kBell, 0.9);
  }
  return ToPcm(mix);
}

}  // namespace

std::vector<SoundAsset> MakeSounds() {
  std::vector<SoundAsset> sounds;
  sounds.push_back({"Music/tan", MakeTan(), false});
  sounds.push_back({"Music/chenggong", MakeChenggong(), false});
  sounds.push_back({"Music/coin", MakeCoin(), false});
  sounds.push_back({"Music/click", MakeClick(), false});
  sounds.push_back({"Music/no", MakeNo(), false});
  sounds.push_back({"Music/game", MakeGameLoop(), true});
  sounds.push_back({"Music/shop", MakeShopLoop(), true});
  return sounds;
}

}  // namespace cupful::assetgen
