// The discus's kinds, for the field events' registration.
#pragma once

namespace kav {
class Game;
class Kinds;

void addDiscusKinds(Game* g, Kinds& kinds);
void addDiscusScreenKind(Game* g, Kinds& kinds);

}  // namespace kav
