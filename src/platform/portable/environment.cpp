/*
 * Reads a variable from the wide environment on Windows and through std::getenv elsewhere, and
 * returns its value as a string copy.
 */
#include "platform/portable/environment.h"

#include <cstdlib>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kav {

#ifdef _WIN32

std::optional<std::string> environmentUtf8(const char* name) {
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value) return std::nullopt;
    const int n = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminating zero, so "abc" gives 4; 1 is an empty value and 0 a
    // failed conversion, both returned as set but empty.
    if (n <= 1) return std::string();
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value, -1, text.data(), n, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(n - 1));
    return text;
}

#else

std::optional<std::string> environmentUtf8(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

#endif

}  // namespace kav
