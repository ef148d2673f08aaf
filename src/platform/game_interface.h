// What a backend drives: start the game, run its frames, reach its world, and
// read its state field by field. Backends format the fields as they need.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/host.h"
#include "platform/runtime/world.h"

namespace kav {

// One state field as the game reports it: a number, a text, or no value yet.
struct StateField {
    enum class Type { Number, Text, Unset };
    static StateField of(const char* name, double v) { return {name, Type::Number, v, {}}; }
    static StateField of(const char* name, std::string_view t) { return {name, Type::Text, 0, t}; }
    static StateField unset(const char* name) { return {name, Type::Unset, 0, {}}; }

    const char* name = "";
    Type type = Type::Unset;
    double number = 0;
    std::string_view text;
};

class GameInterface {
public:
    virtual ~GameInterface() = default;
    virtual void start() = 0;
    virtual void frame(FrameDraw draw) = 0;
    virtual World& world() = 0;
    // Every state field, under its own name, in a fixed order.
    virtual void forEachStateField(const std::function<void(const StateField&)>& f) const = 0;
};

using GameMaker = std::function<std::unique_ptr<GameInterface>(Host&)>;

}  // namespace kav
