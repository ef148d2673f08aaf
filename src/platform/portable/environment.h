// Environment variables as UTF-8 text. Windows' getenv answers in the
// system's code page, where a user named Łukasz does not fit; its wide
// environment holds every name.
#pragma once

#include <optional>
#include <string>

namespace kav {

// The variable's value, or nothing when it is not set.
std::optional<std::string> environmentUtf8(const char* name);

}  // namespace kav
