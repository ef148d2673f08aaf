// The file-system calls the settings file needs, one interface over each
// system's own: a read that never blocks on what is not a regular file, the
// final target of a symlink, an atomic replace and the clearing of what an
// interrupted replace left. Everything else about the file is the caller's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kav::files {

enum class Read { Missing, Loaded, Failed };

// What a replacement takes over from the file it replaces, where the system
// does not carry it over itself: on POSIX its mode and owner.
struct Kept {
    std::uint32_t mode = 0;
    std::uint32_t owner = 0, group = 0;
};

// A FIFO or a device under the name cannot hang the game: only a regular
// file is read, anything else is Failed. *kept, if given, receives what a
// replacement should keep of it.
Read readRegular(const std::filesystem::path& path, std::string& text, Kept* kept);

// Where a write to path goes: a symlink's final target, or the path itself;
// empty for a loop of links or one that cannot be followed.
std::filesystem::path finalTarget(std::filesystem::path path);

// Replaces target with text so that a crash leaves either the old file or
// the new one, never half of each, also while others have the old one open:
// the text goes to a locked temporary beside it, is flushed to disk and moved
// over it. old: the replaced file's Kept, or null for a new file. When the
// directory takes no new file, an existing writable file is rewritten in
// place. False when the text did not reach the file.
bool replace(const std::filesystem::path& target, const std::string& text, const Kept* old);

// Removes the temporaries of replaces of target that were cut off; one that
// a replace is still writing (it holds it locked) stays. The web's file
// system has no locks, but there a page is one thread with files of its own,
// so no replace is ever under way while this looks.
void removeStaleTemporaries(const std::filesystem::path& target);

// The temporaries' names: the file's, ".tmp-" and six letters or digits.
inline constexpr std::string_view kTemporaryMark = ".tmp-";
inline constexpr std::size_t kTemporaryRandomChars = 6;
bool isTemporaryOf(std::string_view name, std::string_view fileName);

}  // namespace kav::files
