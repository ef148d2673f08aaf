#include "middle/middle.h"

#include "shell/game.h"

namespace kav {

void addMiddleKinds(Game*, Kinds&) {}

// The race's own entities join this scene as the event is built; until then the
// scene resets its fields and offers the way back.
SceneDef middleScene(Game& g) {
    return {"rm_Event4",
            {},
            [&g] {
                GameState& s = g.state;
                s.eventstate = 0;
                s.racetime = 0;
                s.starttime = 0;
                s.input = 1;
                s.falsestartsP1 = s.falsestartsP2 = 0;
                s.currentspeedP1 = s.currentspeedP2 = 1;
                s.currentlaptogoP1 = s.currentlaptogoP2 = 4;
                s.previouslaptogoP1 = s.previouslaptogoP2 = 5;
                s.stoppedP1 = s.stoppedP2 = -1;
                s.newrecordP1 = s.newrecordP2 = 0;
                s.winP1 = s.winP2 = 0;
                s.jumpgunP1 = s.jumpgunP2 = 0;
                s.readyP1 = s.readyP2 = 0;
                s.gamepaused = 0;
                g.world().create("obj_MenuBtn", 162, 1180);
            },
            false};
}

}  // namespace kav
