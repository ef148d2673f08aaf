// Keys and gamepad buttons as touches on the game's own controls: a key presses
// a touch point at the centre of the collision box of its control, holds it
// while the key is down and lifts it with the key, so every rule stays the
// game's. Which control a key means is looked up by kind in the live world;
// the kinds are named in a table and resolved when the keys are made, so a
// name the game does not have stops the start, not a key press.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/world.h"

namespace kav {

// Touch points that keys hold, in canvas coordinates.
class KeyTouches {
public:
    virtual ~KeyTouches() = default;
    // The point taken, or -1 when all are in use.
    virtual int press(double x, double y) = 0;
    virtual void move(int point, double x, double y) = 0;
    virtual void lift(int point) = 0;
};

// What may stand over the whole game (the services' own screens): while it
// covers the game it takes every key, as it takes every tap, and the keys
// that mean "back" or "OK" close it.
class KeyCover {
public:
    virtual ~KeyCover() = default;
    virtual bool coversGame() = 0;
    virtual void closeCover() = 0;
};

// A key's controls in the order tried: the first whose kind has an active
// entity takes the key. A key none takes walks the menus where it can.
struct KeyBinding {
    SDL_Keycode key;
    const char* kind;
    int slide = 0;  // -1, +1: the key drags a slider's knob that way while held
};

struct KeyTable {
    std::vector<KeyBinding> bindings;
    // The buttons the arrows, Tab and Enter walk, in creation order on screen.
    std::vector<const char*> focusable;
};
// The game's own table.
const KeyTable& gameKeys();

class KeyControls {
public:
    // Canvas pixels a slider's knob moves per frame while its key is held.
    static constexpr double kSlideStep = 6;

    // Throws std::logic_error for a kind in the table that the world lacks.
    KeyControls(World& world, KeyTouches& touches, KeyCover* cover = nullptr,
                const KeyTable& table = gameKeys());

    void keyDown(SDL_Keycode key);
    void keyUp(SDL_Keycode key);
    // Before each frame: held slider keys move their knob on.
    void beforeFrame();

    // The control that Enter taps when no other takes it, once the menus are
    // walked with the arrows or Tab; none otherwise.
    std::optional<Box> focusBox() const;

private:
    struct Held {
        SDL_Keycode key;
        int point;
        int slide;  // -1, +1 for a slider's knob, else 0
    };
    struct Binding {
        SDL_Keycode key;
        KindRef kind;
        int slide;
    };
    bool pressOn(SDL_Keycode key, KindId kind, int slide);
    void moveFocus(int by);
    std::vector<Entity*> focusable() const;
    Entity* focused() const;

    World& world_;
    KeyTouches& touches_;
    KeyCover* cover_;
    std::vector<Binding> bindings_;
    std::vector<KindRef> focusable_;
    std::vector<KindRef> sliders_;  // the kinds that slide keys drag
    std::vector<Held> held_;
    bool focusShown_ = false;
    std::optional<std::uint64_t> focusId_;
    std::string focusScene_;
};

// The key a gamepad button stands for: the first pad plays as player 1, the
// second as player 2. SDLK_UNKNOWN for a button that does nothing.
SDL_Keycode padKey(int player, SDL_GameControllerButton button);

}  // namespace kav
