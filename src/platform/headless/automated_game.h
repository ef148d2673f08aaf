// What the automation backend needs of a game: start it, run frames, reach its
// world, and print its state.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/runtime/world.h"

namespace kav {

class AutomatedGame {
public:
    virtual ~AutomatedGame() = default;
    virtual void start() = 0;
    virtual void frame() = 0;
    virtual World& world() = 0;
    // Every state field under its own name.
    virtual void writeState(nlohmann::ordered_json& out) const = 0;
};

}  // namespace kav
