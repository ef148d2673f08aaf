// Bit helpers for every build: std::bit_cast, which the web's C++ library
// lacks (the compilers' own builtin is what the standard one is made of), and
// a leading-zero count of plain shifts.
#pragma once

#include <cstdint>
#include <type_traits>

namespace kav {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast between types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

// The zero bits above the highest one bit (63 for 0).
constexpr int leadingZeros(std::uint64_t v) {
    int n = 0;
    for (int step = 32; step > 0; step >>= 1)
        if (!(v >> (64 - step))) {
            n += step;
            v <<= step;
        }
    return n;
}

}  // namespace kav
