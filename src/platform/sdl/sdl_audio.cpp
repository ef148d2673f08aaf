#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>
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
      }(), runner) {
    threaded_ = synthesis_.threaded();
}

bool SdlAudio::startSubsystem() {
    if (std::exchange(tried_, true)) return subsystem_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Audio unavailable, playing silently: %s", SDL_GetError());
        fail();
        return false;
    }
    subsystem_ = true;
    return true;
}

bool SdlAudio::openDevice() {
    // 16-bit stereo at 44.1 kHz; the device may choose its own rate and
    // channel count, and the sounds are converted to them as they load. Opened
    // again, it is asked for that same format, which SDL converts to whatever
    // the device is now, so the sounds converted once stay right.
    SDL_AudioSpec want{};
    want.freq = deviceFormat_ ? rate_ : kRate;
    want.format = deviceFormat_ ? format_ : AUDIO_S16SYS;
    want.channels = deviceFormat_ ? deviceChannels_ : kDeviceChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::mixInto;
    want.userdata = this;
    SDL_AudioSpec got{};
    const int changes =
        deviceFormat_ ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, changes);
    if (device_ == 0) {
        SDL_Log("No audio device, playing silently: %s", SDL_GetError());
        return false;
    }
    if (!deviceFormat_) {
        format_ = got.format;
        deviceChannels_ = got.channels;
        silence_ = got.silence;
        rate_ = got.freq;
        deviceFormat_ = true;
    }
    return true;
}

void SdlAudio::fail() {
    failed_ = true;
    waiting_.clear();
    synthesis_.stop();
}

void SdlAudio::open() {
    while (deviceThread_.joinable()) collect(true);
    if (open_ || failed_ || !startSubsystem()) return;
    if (!openDevice()) {
        fail();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
    opened();
}

void SdlAudio::opened() {
    open_ = true;
    std::vector<std::size_t> waiting = std::move(waiting_);
    waiting_.clear();
    for (std::size_t i : waiting) play(i);
}

void SdlAudio::keepFor(bool soundsMayCome) {
    if (!threaded_) {
        // Nothing can open it off the frame: opened once, kept.
        open();
        return;
    }
    collect(false);
    if (failed_ || opening_ || closing_ || !startSubsystem()) return;
    if (soundsMayCome) {
        quietFrames_ = 0;
        if (!open_) startOpening();
        return;
    }
    if (!open_) return;
    if (sounding() > 0) {
        quietFrames_ = 0;
        return;
    }
    if (++quietFrames_ >= kQuietFrames) startClosing();
}

void SdlAudio::startOpening() {
    opening_ = true;
    deviceDone_.store(false, std::memory_order_relaxed);
    try {
        deviceThread_ = std::thread([this] {
            bool ok = openDevice();
            if (ok) {
                // Converted here, so the first sounds never wait in a frame.
                for (std::size_t i = 0; i < sounds_.size(); ++i)
                    if (!sounds_[i].loaded) {
                        synthesis_.wait(i);
                        load(i);
                    }
                SDL_PauseAudioDevice(device_, 0);
            }
            deviceOk_.store(ok, std::memory_order_relaxed);
            deviceDone_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        opening_ = false;
        threaded_ = false;
        open();
    }
}

void SdlAudio::startClosing() {
    quietFrames_ = 0;
    {
        DeviceLock lock(device_);
        for (Channel& ch : channels_) ch = {};
    }
    open_ = false;
    closing_ = true;
    deviceDone_.store(false, std::memory_order_relaxed);
    const SDL_AudioDeviceID device = std::exchange(device_, 0);
    try {
        // Closing waits for the device's thread, and a sound server's stream
        // can take a second or more to drain: never in a frame.
        deviceThread_ = std::thread([this, device] {
            SDL_CloseAudioDevice(device);
            deviceDone_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread: it stays open instead.
        closing_ = false;
        threaded_ = false;
        device_ = device;
        open_ = true;
    }
}

void SdlAudio::collect(bool wait) {
    if (!deviceThread_.joinable()) return;
    if (!wait && !deviceDone_.load(std::memory_order_acquire)) return;
    deviceThread_.join();
    if (std::exchange(opening_, false)) {
        if (!deviceOk_.load(std::memory_order_relaxed)) {
            fail();
            return;
        }
        opened();
    } else if (std::exchange(closing_, false)) {
        if (std::exchange(reopen_, false)) startOpening();
    }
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
    // While the device's thread opens it, the sounds are its own.
    if (loaded_ == sounds_.size() || failed_ || opening_) return;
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
    if (deviceThread_.joinable()) deviceThread_.join();
    synthesis_.stop();
    // Closing stops the callback before the sounds it reads go.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::sounding() const {
    if (!open_) return 0;
    DeviceLock lock(device_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& ch) { return ch.sounding(); }));
}

int SdlAudio::playing() const { return static_cast<int>(waiting_.size()) + sounding(); }

void SdlAudio::play(const std::string& name) {
    const std::size_t i = indexOf(name);
    if (opening_ || closing_) {
        // Heard as soon as the device is open, rather than never.
        if (i == sounds_.size() || failed_) return;
        if (closing_) reopen_ = true;
        waiting_.push_back(i);
        return;
    }
    open();
    if (!open_ || i == sounds_.size()) return;
    play(i);
}

void SdlAudio::play(std::size_t i) {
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
    const std::size_t i = indexOf(name);
    if (i == sounds_.size()) return;
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), i), waiting_.end());
    if (!open_) return;
    DeviceLock lock(device_);
    for (Channel& ch : channels_)
        if (ch.pcm == &sounds_[i].pcm) ch = {};
}

}  // namespace kav
