// Pausing and resuming an event: one pause button and one resume button for
// every event, each reading its event's pause set-up.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/image.h"

namespace kav {

class Game;
class Kinds;
class SpriteStore;

// Its tap shape: the 80 x 80 square it draws.
void addPauseShapes(SpriteStore& sprites);
inline constexpr const char* kPauseShape = "msk_Square80";
inline constexpr int kPauseLayer = 150;  // over the event, under the buttons
// Where every event puts its pause button, and every resume puts it back.
inline constexpr Point kPauseButtonAt{740, 60};

// How one event pauses. Its names become KindRefs at registration.
struct PauseNames {
    std::string pauseButton, resumeButton;
    std::string controller;
    int inputTimer = 0;  // the controller's timer that sets `input` back to 1
    // The kinds that stop while paused, the controller among them: they keep
    // their fields, motion and timers, and get nothing until the resume.
    std::vector<std::string> frozen;
    // Race-clock milliseconds per real millisecond, 0 for no race clock: the
    // resume moves `starttime` so that the clock goes on from the value shown.
    double clockRate = 0;
    bool deltaBackToOne = false;  // `delta` is 1 again on resume
};

// Registers an event's pause and resume buttons; the event's scene creation
// and restarts create the pause button themselves. The 1500 m plugs in with
// this one call in addMiddleKinds, in place of registering obj_E4PauseBtn:
//     addPauseKinds(g, kinds, {.pauseButton = "obj_E4PauseBtn", .resumeButton = "obj_E4ResumeBtn",
//                              .controller = "obj_Event4Controller", .inputTimer = 6,
//                              .frozen = {"obj_Event4Controller", "obj_1500mRunnerP1",
//                                         "obj_1500mRunnerP2"},
//                              .clockRate = 12, .deltaBackToOne = true});
void addPauseKinds(Game* g, Kinds& kinds, const PauseNames& names);

}  // namespace kav
