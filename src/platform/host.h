// The doors through which the game reaches the machine. Each backend (window,
// automation) supplies one implementation of each; game code sees only these.
#pragma once

#include <cstdint>
#include <string>

#include "platform/portable/splitmix.h"

namespace kav {

struct DisplaySize {
    int w = 800;
    int h = 1280;
};

// Plays the game's sounds by name (snd_Gun, ...). Gating on the sound switch is
// the game's job; an output plays whatever reaches it.
class SoundOut {
public:
    virtual ~SoundOut() = default;
    virtual void play(const std::string& name) = 0;
    virtual void stop(const std::string& name) = 0;
};

// Advertising, game services and the system browser. The game never waits on
// them and reads back only the sign-in state and the banner's size.
class Services {
public:
    virtual ~Services() = default;
    virtual void adsInit(const std::string& interstitialId) = 0;
    virtual void interstitialLoad() = 0;
    virtual void interstitialShow() = 0;
    virtual void bannerAdd(const std::string& bannerId, int sizeType) = 0;
    virtual double bannerWidth() = 0;
    virtual double bannerHeight() = 0;
    virtual void bannerMove(double x, double y) = 0;
    virtual void bannerRemove() = 0;
    virtual bool signedIn() = 0;
    virtual void signIn() = 0;
    virtual void postScore(const std::string& leaderboardId, double score) = 0;
    virtual void showLeaderboards() = 0;
    virtual void openUrl(const std::string& address) = 0;
};

// The reseeding draws of a seeded run: the nth draw (from 1) is a function of
// the seed and n alone (splitmix64's nth draw from the seed), so a window run
// and its replay draw the same.
inline std::uint64_t seededEntropy(std::uint64_t seed, std::uint64_t n) {
    return SplitMix64::mix(seed + SplitMix64::kGamma * n);
}

// Time, randomness and system state.
class Host {
public:
    virtual ~Host() = default;
    // Milliseconds since start.
    virtual std::uint64_t millis() = 0;
    // Duration of the last frame in microseconds.
    virtual std::uint64_t lastFrameUs() = 0;
    // Whether the system has suspended the app (minimised, in the background).
    virtual bool suspended() = 0;
    // A fresh seed for the random generator's reseeding.
    virtual std::uint64_t entropy() = 0;
    virtual DisplaySize display() = 0;
    virtual SoundOut& sound() = 0;
    virtual Services& services() = 0;
    // Told of each write the game makes to its settings file.
    virtual void settingsWritten(const std::string& /*section*/, const std::string& /*key*/,
                                 double /*value*/) {}
};

}  // namespace kav
