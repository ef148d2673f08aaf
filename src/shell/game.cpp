/*
 * Assembles the game and then stands between its entities and the host. The constructor lets the
 * composer fill the sprites, kinds and scenes, resolves the names, checks each layout and only
 * then hands the scenes to the world, so start() finds everything in place. Sound and saving calls
 * act on the shared state as it is at that moment.
 */
#include "shell/game.h"

#include <cmath>
#include <stdexcept>

#include "build_settings.h"

namespace kav {

BuildSettings defaultBuildSettings() {
    BuildSettings b;
    b.interstitialId = build::kInterstitialId;
    b.bannerId = build::kBannerId;
    // The index is the event's number less one, as leaderboard() reads it, so this order must
    // follow the event numbers.
    b.leaderboards[0] = build::kLeaderboard100m;
    b.leaderboards[1] = build::kLeaderboardDiscus;
    b.leaderboards[2] = build::kLeaderboardLongJump;
    b.leaderboards[3] = build::kLeaderboard1500m;
    b.shareUrl = build::kShareUrl;
    b.rateUrl = build::kRateUrl;
    b.publisherNotice = build::kPublisherNotice;
    return b;
}

Game::Game(Host& host, const std::filesystem::path& dataDir, BuildSettings buildSettings,
           const Composer& compose)
    : build(std::move(buildSettings)),
      host_(host),
      world_(host, kinds_, sprites_),
      settings_(dataDir.empty() ? SettingsFile() : SettingsFile(dataDir / "settings.ini")) {
    settings_.onWrite = [this](const SettingsWrite& w) {
        host_.settingsWritten(w.section, w.key, w.value);
    };
    // Taken before compose() has added these kinds. They are usable once resolve() has run.
    shellKinds_ = {kinds_.ref("obj_MenuBtn"), kinds_.ref("obj_RestartBtn"),
                   kinds_.ref("obj_RankBtn")};
    std::vector<SceneDef> scenes;
    compose(*this, {sprites_, kinds_, scenes});
    // Every name given as a string is checked here, before any scene runs.
    kinds_.resolve(sprites_);
    for (SceneDef& s : scenes) {
        for (const LayoutItem& item : s.layout)
            if (!kinds_.creatable(kinds_.id(item.kind)))
                throw std::logic_error("scene " + s.name + " lays out a family: " + item.kind);
        // Moves the scene away, so the layout check has to come first.
        world_.addScene(std::move(s));
    }
}

void Game::start() { world_.start(); }

void Game::forEachStateField(const std::function<void(const StateField&)>& f) const {
    state.forEachNumber([&](const char* name, double v) {
        // A player count not yet chosen is reported as unset, so its stored number is not mistaken
        // for a choice.
        if (std::string_view(name) == "players" && !state.playersChosen())
            f(StateField::unset(name));
        else
            f(StateField::of(name, v));
    });
    // The identifier is text, so it is reported apart from the numbers.
    f(StateField::of("bannerId", state.bannerId));
}

SpriteId Game::spriteId(const std::string& name) const {
    SpriteId s = sprites_.find(name);
    if (s == kNoSprite) throw std::logic_error("unknown sprite: " + name);
    return s;
}

void Game::play(SoundName sound) {
    if (state.sound == 1) host_.sound().play(std::string(sound.text()));
}

void Game::stopSound(SoundName sound) {
    if (state.sound == 1) host_.sound().stop(std::string(sound.text()));
}

// The kav:: is needed: the plain name would find this member instead of the free function.
void Game::saveRecord(int event, double value) { kav::saveRecord(settings_, event, value); }

void Game::saveSound() { saveSoundSwitch(settings_, state.sound); }

}  // namespace kav
