// The game's sounds, synthesised in memory at start-up so the game ships no
// audio files. Pure C++: the SDL side only turns the result into chunks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// Mono 16-bit samples at the given rate.
struct Pcm {
    int rate = 44100;
    std::vector<std::int16_t> samples;
};

// Synthesises one of the game's sounds (platform/sounds.h); an empty Pcm for
// any other name. Always the same samples for the same name.
Pcm synthesizeSound(std::string_view name);

// The game's sound names, in the table's order.
const std::vector<std::string>& soundNames();

// A complete RIFF/WAVE file image (16-bit PCM, mono) of pcm.
std::vector<std::uint8_t> toWav(const Pcm& pcm);

}  // namespace kav
