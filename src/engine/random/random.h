// The game's source of chance: uniform integers, injectable so a seed makes a whole session repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace plumbelle {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform in 0 .. n-1; 0 when n <= 1.
  virtual int Next(int n) = 0;
  // Uniform in min .. maxExclusive-1; min when the range is empty.
  int Range(int min, int maxExclusive) { return maxExclusive <= min ? min : min + Next(maxExclusive - min); }
};

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed = 1) : _engine(seed) {}
  int Next(int n) override {
    if (n <= 1) return 0;
    // Rejection sampling on the raw engine: the same seed gives the same draws with every standard library.
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = _engine.max() - (_engine.max() % range);
    std::uint64_t draw;
    do {
      draw = _engine();
    } while (draw >= limit);
    return static_cast<int>(draw % range);
  }

 private:
  std::mt19937_64 _engine;
};

}  // namespace plumbelle
