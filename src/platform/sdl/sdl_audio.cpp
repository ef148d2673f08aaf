#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/sdl/sound_synth.h"

namespace kav {

namespace {
// Enough that overlapping sounds (a jingle over a thud, a gun fired again
// while the last still rings) never compete for a channel.
constexpr int kChannels = 16;
constexpr int kRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;

std::size_t indexOf(std::string_view name) {
    const std::vector<std::string>& names = soundNames();
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Holds the device's callback off while the channels change.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

SdlAudio::SdlAudio(BackgroundJobs::Runner runner)
    : sounds_(soundNames().size()), channels_(kChannels), synthesis_([this] {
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
    // 16-bit stereo at 44.1 kHz; the device may choose its own rate and
    // channel count, and the sounds are converted to them as they load.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::mixInto;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        SDL_Log("No audio device, playing silently: %s", SDL_GetError());
        synthesis_.stop();
        return;
    }
    format_ = got.format;
    deviceChannels_ = got.channels;
    silence_ = got.silence;
    rate_ = got.freq;
    open_ = true;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::mixInto(void* self, std::uint8_t* stream, int len) {
    auto& audio = *static_cast<SdlAudio*>(self);
    SDL_memset(stream, audio.silence_, static_cast<std::size_t>(len));
    // Channel by channel, each added at full volume and clipped as it goes.
    for (Channel& ch : audio.channels_) {
        if (!ch.sounding()) continue;
        const std::size_t n = std::min(ch.pcm->size() - ch.at, static_cast<std::size_t>(len));
        SDL_MixAudioFormat(stream, ch.pcm->data() + ch.at, audio.format_, static_cast<Uint32>(n),
                           SDL_MIX_MAXVOLUME);
        ch.at += n;
    }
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
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(sound.wav.data(), static_cast<int>(sound.wav.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        SDL_Log("Sound %s not loaded: %s", soundNames()[i].c_str(), SDL_GetError());
        sound.wav.clear();
        return;
    }
    std::vector<std::uint8_t> pcm(buf, buf + len);
    SDL_FreeWAV(buf);
    sound.wav.clear();
    if (spec.format != format_ || spec.channels != deviceChannels_ || spec.freq != rate_) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format_, deviceChannels_,
                              rate_) < 0) {
            SDL_Log("Sound %s not converted: %s", soundNames()[i].c_str(), SDL_GetError());
            return;
        }
        // Whole frames of the source only.
        const std::size_t frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        pcm.resize(pcm.size() / frame * frame);
        cvt.len = static_cast<int>(pcm.size());
        pcm.resize(pcm.size() * static_cast<std::size_t>(cvt.len_mult));
        cvt.buf = pcm.data();
        if (SDL_ConvertAudio(&cvt) < 0) {
            SDL_Log("Sound %s not converted: %s", soundNames()[i].c_str(), SDL_GetError());
            return;
        }
        pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    // Whole frames of the device only.
    const std::size_t frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format_) / 8) * deviceChannels_;
    pcm.resize(pcm.size() / frame * frame);
    sound.pcm = std::move(pcm);
}

SdlAudio::~SdlAudio() {
    synthesis_.stop();
    // Closing stops the callback before the sounds it reads go.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::playing() const {
    if (!open_) return 0;
    DeviceLock lock(device_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& ch) { return ch.sounding(); }));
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
    if (sound.pcm.empty()) return;
    DeviceLock lock(device_);
    // The first channel that is silent; all busy: dropping this sound is
    // better than cutting another off.
    auto free = std::find_if(channels_.begin(), channels_.end(),
                             [](const Channel& ch) { return !ch.sounding(); });
    if (free != channels_.end()) *free = {&sound.pcm, 0};
}

void SdlAudio::stop(const std::string& name) {
    if (!open_) return;
    const std::size_t i = indexOf(name);
    if (i == sounds_.size()) return;
    DeviceLock lock(device_);
    for (Channel& ch : channels_)
        if (ch.pcm == &sounds_[i].pcm) ch = {};
}

}  // namespace kav
