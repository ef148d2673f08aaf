// splitmix64: a tiny, well-mixed generator of 64-bit words, the same on every
// build (the standard library's engines and distributions are not). The
// random generator's seeding, the reseeding draws, the sounds' noise and the
// names of temporary files all take their bits from here.
#pragma once

#include <cstdint>

namespace kav {

class SplitMix64 {
public:
    static constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ull;

    // The output function alone: the nth draw after seed s is mix(s + n * kGamma).
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}
    constexpr std::uint64_t next() { return mix(state_ += kGamma); }

private:
    std::uint64_t state_;
};

}  // namespace kav
