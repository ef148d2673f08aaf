/*
 * Recognises a temporary by the shape of its name alone, without touching the disk.
 */
#include "platform/portable/files.h"

namespace kav::files {

bool isTemporaryOf(std::string_view name, std::string_view fileName) {
    // The exact length keeps the substr calls below in range: "a.txt" needs 5 + 5 + 6 = 16
    // characters.
    if (name.size() != fileName.size() + kTemporaryMark.size() + kTemporaryRandomChars) return false;
    if (name.substr(0, fileName.size()) != fileName) return false;
    if (name.substr(fileName.size(), kTemporaryMark.size()) != kTemporaryMark) return false;
    for (char c : name.substr(fileName.size() + kTemporaryMark.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace kav::files
