// Paths to and from UTF-8 text. The game's texts, its command line (SDL's
// main hands Windows' wide one over as UTF-8), SDL's own paths, SQLite and
// SDL's file calls are all UTF-8, while a std::filesystem::path made from or
// turned into a narrow string uses the system's code page on Windows, where
// a user named Zoë or Łukasz may not fit in it. Every conversion goes
// through these two; on POSIX systems they change no byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kav {

inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace kav
