#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <utility>

#include "platform/sdl/sound_synth.h"

namespace kav {

namespace {
// Enough that overlapping sounds (a jingle over a thud, a gun fired again
// while the last still rings) never compete for a channel.
constexpr int kChannels = 16;

std::size_t indexOf(std::string_view name) {
    const std::vector<std::string>& names = soundNames();
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace

SdlAudio::SdlAudio(BackgroundJobs::Runner runner)
    : sounds_(soundNames().size()), synthesis_([this] {
          // Each sound as a WAV image: pure computation, so any thread can do it.
          std::vector<std::function<void()>> jobs;
          for (std::size_t i = 0; i < sounds_.size(); ++i)
              jobs.emplace_back([this, i] { sounds_[i].wav = toWav(synthesizeSound(soundNames()[i])); });
          return jobs;
      }(), runner) {}

void SdlAudio::open() {
    if (std::exchange(tried_, true)) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Audio unavailable, playing silently: %s", SDL_GetError());
        synthesis_.stop();
        return;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("No audio device, playing silently: %s", Mix_GetError());
        synthesis_.stop();
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
}

void SdlAudio::loadWhenReady() {
    if (loaded_ == sounds_.size() || (tried_ && !open_)) return;
    synthesis_.runNext();
    if (!open_) return;
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (!sounds_[i].loaded && synthesis_.done(i)) load(i);
}

void SdlAudio::load(std::size_t i) {
    Sound& sound = sounds_[i];
    sound.loaded = true;
    ++loaded_;
    SDL_RWops* rw = SDL_RWFromConstMem(sound.wav.data(), static_cast<int>(sound.wav.size()));
    sound.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!sound.chunk) {
        SDL_Log("Sound %s not loaded: %s", soundNames()[i].c_str(), Mix_GetError());
        sound.wav.clear();
    }
}

SdlAudio::~SdlAudio() {
    synthesis_.stop();
    if (open_) {
        // Halt first: the mixer thread must not be reading a chunk being freed.
        Mix_HaltChannel(-1);
        for (Sound& sound : sounds_)
            if (sound.chunk) Mix_FreeChunk(sound.chunk);
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(const std::string& name) {
    open();
    if (!open_) return;
    const std::size_t i = indexOf(name);
    if (i == sounds_.size()) return;
    Sound& sound = sounds_[i];
    if (!sound.loaded) {
        synthesis_.wait(i);
        load(i);
    }
    if (!sound.chunk) return;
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
    const std::size_t i = indexOf(name);
    if (i == sounds_.size() || !sounds_[i].chunk) return;
    Sound& sound = sounds_[i];
    for (int ch : sound.channels) {
        // The channel may since have been given to another sound; leave that one alone.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound.chunk) Mix_HaltChannel(ch);
    }
    sound.channels.clear();
}

}  // namespace kav
