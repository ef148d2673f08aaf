// The runtime: scenes in a fixed order, the live entities in creation order,
// touch input, cameras, and the frame loop with its fixed stage order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/draw_list.h"
#include "platform/host.h"
#include "platform/runtime/entity.h"
#include "platform/runtime/kinds.h"
#include "platform/runtime/random.h"

namespace kav {

struct TouchPoint {
    bool down = false;     // held at the end of the input gathered for this frame
    bool pressed = false;  // went down for this frame
    double x = 0, y = 0;   // canvas position
};
inline constexpr int kTouchPoints = 5;

struct Camera {
    Rect source;  // canvas pixels
    Rect port;    // display pixels
    bool visible = false;
};

struct SceneCameras {
    bool enabled = false;
    bool hasInset = false;
    Camera main, inset;
};

struct LayoutItem {
    std::string kind;
    double x = 0, y = 0;
};

// Whether a frame builds its draw list. Drawing writes nothing but the list,
// so a frame whose list nobody looks at (all but the last of a run of frames
// in the automation) may skip it and leave everything else as drawing would.
enum class FrameDraw { Drawn, Skipped };

struct SceneDef {
    std::string name;
    std::vector<LayoutItem> layout;  // entities the scene holds from its start
    std::function<void()> creation;  // runs after the layout's entities exist
    bool hasInset = false;
    // Plays no sound: the window's audio device may close while it shows.
    bool silent = false;
};

// How the canvas is fitted to the display, made once at start-up.
struct ViewFit {
    double viewW = 800, viewH = 1280;  // the main camera's view, as reals
    int vw = 800, vh = 1280;           // the same in whole pixels
    double xpos = 0;                   // canvas x at the display's left edge
};

// Collision box in canvas pixels, inclusive on every side.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class World;

// Alive entities of a kind or family, in creation order, read as the range is
// walked: no list is made. Those created after the range was taken are left
// out, as are those removed before they are reached.
class EntityRange {
public:
    class iterator {
    public:
        using value_type = Entity*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        Entity* operator*() const { return (*list_)[i_].get(); }
        iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        friend class EntityRange;
        iterator(const std::vector<std::unique_ptr<Entity>>* list, std::size_t i, std::size_t end,
                 KindId kind)
            : list_(list), i_(i), end_(end), kind_(kind) {
            skip();
        }
        void skip() {
            while (i_ < end_ && !((*list_)[i_]->alive() && (*list_)[i_]->is(kind_))) ++i_;
        }
        const std::vector<std::unique_ptr<Entity>>* list_ = nullptr;
        std::size_t i_ = 0, end_ = 0;
        KindId kind_ = kNoKind;
    };

    EntityRange(const std::vector<std::unique_ptr<Entity>>& list, KindId kind)
        : list_(&list), end_(list.size()), kind_(kind) {}
    iterator begin() const { return {list_, 0, end_, kind_}; }
    iterator end() const { return {list_, end_, end_, kind_}; }
    std::size_t size() const {
        std::size_t n = 0;
        for (auto it = begin(); it != end(); ++it) ++n;
        return n;
    }
    bool empty() const { return begin() == end(); }

private:
    const std::vector<std::unique_ptr<Entity>>* list_;
    std::size_t end_;
    KindId kind_;
};

class World {
public:
    World(Host& host, Kinds& kinds, const SpriteStore& sprites);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Host& host() { return host_; }
    Kinds& kinds() { return kinds_; }
    const SpriteStore& sprites() const { return sprites_; }
    Random& random() { return random_; }
    DrawList& drawList() { return drawList_; }
    const DrawList& drawList() const { return drawList_; }

    // Scenes, in the order added.
    int addScene(SceneDef def);
    int sceneIndex(const std::string& name) const;  // -1 when unknown
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& sceneName(int i) const { return scenes_[i].def.name; }
    int scene() const { return current_; }
    const std::string& sceneName() const { return sceneName(current_); }
    bool sceneSilent() const { return current_ < 0 || scenes_[current_].def.silent; }

    // Enters the first scene, and whatever it moves on to at once.
    void start();
    // Scene changes take effect at the end of the current frame (or of start-up).
    void gotoScene(const std::string& name);
    void gotoNext();
    void restartScene();

    // The cameras a scene starts with on each entry, and the current scene's
    // live ones.
    SceneCameras& sceneCameras(int scene) { return scenes_[scene].cameras; }
    SceneCameras& cameras() { return live_; }
    const SceneCameras& cameras() const { return live_; }
    // The render surface, in canvas pixels.
    void setSurface(int vw, int vh);
    int surfaceW() const { return drawList_.surfaceW; }
    ViewFit fit;
    int surfaceH() const { return drawList_.surfaceH; }

    // One frame. The backend fills `touches` before and clears `pressed` after.
    void frame(FrameDraw draw = FrameDraw::Drawn);
    std::uint64_t frameCount() const { return frames_; }
    std::array<TouchPoint, kTouchPoints> touches{};
    // Whether any touch point went down for this frame: the controls that
    // read the touches in their update ask first, as most frames have none.
    bool anyPressed() const { return anyPressed_; }

    // Entities.
    Entity& create(KindId kind, double x, double y);
    Entity& create(const std::string& kind, double x, double y);
    // Alive entities of a kind or family, active or not, in creation order.
    EntityRange all(KindId kind) const { return {entities_, kind}; }
    // The first alive, active one, or null.
    Entity* first(KindId kind) const;
    Entity* nth(KindId kind, int n) const;
    int count(KindId kind) const;
    void destroyAll(KindId kind);
    void deactivate(KindId kind);
    void activate(KindId kind);
    const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }

    // Shape queries. Only alive, active entities take part.
    std::optional<Box> box(const Entity& e) const;
    bool overlaps(const Entity& a, const Entity& b) const;
    // Would `e` touch an entity of `kind` (other than itself) if it stood at (x, y)?
    Entity* wouldTouch(const Entity& e, double x, double y, KindId kind) const;
    // The first entity of `kind`, in creation order, whose shape the segment crosses.
    Entity* firstOnSegment(KindId kind, double x1, double y1, double x2, double y2) const;
    // The first entity of `kind` whose shape holds the point.
    Entity* under(KindId kind, double x, double y) const;
    bool contains(const Entity& e, double x, double y) const;
    // Distance from e's collision box to the point; 0 inside it.
    double boxDistance(const Entity& e, double x, double y) const;

private:
    friend class Entity;  // a removal marks the next sweep as due
    struct Scene {
        SceneDef def;
        SceneCameras cameras;
    };
    enum class Pending { None, Goto, Restart };

    void enter(int index);
    void leave();
    void applyPending();
    void sweep();
    bool takesPart(const Entity& e) const { return e.alive() && e.active(); }
    void stageEarly();
    void stageTimers();
    void stageInput();
    void stageUpdate();
    void stageMotion();
    void moveInStrides(Entity& e);
    static constexpr int kMaxStrides = 256;
    void stageTouching();
    void touchingOf(Entity& e, std::size_t n);
    void stageDraw();
    void sortDrawOrder();
    // The entity's shape sprite and its mask for the entity's frame; null
    // when it has no shape sprite.
    struct Shape {
        const Sprite* sprite = nullptr;
        const Mask* mask = nullptr;
    };
    Shape shapeOf(const Entity& e) const;
    bool shapeAt(const Entity& e, double ex, double ey, long long px, long long py) const;
    bool overlapsAt(const Entity& a, double ax, double ay, const Entity& b) const;
    // The first entity of `kind` whose shape holds the canvas pixel; the
    // first whose shape the segment (of some length) crosses.
    Entity* firstAt(KindId kind, long long px, long long py) const;
    Entity* firstAlong(KindId kind, double x1, double y1, double x2, double y2) const;
    // A shape's mask with its top-left corner on the canvas; no mask when the
    // shape is missing or empty.
    struct Placed {
        const Mask* mask = nullptr;
        long long left = 0, top = 0;
    };
    // Most shapes stand still from one query to the next: the last placing is
    // kept, keyed by all it was made from.
    Placed placed(const Entity& e, double x, double y) const {
        const Entity::PlacedCache& c = e.placed_;
        if (c.valid && c.x == x && c.y == y && c.frame == e.frame && c.shape == e.shapeSprite())
            return {c.mask, c.left, c.top};
        return placeAgain(e, x, y);
    }
    Placed placeAgain(const Entity& e, double x, double y) const;
    // Boxes that do not meet answer at once; the rest go to the memo.
    bool meet(const Placed& a, const Placed& b) const {
        if (!a.mask || !b.mask) return false;
        const PixelBox &ba = a.mask->box, &bb = b.mask->box;
        if (a.left + ba.right < b.left + bb.left || b.left + bb.right < a.left + ba.left ||
            a.top + ba.bottom < b.top + bb.top || b.top + bb.bottom < a.top + ba.top)
            return false;
        return meetRemembered(a, b);
    }
    // Kept in the header: the touching stage asks it for every pair whose
    // boxes meet, and it mostly answers from the memo.
    bool meetRemembered(const Placed& a, const Placed& b) const {
        const long long dx = b.left - a.left, dy = b.top - a.top;
        const auto h = (reinterpret_cast<std::uintptr_t>(a.mask) >> 4) * 31 +
                       (reinterpret_cast<std::uintptr_t>(b.mask) >> 4) * 131 +
                       static_cast<std::uintptr_t>(dx) * 7919 + static_cast<std::uintptr_t>(dy) * 104729;
        MeetMemo& m = meetMemo_[(h ^ (h >> 8)) % meetMemo_.size()];
        if (m.a == a.mask && m.b == b.mask && m.dx == dx && m.dy == dy) return m.result;
        m = {a.mask, b.mask, dx, dy, meetPixels(a, b)};
        return m.result;
    }
    static bool meetPixels(const Placed& a, const Placed& b);

    Host& host_;
    Kinds& kinds_;
    const SpriteStore& sprites_;
    Random random_;
    DrawList drawList_;
    std::vector<Scene> scenes_;
    SceneCameras live_;
    int current_ = -1;
    Pending pending_ = Pending::None;
    int pendingScene_ = -1;
    std::vector<std::unique_ptr<Entity>> entities_;
    std::uint64_t nextId_ = 1;
    bool sweepDue_ = false;
    std::uint64_t frames_ = 0;
    bool anyPressed_ = false;
    std::vector<Entity*> drawOrder_;
    // What the draw order was sorted from: the list, and each slot's layer
    // and whether it was drawn. While all stand, the order stands.
    std::uint64_t drawGen_ = ~0ull;
    std::vector<std::pair<int, bool>> drawKeys_;
    std::vector<std::pair<Entity*, int>> dueTimers_;
    // Bumped whenever the entity list gains or loses a slot.
    std::uint64_t listGen_ = 0;
    // Per touched kind, the slots of the list that may be of it, for the list
    // as it stood at listGen_.
    struct Candidates {
        std::uint64_t gen = ~0ull;
        std::size_t n = 0;
        std::vector<std::uint32_t> slots;
    };
    mutable std::vector<Candidates> candidates_;
    // Per listening kind, every look its touching handlers take, target by
    // target in the kind's order and slot by slot, for the first n slots of
    // the list as it stood at listGen_. Kept apart from the queries' lists:
    // the handlers may query, and must not rebuild what the stage walks.
    struct TouchPlan {
        std::uint64_t gen = ~0ull;
        std::size_t n = 0;
        std::vector<std::pair<std::uint32_t, KindId>> looks;  // slot, target
    };
    std::vector<TouchPlan> touchPlans_;
    const TouchPlan& touchPlanFor(KindId kind, std::size_t n) {
        const auto k = static_cast<std::size_t>(kind);
        if (k < touchPlans_.size() && touchPlans_[k].gen == listGen_ && touchPlans_[k].n == n)
            return touchPlans_[k];
        return replanTouching(kind, n);
    }
    const TouchPlan& replanTouching(KindId kind, std::size_t n);
    const std::vector<std::uint32_t>& candidatesFor(std::vector<Candidates>& store, KindId target,
                                                    std::size_t n) const {
        const auto t = static_cast<std::size_t>(target);
        if (t < store.size() && store[t].gen == listGen_ && store[t].n == n) return store[t].slots;
        return rebuildCandidates(store, target, n);
    }
    static bool mayBe(const Entity& o, KindId target);
    const std::vector<std::uint32_t>& rebuildCandidates(std::vector<Candidates>& store,
                                                        KindId target, std::size_t n) const;
    const std::vector<std::uint32_t>& candidatesFor(KindId target) const {
        return candidatesFor(candidates_, target, entities_.size());
    }
    // Masks never change once drawn, so whether two meet at a given offset is
    // remembered; idle frames ask the same pairs again and again.
    struct MeetMemo {
        const Mask* a = nullptr;
        const Mask* b = nullptr;
        long long dx = 0, dy = 0;
        bool result = false;
    };
    mutable std::array<MeetMemo, 256> meetMemo_{};
};

}  // namespace kav
