/*
 * Runs a race as a chain of timers on the controller, each step setting `eventstate` and arming
 * the next: Ready, Set, the gun, running. reachMarkCommon starts the chain once the runners are on
 * their marks. falseStartCommon breaks it and arms a restart or the end, and finishRace arms the
 * end. The free functions find the controller by its kind and otherwise meet it through the game
 * state.
 */
#include "race/race_frame.h"

#include "shell/buttons.h"
#include "shell/frame_timing.h"
#include "state/player_fields.h"

namespace kav {

void RaceController::earlyUpdate() { updateDelta(game()); }

void RaceController::timer(int n) {
    GameState& s = gs();
    switch (n) {
        case kReady:
            s.eventstate = RacePhase::kReady;
            setTimer(kSet, 90);
            s.input = 1;
            break;
        case kSet: {
            s.eventstate = RacePhase::kSet;
            Random& rnd = world().random();
            rnd.seed_with(game().host().entropy());
            // With r = 0.5 the gun comes (0.5 + 1) * 60 = 90 frames after Set. The added 1 keeps a
            // wait of at least 60 frames for an r of 0 or more.
            double r = rnd.real(2);
            setTimer(kGun, (r + 1) * 60);
            break;
        }
        case kGun:
            s.eventstate = RacePhase::kGo;
            setTimer(kGoShown, 60);
            s.starttime = static_cast<double>(game().host().millis());
            game().play("snd_Gun");
            atGun();
            break;
        case kGoShown:
            s.eventstate = RacePhase::kRunning;
            break;
        case kRestart:
            restart();
            break;
        case kEnd:
            endRace();
            break;
        case kInput:
            s.input = 1;
            break;
        default:
            break;
    }
}

// The false start counts stay, so a warned player's next false start finds 1 and disqualifies. The
// pause button is created again because falseStartCommon removed it.
void RaceController::restart() {
    GameState& s = gs();
    const RaceSetup& r = setup();
    for (KindId runner : r.runner) world().destroyAll(runner);
    s.jumpgunP1 = s.jumpgunP2 = 0;
    s.readyP1 = s.readyP2 = 0;
    s.eventstate = RacePhase::kToMarks;
    s.racetime = 0;
    s.starttime = 0;
    s.input = 1;
    s.stepp1 = s.stepp2 = 0;
    atRestart();
    world().create(r.pauseButton, r.restartPause.x, r.restartPause.y);
    world().create(r.runner[0], r.start[0].x, r.start[0].y);
    if (s.twoPlayers()) world().create(r.runner[1], r.start[1].x, r.start[1].y);
}

namespace {

void removeControls(World& w, const RaceSetup& r) {
    for (KindId k : r.controls)
        if (k != kNoKind) w.destroyAll(k);
}

}  // namespace

// The result stays on screen; the phase does not change.
void RaceController::endRace() {
    // Needed after a disqualification, which reaches kEnd with the controls still there;
    // finishRace has already removed them.
    removeControls(world(), setup());
    createResultButtons(game());
}

// Unlike restart(), this also clears false starts, wins and new records, so no warning carries
// over into a new race.
void resetRaceFields(GameState& s) {
    s.eventstate = RacePhase::kToMarks;
    s.racetime = 0;
    s.starttime = 0;
    s.input = 1;
    s.falsestartsP1 = s.falsestartsP2 = 0;
    s.newrecordP1 = s.newrecordP2 = 0;
    s.winP1 = s.winP2 = 0;
    s.jumpgunP1 = s.jumpgunP2 = 0;
    s.readyP1 = s.readyP2 = 0;
    s.gamepaused = 0;
}

void reachMarkCommon(Game& g, const RaceSetup& setup, int player) {
    GameState& s = g.state;
    playerFields(s, player).ready = 1;
    // With two players the first runner on its mark only becomes ready. The second shuts input and
    // arms Ready, which opens input again 30 frames later.
    if (playerFields(s, otherPlayer(player)).ready == 1 || s.players == 1) {
        s.input = 0;
        s.eventstate = RacePhase::kSettling;
        if (Entity* c = g.world().first(setup.controller))
            c->setTimer(RaceController::kReady, 30);
    }
}

void falseStartCommon(Game& g, const RaceSetup& setup, int player) {
    GameState& s = g.state;
    PlayerFields me = playerFields(s, player);
    // This phase makes startShapeTouched ignore further touches, so a runner that stays on the
    // shape is not charged again in the next frame.
    s.eventstate = RacePhase::kFalseStart;
    s.input = 0;
    me.jumpgun = 1;
    g.play("snd_Fault");
    Entity* c = g.world().first(setup.controller);
    if (me.falsestarts == 0) {
        me.falsestarts = 1;
        if (c) c->setTimer(RaceController::kRestart, 180);
    } else {
        me.falsestarts = 2;
        if (c) c->setTimer(RaceController::kEnd, 60);
    }
    // No pause while the false start is dealt with.
    g.world().destroyAll(setup.pauseButton);
    // A start timer left running would overwrite the false start phase, with kSet or kGo for
    // instance. The kRestart or kEnd just armed is left alone.
    if (c)
        for (int t : {RaceController::kReady, RaceController::kSet, RaceController::kGun,
                      RaceController::kGoShown})
            c->setTimer(t, 0);
}

void finishRace(Game& g, const RaceSetup& setup, int player) {
    GameState& s = g.state;
    PlayerFields me = playerFields(s, player);
    s.input = 0;
    me.win = 1;
    // A later finisher still gets its win above, but the record and the end timer belong to the
    // first finish; arming kEnd in every frame of contact would keep putting the end off.
    if (s.eventstate != RacePhase::kFinished) {
        s.eventstate = RacePhase::kFinished;
        g.play("snd_Win");
        World& w = g.world();
        removeControls(w, setup);
        double& record = s.*(setup.event->record);
        const bool none = setup.firstFinishSetsRecord && record == setup.event->noRecord;
        // An equal time is no record: against 12000, 11999 sets one and 12000 does not.
        if (none || s.racetime < record) {
            record = s.racetime;
            me.newrecord = 1;
            g.play("snd_NewRecord");
            g.saveRecord(setup.event->number, s.racetime);
        }
        if (Entity* c = w.first(setup.controller)) c->setTimer(RaceController::kEnd, 120);
        w.destroyAll(setup.pauseButton);
    }
    // In a tie both players see player 1's record line.
    if (s.winP1 == 1 && s.winP2 == 1) s.newrecordP2 = s.newrecordP1;
}

}  // namespace kav
