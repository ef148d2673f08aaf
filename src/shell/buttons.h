// The game's buttons: the boxed menu buttons and the square buttons on their
// brown backing.
#pragma once

#include <functional>
#include <string>

#include "shell/game.h"

namespace kav {

class SpriteStore;
class Kinds;

// Tap shapes of the buttons, drawn nowhere: the drawn boxes are the tap areas.
void addButtonShapes(SpriteStore& sprites);
void addButtonKinds(Game* g, Kinds& kinds);

inline constexpr double kSquareHalf = 75;
// Above every scene's own drawing and the pause overlay.
inline constexpr int kButtonLayer = 200;

// The row every event ends with, at y = 1180: Menu, Restart and Rank.
void createResultButtons(Game& g);
// Menu and Restart alone: the pause overlay puts Resume where Rank stands.
void createMenuAndRestart(Game& g);

// A filled brown square from (x - 75, y - 75) to (x + 74, y + 74) and an icon.
void drawSquareButton(Canvas& c, double x, double y, SpriteId icon);

}  // namespace kav
