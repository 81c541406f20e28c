#pragma once
// Seeded random numbers. The generator and the mapping to ranges are our own
// (not <random>'s distributions), so one seed gives the same game on every
// compiler and platform.
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    [[nodiscard]] std::uint64_t seed() const { return seed_; }
    // A generator of its own, fixed by this one's seed and `id`: the same seed
    // and id give the same numbers, and drawing from either generator never
    // moves the other.
    [[nodiscard]] Random stream(std::uint64_t id) const;
    // Uniform integer in [0, n); 0 when n <= 0.
    [[nodiscard]] int range(int n);
    // Uniform float in [-1, 1].
    [[nodiscard]] float signed_unit();

private:
    std::uint64_t next();
    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
};

}  // namespace platform
