#include "platform/sdl/key_controls.h"

#include <algorithm>
#include <cstring>

namespace kav {

namespace {

const KeyTable kGameKeys{
    .bindings = {
        {SDLK_1, "spr_MainMenuBtn1P"},
        {SDLK_1, "obj_BtnEvent1"},
        {SDLK_2, "obj_MainMenuBtn2P"},
        {SDLK_2, "obj_BtnEvent2"},
        {SDLK_3, "obj_MainMenuBtnRecords"},
        {SDLK_3, "obj_BtnEvent3"},
        {SDLK_4, "obj_BtnEvent4"},
        // Player 1: the arrows.
        {SDLK_LEFT, "obj_LeftFootP1"},
        {SDLK_RIGHT, "obj_RightFootP1"},
        {SDLK_LEFT, "obj_1500mLeftBtnP1"},
        {SDLK_RIGHT, "obj_1500mRightBtnP1"},
        {SDLK_UP, "obj_1500mUpBtnP1"},
        {SDLK_DOWN, "obj_1500mDownBtnP1"},
        {SDLK_LEFT, "obj_Event2Slider", -1},
        {SDLK_RIGHT, "obj_Event2Slider", 1},
        {SDLK_LEFT, "obj_Event3Slider", -1},
        {SDLK_RIGHT, "obj_Event3Slider", 1},
        // Player 2: W/A/S/D. Player 2's arrow buttons are named from the top
        // edge, where player 2 sits; on the one keyboard the keys steer as the
        // screen shows it, as the arrows do: W to the top, S to the bottom, A to
        // the left, D to the right.
        {SDLK_a, "obj_LeftFootP2"},
        {SDLK_d, "obj_RightFootP2"},
        {SDLK_w, "obj_1500mDownBtnP2"},
        {SDLK_s, "obj_1500mUpBtnP2"},
        {SDLK_a, "obj_1500mRightBtnP2"},
        {SDLK_d, "obj_1500mLeftBtnP2"},
        // The field events: the tap catcher, Set and Continue.
        {SDLK_SPACE, "obj_Event2Btn2"},
        {SDLK_SPACE, "obj_Event3Btn2"},
        {SDLK_RETURN, "obj_Event2Btn"},
        {SDLK_RETURN, "obj_Event3Btn"},
        {SDLK_RETURN, "obj_E2ContinueBtn"},
        {SDLK_RETURN, "obj_E3ContinueBtn"},
        // Resume, else pause (the pause button stays, drawing the overlay); else
        // Menu: back from the menus, and away from an event's results, where no
        // pause button stands.
        {SDLK_ESCAPE, "obj_E1ResumeBtn"},
        {SDLK_ESCAPE, "obj_E2ResumeBtn"},
        {SDLK_ESCAPE, "obj_E3ResumeBtn"},
        {SDLK_ESCAPE, "obj_E4ResumeBtn"},
        {SDLK_ESCAPE, "obj_E1PauseBtn"},
        {SDLK_ESCAPE, "obj_E2PauseBtn"},
        {SDLK_ESCAPE, "obj_E3PauseBtn"},
        {SDLK_ESCAPE, "obj_E4PauseBtn"},
        {SDLK_ESCAPE, "obj_MenuBtn"},
        {SDLK_m, "obj_MenuBtn"},
        {SDLK_r, "obj_RestartBtn"},
    },
    .focusable = {
        "spr_MainMenuBtn1P", "obj_MainMenuBtn2P", "obj_MainMenuBtnRecords", "obj_ShareBtn",
        "obj_SoundBtn",      "obj_RateBtn",       "obj_BtnEvent1",          "obj_BtnEvent2",
        "obj_BtnEvent3",     "obj_BtnEvent4",     "obj_MenuBtn",            "obj_RestartBtn",
        "obj_RankBtn",       "obj_E1ResumeBtn",   "obj_E2ResumeBtn",        "obj_E3ResumeBtn",
        "obj_E4ResumeBtn",   "obj_E2ContinueBtn", "obj_E3ContinueBtn",
    },
};

SDL_Keycode canonical(SDL_Keycode key) { return key == SDLK_KP_ENTER ? SDLK_RETURN : key; }

}  // namespace

const KeyTable& gameKeys() { return kGameKeys; }

KeyControls::KeyControls(World& world, KeyTouches& touches, KeyCover* cover,
                         const KeyTable& table)
    : world_(world), touches_(touches), cover_(cover) {
    // The world's kinds are resolved: a ref of a name it lacks throws here.
    Kinds& kinds = world.kinds();
    for (const KeyBinding& b : table.bindings) {
        bindings_.push_back({b.key, kinds.ref(b.kind), b.slide});
        if (b.slide && std::find(sliders_.begin(), sliders_.end(), bindings_.back().kind) == sliders_.end())
            sliders_.push_back(bindings_.back().kind);
    }
    for (const char* kind : table.focusable) focusable_.push_back(kinds.ref(kind));
}

bool KeyControls::pressOn(SDL_Keycode key, KindId k, int slide) {
    Entity* e = world_.first(k);
    if (!e) return false;
    auto b = world_.box(*e);
    if (!b) return false;
    // The same centre as the automation's tap-on.
    int p = touches_.press((b->left + b->right + 1) / 2, (b->top + b->bottom + 1) / 2);
    if (p < 0) return true;
    held_.push_back({key, p, slide});
    return true;
}

void KeyControls::keyDown(SDL_Keycode key) {
    key = canonical(key);
    if (cover_ && cover_->coversGame()) {
        if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_SPACE) cover_->closeCover();
        return;
    }
    for (const Held& h : held_)
        if (h.key == key) return;
    for (const Binding& b : bindings_)
        if (b.key == key && pressOn(key, b.kind, b.slide)) return;
    switch (key) {
        case SDLK_LEFT:
        case SDLK_UP: moveFocus(-1); break;
        case SDLK_RIGHT:
        case SDLK_DOWN:
        case SDLK_TAB: moveFocus(1); break;
        case SDLK_RETURN:
            if (Entity* e = focused(); e && focusShown_) pressOn(key, e->kind(), 0);
            break;
        default: break;
    }
}

void KeyControls::keyUp(SDL_Keycode key) {
    key = canonical(key);
    for (auto it = held_.begin(); it != held_.end(); ++it)
        if (it->key == key) {
            touches_.lift(it->point);
            held_.erase(it);
            return;
        }
}

void KeyControls::beforeFrame() {
    for (const Held& h : held_) {
        if (!h.slide) continue;
        // The knob's own kind: the one slider of the scene.
        for (KindId k : sliders_) {
            Entity* e = world_.first(k);
            if (!e) continue;
            if (auto b = world_.box(*e))
                touches_.move(h.point, (b->left + b->right + 1) / 2 + h.slide * kSlideStep,
                              (b->top + b->bottom + 1) / 2);
        }
    }
}

std::vector<Entity*> KeyControls::focusable() const {
    std::vector<Entity*> out;
    for (KindId k : focusable_) {
        for (Entity* e : world_.all(k))
            if (e->active() && world_.box(*e)) out.push_back(e);
    }
    std::sort(out.begin(), out.end(), [](Entity* a, Entity* b) { return a->id() < b->id(); });
    return out;
}

Entity* KeyControls::focused() const {
    if (focusScene_ != world_.sceneName()) return nullptr;
    for (Entity* e : focusable())
        if (focusId_ && e->id() == *focusId_) return e;
    return nullptr;
}

void KeyControls::moveFocus(int by) {
    std::vector<Entity*> list = focusable();
    if (list.empty()) return;
    Entity* now = focused();
    auto it = std::find(list.begin(), list.end(), now);
    std::size_t i = 0;
    if (focusShown_ && it != list.end()) {
        const auto n = static_cast<long>(list.size());
        i = static_cast<std::size_t>(((it - list.begin()) + by + n) % n);
    }
    focusShown_ = true;
    focusId_ = list[i]->id();
    focusScene_ = world_.sceneName();
}

std::optional<Box> KeyControls::focusBox() const {
    if (!focusShown_) return std::nullopt;
    Entity* e = focused();
    if (!e) return std::nullopt;
    return world_.box(*e);
}

// Player 2's d-pad is W/A/S/D, so either pad's up steers to the top of the
// screen.
SDL_Keycode padKey(int player, SDL_GameControllerButton button) {
    const bool one = player == 1;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return one ? SDLK_LEFT : SDLK_a;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return one ? SDLK_RIGHT : SDLK_d;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return one ? SDLK_UP : SDLK_w;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return one ? SDLK_DOWN : SDLK_s;
        // The shoulders are the feet too, for running with two fingers.
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return one ? SDLK_LEFT : SDLK_a;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return one ? SDLK_RIGHT : SDLK_d;
        case SDL_CONTROLLER_BUTTON_A: return SDLK_SPACE;
        case SDL_CONTROLLER_BUTTON_B: return SDLK_RETURN;
        case SDL_CONTROLLER_BUTTON_START: return SDLK_ESCAPE;
        case SDL_CONTROLLER_BUTTON_BACK: return SDLK_m;
        default: return SDLK_UNKNOWN;
    }
}

}  // namespace kav
