// Doubles to text and back, the same digits on every build. The web's C++
// library has no floating-point std::to_chars or std::from_chars, and a
// record written on one build must read back as the same double on another,
// so the game carries its own: exact arithmetic on big integers, no locale,
// no C library conversion.
#pragma once

#include <charconv>
#include <string>

namespace kav {

// The shortest text that reads back as the same double, laid out as
// std::to_chars(first, last, value) lays it out: fixed or scientific,
// whichever is shorter, fixed on a tie; "inf", "-inf", "nan" and "-0" as it
// writes them. value_too_large, and nothing written, when it does not fit.
std::to_chars_result toChars(char* first, char* last, double value);

// The same in one layout, as std::to_chars with a format and no precision:
// fixed writes a whole number of 2^53 or more with all its exact digits;
// general is fixed from 1e-4 up to below 1e6 and scientific beyond. hex is
// not offered (invalid_argument).
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format);

// The same as a string: the shortest text, laid out as toChars lays it out
// with no format, or in the format given (empty for hex).
std::string shortestText(double value);
std::string shortestText(double value, std::chars_format format);

// Reads a double as std::from_chars does in the general format: an optional
// '-', digits with an optional point and exponent, or inf, infinity, nan,
// nan(chars) in any case; no leading space or '+'. The nearest double, ties
// to even. A number too large or too small for a double (but not zero) gives
// result_out_of_range, and there, unlike std::from_chars, value takes what it
// rounds to: an infinity or a zero with the number's sign.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

}  // namespace kav
