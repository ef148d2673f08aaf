// The pause button every event scene has in its top-right corner.
#pragma once

#include "shell/game.h"

namespace kav {

class SpriteStore;

// Its tap shape: the 80 x 80 square it draws.
void addPauseShapes(SpriteStore& sprites);
inline constexpr const char* kPauseShape = "msk_Square80";
inline constexpr int kPauseLayer = 150;  // over the event, under the buttons

class PauseButton : public GameEntity {
public:
    using GameEntity::GameEntity;
    void create() override;
    // While the game is paused it draws the overlay instead of itself.
    void draw(Canvas& c) override;

private:
    SpriteId icon_ = kNoSprite;
};

}  // namespace kav
