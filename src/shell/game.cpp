#include "shell/game.h"

#include <cmath>
#include <stdexcept>

#include "build_settings.h"
#include "field/field.h"
#include "middle/middle.h"
#include "shell/shell.h"
#include "sprint/sprint.h"

namespace kav {

BuildSettings defaultBuildSettings() {
    BuildSettings b;
    b.interstitialId = build::kInterstitialId;
    b.bannerId = build::kBannerId;
    b.leaderboards[0] = build::kLeaderboard100m;
    b.leaderboards[1] = build::kLeaderboardDiscus;
    b.leaderboards[2] = build::kLeaderboardLongJump;
    b.leaderboards[3] = build::kLeaderboard1500m;
    b.shareUrl = build::kShareUrl;
    b.rateUrl = build::kRateUrl;
    b.publisherNotice = build::kPublisherNotice;
    return b;
}

Game::Game(Host& host, const std::filesystem::path& dataDir, BuildSettings buildSettings)
    : build(std::move(buildSettings)),
      host_(host),
      world_(host, kinds_, sprites_),
      settings_(dataDir.empty() ? SettingsFile() : SettingsFile(dataDir / "settings.ini")) {
    settings_.onWrite = [this](const SettingsWrite& w) {
        host_.settingsWritten(w.section, w.key, w.value);
    };
    addShellSprites(sprites_);
    addSprintSprites(sprites_);
    addFieldSprites(sprites_);
    addShellKinds(this, kinds_);
    addSprintKinds(this, kinds_);
    addFieldKinds(this, kinds_);
    addMiddleKinds(this, kinds_);
    kinds_.resolve(sprites_);
    for (SceneDef& s : shellScenes(*this)) world_.addScene(std::move(s));
    world_.addScene(dashScene(*this));
    world_.addScene(discusScene(*this));
    world_.addScene(longJumpScene(*this));
    world_.addScene(middleScene(*this));
}

void Game::start() { world_.start(); }

void Game::forEachStateField(const std::function<void(const StateField&)>& f) const {
    state.forEachNumber([&](const char* name, double v) {
        if (std::string_view(name) == "players" && !state.playersChosen())
            f(StateField::unset(name));
        else
            f(StateField::of(name, v));
    });
    f(StateField::of("bannerId", state.bannerId));
}

SpriteId Game::spriteId(const std::string& name) const {
    SpriteId s = sprites_.find(name);
    if (s == kNoSprite) throw std::logic_error("unknown sprite: " + name);
    return s;
}

void Game::play(const std::string& sound) {
    if (state.sound == 1) host_.sound().play(sound);
}

void Game::stopSound(const std::string& sound) {
    if (state.sound == 1) host_.sound().stop(sound);
}

void Game::saveRecord(int event, double value) { kav::saveRecord(settings_, event, value); }

void Game::saveSound() { saveSoundSwitch(settings_, state.sound); }

}  // namespace kav
