// The game seen from outside, as JSON: its state, its entities, its frame's
// draw calls and its cameras. The automation's printing commands answer with
// these; the window's recording ends with the state; a page can show the same.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/game_interface.h"
#include "platform/host.h"

namespace kav {

class DrawList;
class SpriteStore;
class TextMeasure;

using Json = nlohmann::ordered_json;

// Numbers as JSON writes them: whole values as integers, others as doubles.
Json number(double v);

// A word as an answer echoes it: at most a few dozen bytes of it.
std::string shown(const std::string& word);

// The frame, the scene, the clock and every state field.
Json stateJson(GameInterface& game, std::uint64_t frames, std::uint64_t clockMs);

// What `entities [KIND]` answers, into out: the frame and the live entities of
// a kind and its family (an empty kind: all), in creation order. An error
// message for a kind the game does not have, else empty.
std::string entitiesJson(World& world, std::uint64_t frames, const std::string& kind, Json& out);

// The frame's draw calls, each text measured as the rasteriser draws it.
Json drawJson(const DrawList& list, const SpriteStore& sprites, TextMeasure& text);

// The display, the view, the view's left edge on the canvas and the scene's
// cameras, added to out.
void addCamerasJson(const World& world, DisplaySize display, Json& out);

}  // namespace kav
