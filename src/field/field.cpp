/*
 * Passes sprite and kind registration on to the discus and the long jump, adding the attempt
 * shapes before either event's art.
 */
#include "field/field.h"

#include "field/attempts.h"
#include "field/discus.h"
#include "field/discus_art.h"
#include "field/longjump.h"
#include "field/longjump_art.h"

namespace kav {

void addFieldSprites(SpriteStore& sprites) {
    addAttemptShapes(sprites);
    addDiscusArt(sprites);
    addLongJumpArt(sprites);
}

void addFieldKinds(Game* g, Kinds& kinds) {
    addDiscusKinds(g, kinds);
    addLongJumpKinds(g, kinds);
}

}  // namespace kav
