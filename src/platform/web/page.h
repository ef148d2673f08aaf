// What only the browser has: the page shows the window's frames on its
// canvas, keeps the data directory in the browser's storage, suspends the
// game while hidden and calls the window's loop once per animation frame.
// The JavaScript side is page.js beside this file.
#pragma once

#include <string>

#include "platform/sdl/window.h"

namespace kav::web {

// Starts the game in the page and hands its loop to the browser; returns at
// once (the runtime lives on), 0 when the game is running.
int runInPage(const WindowOptions& options, const GameMaker& makeGame);

// Under node (the automation mode's build), whose files are the host's: the
// directory of the running script, where the game's own files lie. Empty in
// a page, whose files are the module's own.
std::string scriptDirectory();

}  // namespace kav::web
