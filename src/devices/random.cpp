#include "devices/random.hpp"

namespace platform {

namespace {

// splitmix64's finaliser: spreads every bit of the input over the output.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    state_ = seed;
    next();
}

// A stream's seed is a hash of the seed and the id, not a step along this
// one's sequence: splitmix64 states a few steps apart would replay each other.
Random Random::stream(std::uint64_t id) const { return Random(mix(seed_ ^ mix(id + 0x9E3779B97F4A7C15ull))); }

// splitmix64: small, fast, and good enough for game draws.
std::uint64_t Random::next() { return mix(state_ += 0x9E3779B97F4A7C15ull); }

int Random::range(int n) {
    if (n <= 0) return 0;
    // Multiply-shift keeps the draw unbiased enough for n far below 2^32.
    const std::uint64_t r = next() >> 32;
    return static_cast<int>((r * static_cast<std::uint64_t>(n)) >> 32);
}

float Random::signed_unit() {
    const std::uint64_t r = next() >> 40;  // 24 bits
    return static_cast<float>(r) / static_cast<float>((1u << 24) - 1) * 2.0f - 1.0f;
}

}  // namespace platform
