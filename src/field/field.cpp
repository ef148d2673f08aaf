#include "field/field.h"

#include "field/attempts.h"
#include "field/discus.h"
#include "field/discus_art.h"
#include "shell/buttons.h"
#include "shell/game.h"

namespace kav {

namespace {

void resetAttempts(GameState& s) {
    s.eventstate = 0;
    s.playerturn = 1;
    s.input = 1;
    s.viewzoomed = 1;
    s.attempt1P1 = s.attempt2P1 = s.attempt3P1 = -1;
    s.attempt1P2 = s.attempt2P2 = s.attempt3P2 = -1;
    s.newrecord = 0;
    s.bestP1 = s.bestP2 = -1;
    s.winP1 = s.winP2 = 0;
    s.gamepaused = 0;
}

}  // namespace

void addFieldSprites(SpriteStore& sprites) {
    addAttemptShapes(sprites);
    addDiscusArt(sprites);
}

void addFieldKinds(Game* g, Kinds& kinds) { addDiscusKinds(g, kinds); }

// The long jump's own entities join its scene as the event is built; until
// then the scene resets its fields and offers the way back.
SceneDef longJumpScene(Game& g) {
    return {"rm_Event3",
            {},
            [&g] {
                GameState& s = g.state;
                resetAttempts(s);
                s.jumpspeed = 0.7;
                s.startrun = s.fouljump = s.jumping = s.jumperlanded = 0;
                s.jumpangle = 90;
                s.jumpP1 = s.jumpP2 = 1;
                createResultButtons(g);
            },
            true};
}

}  // namespace kav
