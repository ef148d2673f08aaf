// The game's one random generator. Reals are drawn from a fixed engine by our
// own arithmetic, so that the same seed replays byte for byte everywhere.
#pragma once

#include <cstdint>

namespace kav {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { seed_with(seed); }
    void seed_with(std::uint64_t seed) {
        state_ = seed;
        // splitmix64 spreads a small seed over the whole state
        for (auto& s : s_) s = splitmix();
    }
    // A real in [0, n).
    double real(double n) { return n * (static_cast<double>(next() >> 11) * 0x1.0p-53); }

private:
    std::uint64_t splitmix() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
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
    std::uint64_t state_ = 0;
    std::uint64_t s_[4] = {};
};

}  // namespace kav
