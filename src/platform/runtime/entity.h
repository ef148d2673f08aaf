// An entity: a position, motion, seven frame timers, a look, and handlers named
// after the frame's stages. A kind overrides only the handlers it has.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/sprites.h"

namespace kav {

class World;
class Canvas;

using KindId = int;
inline constexpr KindId kNoKind = -1;
inline constexpr int kTimerCount = 7;

// A frame-indexed list of moves, played one move per frame.
struct MoveSequence {
    std::vector<std::pair<double, double>> moves;
};

// A kind's own named fields, as the automation dump shows them.
using FieldList = std::vector<std::pair<std::string, double>>;

class Entity {
public:
    virtual ~Entity() = default;

    // Once, when created, after position and kind defaults are set.
    virtual void create() {}
    // First stage of every frame.
    virtual void earlyUpdate() {}
    // Timer n ran down to 0 in this frame.
    virtual void timer(int /*n*/) {}
    // A touch point pressed in this frame at (x, y) lies on this entity's shape.
    virtual void tapped(double /*x*/, double /*y*/) {}
    // A touch point that is down lies on this entity's shape.
    virtual void held(double /*x*/, double /*y*/) {}
    // A touch point was pressed in this frame, wherever it is.
    virtual void tapAnywhere(double /*x*/, double /*y*/) {}
    // The frame's main update, before automatic motion.
    virtual void update() {}
    // After motion, for each entity of a kind this kind listens for that it
    // overlaps.
    virtual void touching(Entity& /*other*/) {}
    // After the scene's creation has run / before the scene is left.
    virtual void sceneStart() {}
    virtual void sceneEnd() {}
    // Once per visible camera. The default draws the entity's sprite. Drawing
    // reads and never writes: a frame nobody looks at may go undrawn.
    virtual void draw(Canvas& canvas) const;
    // The kind's own fields for the automation dump.
    virtual void describe(FieldList& /*out*/) const {}

    // Position and motion. direction is kept in [0, 360).
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double speed = 0, friction = 0, gravity = 0;
    double direction() const { return direction_; }
    void setDirection(double degrees);

    // Look. The shape follows `mask` when set, else the sprite.
    SpriteId sprite = kNoSprite;
    SpriteId mask = kNoSprite;
    double frame = 0, frameSpeed = 0;
    double xscale = 1, yscale = 1, imageAngle = 0;
    Color tint = colors::white;
    double alpha = 1;
    bool visible = true;
    int layer = 0;  // drawn in rising layer, then creation order

    // Frames left on timer n, 0 when it is not running.
    int timerLeft(int n) const { return timers_[n]; }
    // Runs timer n for the given frames (a fraction rounds up); 0 or less
    // cancels it.
    void setTimer(int n, double frames);

    void playSequence(const MoveSequence& seq);

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    KindId kind() const { return kind_; }
    const std::string& kindName() const;
    std::uint64_t id() const { return id_; }
    bool active() const { return active_; }
    bool alive() const { return alive_; }
    // Of this kind or of a family it belongs to.
    bool is(KindId k) const {
        return k == kind_ || (parent_ != kNoKind && (k == parent_ || (deepFamily_ && inFamily(k))));
    }
    SpriteId shapeSprite() const { return mask != kNoSprite ? mask : sprite; }

    // Removal takes effect at once for every query and stage; storage is
    // reclaimed between stages.
    void destroy();

private:
    friend class World;
    bool inFamily(KindId k) const;
    // The shape as World::placed last placed it, and what it was placed from.
    struct PlacedCache {
        bool valid = false;
        SpriteId shape = kNoSprite;
        double x = 0, y = 0, frame = 0;
        const Mask* mask = nullptr;
        long long left = 0, top = 0;
    };
    mutable PlacedCache placed_;
    World* world_ = nullptr;
    KindId kind_ = kNoKind;
    KindId parent_ = kNoKind;  // the kind's family, kept here for is()
    bool deepFamily_ = false;  // the family has one of its own
    std::uint64_t id_ = 0;
    bool active_ = true;
    bool alive_ = true;
    double direction_ = 0;
    double stride_ = 0;  // the kind's, kept here for the motion stage
    bool hasEarlyUpdate_ = true, hasUpdate_ = true;  // the kind's handlers
    bool listens_ = false;  // the kind listens for touching
    int timers_[kTimerCount] = {};
    std::uint8_t timersOn_ = 0;  // bit n set while timer n runs
    static_assert(kTimerCount <= 8);
    const MoveSequence* seq_ = nullptr;
    std::size_t seqPos_ = 0;
};

}  // namespace kav
