// The file calls on POSIX systems (Linux, and the web's emulated file system).
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/portable/files.h"

namespace kav::files {

namespace fs = std::filesystem;

namespace {

fs::path directoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool writeAll(int fd, const std::string& text, off_t offset = -1) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

// For a directory that takes no new file: the file itself, overwritten and cut
// to the new length.
bool rewriteInPlace(const fs::path& target, const std::string& text) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, text, 0) &&
              ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace

Read readRegular(const fs::path& path, std::string& text, Kept* kept) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        text.clear();
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (ok && kept) *kept = Kept{static_cast<std::uint32_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    return ok ? Read::Loaded : Read::Failed;
}

fs::path finalTarget(fs::path p) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return {};
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return {};
}

// A replace holds an exclusive lock on its temporary until the rename, so a
// temporary that can be locked belongs to a replace that was cut off.
void removeStaleTemporaries(const fs::path& target) {
    DIR* dir = ::opendir(directoryOf(target).c_str());
    if (!dir) return;
    const std::string fileName = target.filename().string();
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (isTemporaryOf(e->d_name, fileName)) names.emplace_back(e->d_name);
    const int dfd = ::dirfd(dir);
    for (const std::string& name : names) {
        int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) fd = ::openat(dfd, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino)
            ::unlinkat(dfd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

bool replace(const fs::path& target, const std::string& text, const Kept* old) {
    std::string name = target.string() + std::string(kTemporaryMark) + std::string(kTemporaryRandomChars, 'X');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return old && rewriteInPlace(target, text);
    ::flock(fd, LOCK_EX | LOCK_NB);

    bool ok = true;
    if (old) {
        // The new file takes the old one's mode; a new file keeps mkstemp's owner-only one.
        ok = ::fchmod(fd, static_cast<mode_t>(old->mode)) == 0;
        // Only root can hand the file back to its owner; others already own it.
        if (old->owner != ::geteuid() || old->group != ::getegid())
            (void)!::fchown(fd, old->owner, old->group);
    }
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    // Renamed before closing, so the lock guards the temporary until it is gone.
    ok = ok && std::rename(name.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(name.c_str());
    ok = ::close(fd) == 0 && ok;
    if (!ok) return false;

    // Makes the rename itself durable; the data is safe either way, so a
    // directory that cannot be opened or synced is not a failure.
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace kav::files

#endif  // !_WIN32
