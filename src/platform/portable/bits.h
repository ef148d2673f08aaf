// std::bit_cast for every build: the web's C++ library has none. The compilers'
// own builtin is what the standard one is made of.
#pragma once

#include <type_traits>

namespace kav {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast between types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace kav
