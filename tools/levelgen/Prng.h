#pragma once

#include <cstdint>

namespace levelkit {

// The generator must give the same file on every machine and library version, so it draws
// from its own xoshiro256** seeded through splitmix64 instead of <random>'s distributions.
class Prng {
 public:
  explicit Prng(std::uint64_t seed) {
    for (std::uint64_t& word : state) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
  }

  // Uniform in [0, bound) for bound >= 1, by rejection so that no value is favoured.
  std::uint32_t Below(std::uint32_t bound) {
    const std::uint64_t limit = (~std::uint64_t{0}) - ((~std::uint64_t{0}) % bound);
    std::uint64_t value = Next();
    while (value >= limit) {
      value = Next();
    }
    return static_cast<std::uint32_t>(value % bound);
  }

  // Uniform in [low, high].
  int Between(int low, int high) {
    return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
  }

  // True with probability percent / 100.
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state[4] = {};
};

}  // namespace levelkit
