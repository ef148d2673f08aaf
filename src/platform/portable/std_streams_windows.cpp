// Standard streams on Windows. A GUI program started from Explorer gets no
// standard handles at all; started from a console with redirections, or by a
// program with pipes, it gets those.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/portable/std_streams.h"

namespace kav {

namespace {

bool leadsSomewhere(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

StandardStreams::StandardStreams() {
    for (FILE* f : {stdin, stdout, stderr})
        if (_fileno(f) >= 0) _setmode(_fileno(f), _O_BINARY);
    outputShown_ = leadsSomewhere(STD_OUTPUT_HANDLE);
    if (leadsSomewhere(STD_ERROR_HANDLE)) return;
    // A file of its own in the temporary folder, deleted when closed ("D"),
    // so even a crash leaves nothing behind.
    wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(dir, L"kav", 0, name) == 0) return;
    keepingErrors_ = _wfreopen(name, L"w+bD", stderr) != nullptr;
    if (!keepingErrors_) DeleteFileW(name);
}

StandardStreams::~StandardStreams() = default;

std::string StandardStreams::keptErrors() const {
    if (!keepingErrors_) return {};
    std::fflush(stderr);
    const long end = std::ftell(stderr);
    std::string text;
    if (end > 0 && std::fseek(stderr, 0, SEEK_SET) == 0) {
        text.resize(static_cast<std::size_t>(end));
        text.resize(std::fread(text.data(), 1, text.size(), stderr));
    }
    std::fseek(stderr, 0, SEEK_END);
    return text;
}

}  // namespace kav

#endif  // _WIN32
