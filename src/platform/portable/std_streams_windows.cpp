// Standard streams on Windows. A GUI program started from Explorer gets no
// standard handles at all; started from a console with redirections, or by a
// program with pipes, it gets those.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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
    // A file of its own in the temporary folder, deleted when closed, so even
    // a crash leaves nothing behind.
    wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(dir, L"kav", 0, name) == 0) return;
    const int fd = _wopen(name, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    FILE* kept = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
    if (!kept) {
        if (fd >= 0) _close(fd);
        DeleteFileW(name);
        return;
    }
    // The C library's stderr has no descriptor here (-2) and freopen will
    // not take it everywhere (wine's will not); the stream itself is made
    // the kept file's, the C library's own way for a program without a
    // console.
    *stderr = *kept;
    keptFd_ = fd;
}

StandardStreams::~StandardStreams() = default;

std::string StandardStreams::keptErrors() const {
    if (keptFd_ < 0) return {};
    std::fflush(stderr);
    const long end = _lseek(keptFd_, 0, SEEK_END);
    std::string text;
    if (end > 0 && _lseek(keptFd_, 0, SEEK_SET) == 0) {
        text.resize(static_cast<std::size_t>(end));
        const int got = _read(keptFd_, text.data(), static_cast<unsigned>(text.size()));
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    _lseek(keptFd_, 0, SEEK_END);
    return text;
}

}  // namespace kav

#endif  // _WIN32
