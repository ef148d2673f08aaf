// The game's one random generator. Reals are drawn from a fixed engine by our
// own arithmetic, so that the same seed replays byte for byte everywhere.
#pragma once

#include <cstdint>

#include "platform/portable/splitmix.h"

namespace kav {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { seed_with(seed); }
    void seed_with(std::uint64_t seed) {
        // splitmix64 spreads a small seed over the whole state
        SplitMix64 spread(seed);
        for (auto& s : s_) s = spread.next();
    }
    // A real in [0, n).
    double real(double n) { return n * (static_cast<double>(next() >> 11) * 0x1.0p-53); }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // xoshiro256**
    std::uint64_t next() {
        std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    std::uint64_t s_[4] = {};
};

}  // namespace kav
