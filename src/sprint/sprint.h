// The 100 m dash.
#pragma once

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;
class SpriteStore;

void addSprintSprites(SpriteStore& sprites);
void addSprintKinds(Game* g, Kinds& kinds);
SceneDef dashScene(Game& g);

// One tap on a foot: the new step state, and whether the runner steps.
struct FootTap {
    double state;
    bool step;
};
FootTap applyFootTap(double state, bool leftFoot);
// Whether a foot button is lit in its player's step state: the left foot after
// its step and after a tap without one, the right foot only after its step.
bool footLit(double state, bool leftFoot);

}  // namespace kav
