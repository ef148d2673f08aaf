// The game's six sounds, by the names the game plays them by and the
// automation reports them under, and a name checked against them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kav {

inline constexpr std::array<std::string_view, 6> kSoundNames = {
    "snd_Gun", "snd_Fault", "snd_Win", "snd_NewRecord", "snd_Launch", "snd_Land"};

// A sound named in code. The name is looked up as the code is compiled: one
// that is not in the table fails the build, where at run time it would play
// nothing.
class SoundName {
public:
    consteval SoundName(const char* name) : index_(indexOf(name)) {}
    std::string_view text() const { return kSoundNames[index_]; }
    std::size_t index() const { return index_; }

private:
    static consteval std::size_t indexOf(std::string_view name) {
        for (std::size_t i = 0; i < kSoundNames.size(); ++i)
            if (kSoundNames[i] == name) return i;
        throw "not one of the game's sounds (platform/sounds.h)";
    }
    std::size_t index_;
};

}  // namespace kav
