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
    // Uniform integer in [0, n); 0 when n <= 0.
    [[nodiscard]] int range(int n);
    // Uniform float in [-1, 1].
    [[nodiscard]] float signed_unit();

private:
    std::uint64_t next();
    std::uint64_t state_ = 0;
};

}  // namespace platform
