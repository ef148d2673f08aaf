// The long jump's kinds, for the field events' registration.
#pragma once

namespace kav {
class Game;
class Kinds;

void addLongJumpKinds(Game* g, Kinds& kinds);
void addLongJumpScreenKind(Game* g, Kinds& kinds);

}  // namespace kav
