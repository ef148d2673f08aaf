#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <system_error>

#include "platform/sdl/sound_synth.h"

namespace kav {

namespace {
// Enough that overlapping sounds (a jingle over a thud, a gun fired again
// while the last still rings) never compete for a channel.
constexpr int kChannels = 16;

// The sounds as WAV images; pure computation, so a worker thread can do it.
void synthesizeAll(std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& out,
                   const std::atomic<bool>& quit) {
    for (const std::string& name : soundNames()) {
        if (quit) return;
        out.emplace_back(name, toWav(synthesizeSound(name)));
    }
}

}  // namespace

SdlAudio::SdlAudio() {
    try {
        synth_ = std::thread([this] {
            synthesizeAll(wavs_, quit_);
            synthesized_ = true;
        });
    } catch (const std::system_error&) {
        // No thread to be had: load() synthesises them itself.
    }
}

void SdlAudio::open() {
    if (std::exchange(tried_, true)) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Audio unavailable, playing silently: %s", SDL_GetError());
        return;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("No audio device, playing silently: %s", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
}

void SdlAudio::load() {
    loaded_ = true;
    if (synth_.joinable())
        synth_.join();
    else
        synthesizeAll(wavs_, quit_);
    if (!open_) {
        wavs_.clear();
        return;
    }
    for (auto& [name, wav] : wavs_) {
        Sound sound;
        sound.wav = std::move(wav);
        SDL_RWops* rw = SDL_RWFromConstMem(sound.wav.data(), static_cast<int>(sound.wav.size()));
        sound.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!sound.chunk) {
            SDL_Log("Sound %s not loaded: %s", name.c_str(), Mix_GetError());
            continue;
        }
        // Moving the vector keeps its heap buffer, so the chunk's source stays put.
        sounds_.emplace(name, std::move(sound));
    }
    wavs_.clear();
}

SdlAudio::~SdlAudio() {
    quit_ = true;
    if (synth_.joinable()) synth_.join();
    if (open_) {
        // Halt first: the mixer thread must not be reading a chunk being freed.
        Mix_HaltChannel(-1);
        for (auto& [name, sound] : sounds_) Mix_FreeChunk(sound.chunk);
        sounds_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(const std::string& name) {
    open();
    if (!open_) return;
    if (!loaded_) load();
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    Sound& sound = it->second;
    // Forget channels that have finished or moved on to another sound.
    std::erase_if(sound.channels, [&](int ch) {
        return !Mix_Playing(ch) || Mix_GetChunk(ch) != sound.chunk;
    });
    const int ch = Mix_PlayChannel(-1, sound.chunk, 0);
    // All channels busy: dropping this one is better than cutting another off.
    if (ch >= 0) sound.channels.push_back(ch);
}

void SdlAudio::stop(const std::string& name) {
    if (!open_) return;
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    Sound& sound = it->second;
    for (int ch : sound.channels) {
        // The channel may since have been given to another sound; leave that one alone.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound.chunk) Mix_HaltChannel(ch);
    }
    sound.channels.clear();
}

}  // namespace kav
