// The game: its state, its kinds and sprites, its scenes, and the world that
// runs them. Both backends drive one of these.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/game_interface.h"
#include "platform/gfx/sprites.h"
#include "platform/host.h"
#include "platform/runtime/kinds.h"
#include "platform/runtime/world.h"
#include "platform/sounds.h"
#include "state/event_table.h"
#include "state/game_state.h"
#include "state/settings.h"

namespace kav {

struct BuildSettings {
    std::string interstitialId, bannerId;
    std::string leaderboards[4];  // one for each event, in the events' order
    std::string shareUrl, rateUrl, publisherNotice;
    const std::string& leaderboard(const EventInfo& e) const { return leaderboards[e.number - 1]; }
};
BuildSettings defaultBuildSettings();

class Game;
// What the game is made of: every sprite, kind and scene, scenes in their order.
struct GameParts {
    SpriteStore& sprites;
    Kinds& kinds;
    std::vector<SceneDef>& scenes;
};
// Adds what the game is made of; the whole game's is the composition root's
// (app/game_root.h), the one place that knows every event.
using Composer = std::function<void(Game&, GameParts)>;

class Game : public GameInterface {
public:
    // Throws std::logic_error when anything composed names a kind or sprite
    // that does not exist, before any scene runs.
    Game(Host& host, const std::filesystem::path& dataDir, BuildSettings build,
         const Composer& compose);

    // Runs the boot scene's creation and moves on to the loading scene.
    void start() override;
    void frame(FrameDraw draw) override { world_.frame(draw); }
    World& world() override { return world_; }
    void forEachStateField(const std::function<void(const StateField&)>& f) const override;

    Host& host() { return host_; }
    GameState state;
    const BuildSettings build;
    SettingsFile& settings() { return settings_; }

    // Looks a name up now, throwing when it is unknown: for tests and tools.
    // Handlers hold KindRefs (see kinds.h).
    KindId kind(const std::string& name) const { return kinds_.id(name); }
    // The shell's kinds that events create: the result-button row.
    struct ShellKinds {
        KindRef menuButton, restartButton, rankButton;
    };
    const ShellKinds& shellKinds() const { return shellKinds_; }
    SpriteId spriteId(const std::string& name) const;
    // Sounds play, and stop, only while the sound switch is on.
    void play(SoundName sound);
    void stopSound(SoundName sound);
    // Stores nothing itself: the caller has already set the record field.
    void saveRecord(int event, double value);
    void saveSound();

private:
    Host& host_;
    SpriteStore sprites_;
    Kinds kinds_;
    World world_;
    SettingsFile settings_;
    ShellKinds shellKinds_;
};

// Convenience for kinds: an entity that knows its game.
class GameEntity : public Entity {
public:
    explicit GameEntity(Game* g) : g_(g) {}

protected:
    Game& game() { return *g_; }
    GameState& gs() { return g_->state; }
    // What const handlers (drawing among them) see: read only.
    const Game& game() const { return *g_; }
    const GameState& gs() const { return g_->state; }

private:
    Game* g_;
};

}  // namespace kav
