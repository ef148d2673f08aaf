#include "middle/middle.h"

#include "shell/buttons.h"
#include "shell/game.h"
#include "sprint/start_procedure.h"

namespace kav {

void addMiddleKinds(Game*, Kinds&) {}

// The race's own entities join this scene as the event is built; until then the
// scene resets its fields and offers the way back.
SceneDef middleScene(Game& g) {
    return {"rm_Event4",
            {},
            [&g] {
                GameState& s = g.state;
                resetRaceFields(s);
                s.currentspeedP1 = s.currentspeedP2 = 1;
                s.currentlaptogoP1 = s.currentlaptogoP2 = 4;
                s.previouslaptogoP1 = s.previouslaptogoP2 = 5;
                s.stoppedP1 = s.stoppedP2 = -1;
                createResultButtons(g);
            },
            false};
}

}  // namespace kav
