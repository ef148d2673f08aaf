// The file calls on Windows. Paths are wide there: std::filesystem::path holds
// UTF-16 and hands it to the W calls as it is.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/portable/files.h"
#include "platform/portable/splitmix.h"

namespace kav::files {

namespace fs = std::filesystem;

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { close(); }
    void close() {
        if (ok()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

fs::path directoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(L".");
}

// A file on a disk, not a directory, pipe, console or device.
bool isRegular(HANDLE h, BY_HANDLE_FILE_INFORMATION* info) {
    BY_HANDLE_FILE_INFORMATION scratch;
    if (!info) info = &scratch;
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, info) &&
           !(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeAll(HANDLE h, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD wrote = 0;
        if (!WriteFile(h, p, chunk, &wrote, nullptr) || wrote == 0) return false;
        p += wrote;
        left -= wrote;
    }
    return true;
}

bool lockWhole(HANDLE h) {
    OVERLAPPED at{};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at);
}

// Deleted once the last handle to it closes; by handle, so it is this file
// and not whatever has its name by then.
void deleteOnClose(HANDLE h) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = TRUE;
    SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info);
}

// Six letters or digits, different for every call in this and any other process.
std::wstring randomChars() {
    static std::uint64_t counter = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::uint64_t z = SplitMix64::mix(static_cast<std::uint64_t>(now.QuadPart) ^
                                      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
                                      (++counter * SplitMix64::kGamma));
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring out;
    for (std::size_t i = 0; i < kTemporaryRandomChars; ++i) {
        out += kAlphabet[z % 62];
        z /= 62;
    }
    return out;
}

// Another program has the file open for now.
bool retryable(DWORD e) {
    return e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED || e == ERROR_LOCK_VIOLATION ||
           e == ERROR_UNABLE_TO_REMOVE_REPLACED || e == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

bool rewriteInPlace(const fs::path& target, const std::string& text) {
    Handle h(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok() || !isRegular(h.get(), nullptr)) return false;
    return writeAll(h.get(), text) && SetEndOfFile(h.get()) && FlushFileBuffers(h.get());
}

}  // namespace

Read readRegular(const fs::path& path, std::string& text, Kept* kept) {
    Handle h(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? Read::Missing : Read::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!isRegular(h.get(), &info)) return Read::Failed;
    text.clear();
    text.reserve((static_cast<std::size_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    char buf[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) return Read::Failed;
        if (got == 0) break;
        text.append(buf, got);
    }
    if (kept) *kept = Kept{};  // ReplaceFileW keeps what there is to keep
    return Read::Loaded;
}

fs::path finalTarget(fs::path path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    // Opening follows the links; the system names where they end. A link
    // that leads nowhere cannot be followed.
    Handle h(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr));
    if (!h.ok()) return {};
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h.get(), name.data(), static_cast<DWORD>(name.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < name.size()) return fs::path(std::wstring(name.data(), n));
        name.resize(n + 1);
    }
}

void removeStaleTemporaries(const fs::path& target) {
    const fs::path dir = directoryOf(target);
    const std::wstring own = target.filename().wstring();
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((dir / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> names;
    do {
        const std::wstring name = found.cFileName;
        // The pattern is ASCII past the file's own name, which is compared as it is.
        if (name.size() != own.size() + kTemporaryMark.size() + kTemporaryRandomChars ||
            name.compare(0, own.size(), own) != 0)
            continue;
        std::string rest;
        for (wchar_t c : name.substr(own.size())) rest += c < 128 ? static_cast<char>(c) : '\x80';
        if (isTemporaryOf(rest, "")) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : names) {
        // Not through a link: only a temporary of our own goes.
        Handle h(CreateFileW((dir / name).c_str(), GENERIC_READ | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (h.ok() && isRegular(h.get(), &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            lockWhole(h.get()))
            deleteOnClose(h.get());
    }
}

bool replace(const fs::path& target, const std::string& text, const Kept* old) {
    fs::path name;
    HANDLE raw = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
        name = fs::path(target.native() + std::wstring(kTemporaryMark.begin(), kTemporaryMark.end()) + randomChars());
        raw = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle h(raw);
    if (!h.ok()) return old && rewriteInPlace(target, text);
    lockWhole(h.get());
    if (!writeAll(h.get(), text) || !FlushFileBuffers(h.get())) {
        deleteOnClose(h.get());
        return false;
    }
    // Moved while still open and locked, so the lock guards the temporary
    // until it is gone. A move cannot take the old file's name while others
    // have it open; ReplaceFileW can, if they let it be deleted (and the new
    // file keeps the old one's attributes), but only once the temporary is
    // closed. A program that holds the old file for a moment (an indexer, a
    // virus scanner) gets a few tries; past them the save fails, the old file
    // intact.
    constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    bool placed = false;
    for (int attempt = 0; !placed && attempt < 10; ++attempt) {
        if (attempt > 0) Sleep(20);
        placed = MoveFileExW(name.c_str(), target.c_str(), kMove);
        if (placed || !old) {
            if (placed || !retryable(GetLastError())) break;
            continue;
        }
        // Only where the old file can be deleted now: a failed ReplaceFileW may
        // leave files of its own behind.
        if (!Handle(CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr)).ok()) {
            if (!retryable(GetLastError())) break;
            continue;
        }
        h.close();
        // It wants whole paths.
        std::error_code ec;
        placed = ReplaceFileW(fs::absolute(target, ec).c_str(), fs::absolute(name, ec).c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (placed) break;
        const DWORD e = GetLastError();
        if (e == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The old file has gone but the new one did not take its name:
            // the new text is whole, so give it the name by a plain move.
            placed = MoveFileExW(name.c_str(), target.c_str(), kMove);
            break;
        }
        if (!retryable(e)) break;
    }
    if (!placed) {
        if (h.ok())
            deleteOnClose(h.get());
        else
            DeleteFileW(name.c_str());
    }
    return placed;
}

}  // namespace kav::files

#endif  // _WIN32
