#include "platform/runtime/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/portable/maths.h"
#include "platform/runtime/angles.h"

namespace kav {

namespace {

// Coordinates may be any double. Points this far out, or not numbers at all,
// touch nothing; positions are clamped here before they become whole pixels,
// so that every sum with a mask offset fits a long long.
constexpr double kFar = 1e15;
using Pixel = long long;

bool near(double x, double y) { return std::fabs(x) < kFar && std::fabs(y) < kFar; }

Pixel pixel(double v) {
    if (!(v > -kFar)) return static_cast<Pixel>(-kFar);
    if (!(v < kFar)) return static_cast<Pixel>(kFar);
    // floor without a library call: exact, as every whole number this near is
    // a double.
    Pixel t = static_cast<Pixel>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// Narrows [t0, t1] to the t at which p + d * t lies within [lo, hi]; false
// when nothing is left.
bool clip(double p, double d, double lo, double hi, double& t0, double& t1) {
    if (d == 0) return p >= lo && p <= hi;
    double a = (lo - p) / d, b = (hi - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

}  // namespace

World::World(Host& host, Kinds& kinds, const SpriteStore& sprites)
    : host_(host), kinds_(kinds), sprites_(sprites) {}

World::~World() = default;

// ---------------------------------------------------------------- scenes

int World::addScene(SceneDef def) {
    Scene s;
    s.cameras.hasInset = def.hasInset;
    s.def = std::move(def);
    scenes_.push_back(std::move(s));
    return static_cast<int>(scenes_.size()) - 1;
}

int World::sceneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].def.name == name) return static_cast<int>(i);
    return -1;
}

void World::start() {
    enter(0);
    applyPending();
}

void World::gotoScene(const std::string& name) {
    int i = sceneIndex(name);
    if (i < 0) throw std::logic_error("unknown scene: " + name);
    pending_ = Pending::Goto;
    pendingScene_ = i;
}

void World::gotoNext() {
    if (current_ + 1 >= sceneCount()) return;
    pending_ = Pending::Goto;
    pendingScene_ = current_ + 1;
}

void World::restartScene() {
    pending_ = Pending::Restart;
    pendingScene_ = current_;
}

void World::applyPending() {
    // A scene's creation may itself move on (the boot scene does).
    for (int guard = 0; pending_ != Pending::None && guard < 64; ++guard) {
        int next = pendingScene_;
        pending_ = Pending::None;
        leave();
        enter(next);
    }
}

void World::leave() {
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        if (takesPart(e)) e.sceneEnd();
    }
    entities_.clear();
    ++listGen_;
}

void World::enter(int index) {
    current_ = index;
    live_ = scenes_[index].cameras;
    const SceneDef& def = scenes_[index].def;
    for (const LayoutItem& item : def.layout) create(item.kind, item.x, item.y);
    if (def.creation) def.creation();
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        if (takesPart(e)) e.sceneStart();
    }
    sweep();
}

void World::setSurface(int vw, int vh) {
    drawList_.surfaceW = vw;
    drawList_.surfaceH = vh;
}

// ---------------------------------------------------------------- entities

Entity& World::create(KindId kind, double x, double y) {
    const Kinds::Info& info = kinds_.info(kind);
    if (!info.make) throw std::logic_error("kind cannot be created: " + info.name);
    std::unique_ptr<Entity> e = info.make();
    e->world_ = this;
    e->kind_ = kind;
    e->parent_ = info.parent;
    e->deepFamily_ = info.parent != kNoKind && kinds_.info(info.parent).parent != kNoKind;
    e->id_ = nextId_++;
    e->x = e->xprevious = x;
    e->y = e->yprevious = y;
    e->sprite = info.sprite;
    e->layer = info.traits.layer;
    e->stride_ = info.traits.stride;
    e->hasEarlyUpdate_ = info.handlers.earlyUpdate;
    e->hasUpdate_ = info.handlers.update;
    e->listens_ = !info.traits.touches.empty();
    Entity& ref = *e;
    entities_.push_back(std::move(e));
    ++listGen_;
    ref.create();
    return ref;
}

Entity& World::create(const std::string& kind, double x, double y) {
    return create(kinds_.id(kind), x, y);
}

Entity* World::nth(KindId kind, int n) const {
    if (kind < 0) return nullptr;
    for (std::uint32_t j : candidatesFor(kind)) {
        Entity* e = entities_[j].get();
        if (takesPart(*e) && e->is(kind) && n-- == 0) return e;
    }
    return nullptr;
}

Entity* World::first(KindId kind) const { return nth(kind, 0); }

int World::count(KindId kind) const {
    if (kind < 0) return 0;
    int n = 0;
    for (std::uint32_t j : candidatesFor(kind))
        if (takesPart(*entities_[j]) && entities_[j]->is(kind)) ++n;
    return n;
}

void World::destroyAll(KindId kind) {
    for (const auto& e : entities_)
        if (e->is(kind)) e->destroy();
}

void World::deactivate(KindId kind) {
    for (const auto& e : entities_)
        if (e->alive() && e->is(kind)) e->active_ = false;
}

void World::activate(KindId kind) {
    for (const auto& e : entities_)
        if (e->alive() && e->is(kind)) e->active_ = true;
}

void World::sweep() {
    if (!sweepDue_) return;
    sweepDue_ = false;
    ++listGen_;
    entities_.erase(std::remove_if(entities_.begin(), entities_.end(),
                                   [](const std::unique_ptr<Entity>& e) { return !e->alive(); }),
                    entities_.end());
}

// ---------------------------------------------------------------- the frame

// Every stage visits the entities in creation order. An entity created during
// a stage is appended at once; it is first visited by the next stage of the
// same frame, never by the stage that created it. A removed entity receives
// nothing more and is invisible to every query from the moment of removal.
void World::frame(FrameDraw draw) {
    ++frames_;
    anyPressed_ =
        std::any_of(touches.begin(), touches.end(), [](const TouchPoint& t) { return t.pressed; });
    for (const auto& e : entities_)
        if (takesPart(*e)) e->xprevious = e->x, e->yprevious = e->y;
    stageEarly();
    stageTimers();
    stageInput();
    stageUpdate();
    stageMotion();
    stageTouching();
    if (draw == FrameDraw::Drawn) stageDraw();
    sweep();
    applyPending();
}

void World::stageEarly() {
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) {
        Entity& e = *entities_[i];
        if (e.hasEarlyUpdate_ && takesPart(e)) e.earlyUpdate();
    }
    sweep();
}

// Every running timer counts down first; then those that reached 0 fire, in
// creation order and timer order, so that a timer armed by any handler of this
// stage starts counting in the next frame.
void World::stageTimers() {
    dueTimers_.clear();
    for (const auto& ep : entities_) {
        Entity& e = *ep;
        if (!e.timersOn_ || !takesPart(e)) continue;
        for (int t = 0; t < kTimerCount; ++t)
            if (e.timers_[t] > 0 && --e.timers_[t] == 0) {
                e.timersOn_ = static_cast<std::uint8_t>(e.timersOn_ & ~(1u << t));
                dueTimers_.push_back({&e, t});
            }
    }
    for (const auto& [e, t] : dueTimers_)
        if (takesPart(*e) && e->timers_[t] == 0) e->timer(t);
    sweep();
}

void World::stageInput() {
    // The points that are down or pressed, in order, with their pixels taken
    // once; with none, no handler of this stage can run. Only the backend
    // writes the touches, between frames.
    struct Point {
        double x, y;
        Pixel px, py;
        bool pressed, near;
    } pts[kTouchPoints];
    int np = 0;
    for (const TouchPoint& t : touches)
        if (t.down || t.pressed)
            pts[np++] = {t.x, t.y, pixel(t.x), pixel(t.y), t.pressed, near(t.x, t.y)};
    if (np == 0) return;
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) {
        Entity& e = *entities_[i];
        if (!takesPart(e)) continue;
        // e's placed shape, taken again only after one of its handlers ran.
        Placed pe;
        bool fresh = false;
        auto on = [&](const Point& p) {
            if (!p.near) return false;
            if (!fresh) {
                pe = placed(e, e.x, e.y);
                fresh = true;
            }
            if (!pe.mask) return false;
            const Mask& m = *pe.mask;
            Pixel mx = p.px - pe.left, my = p.py - pe.top;
            return mx >= 0 && my >= 0 && mx < m.w && my < m.h &&
                   m.bits[static_cast<std::size_t>(my * m.w + mx)] != 0;
        };
        for (int k = 0; k < np && takesPart(e); ++k)
            if (pts[k].pressed && on(pts[k])) {
                e.tapped(pts[k].x, pts[k].y);
                fresh = false;
            }
        for (int k = 0; k < np && takesPart(e); ++k)
            if (on(pts[k])) {
                e.held(pts[k].x, pts[k].y);
                fresh = false;
            }
        for (int k = 0; k < np && takesPart(e); ++k)
            if (pts[k].pressed) e.tapAnywhere(pts[k].x, pts[k].y);
    }
    sweep();
}

void World::stageUpdate() {
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) {
        Entity& e = *entities_[i];
        if (!takesPart(e)) continue;
        if (e.seq_) {
            const auto& [dx, dy] = e.seq_->moves[e.seqPos_++];
            e.x += dx;
            e.y += dy;
            if (e.seqPos_ >= e.seq_->moves.size()) e.seq_ = nullptr;
        }
        if (e.hasUpdate_) e.update();
    }
    sweep();
}

void World::stageMotion() {
    // By index: a handler that runs within a long move may create entities.
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) {
        Entity& e = *entities_[i];
        if (!takesPart(e)) continue;
        // Friction, gravity and the move all need one of the two.
        if (e.speed != 0 || e.gravity != 0) {
            if (e.friction != 0 && e.speed != 0) {
                if (e.speed > 0)
                    e.speed = std::max(0.0, e.speed - e.friction);
                else
                    e.speed = std::min(0.0, e.speed + e.friction);
            }
            if (e.gravity != 0) {
                double hs = e.speed * dcos(e.direction_);
                double vs = -e.speed * dsin(e.direction_) + e.gravity;
                e.speed = maths::hypot(hs, vs);
                if (e.speed != 0) e.direction_ = wrapDegrees(maths::atan2Deg(-vs, hs));
            }
            if (e.stride_ > 0 && std::fabs(e.speed) > e.stride_) {
                moveInStrides(e);
            } else if (e.speed != 0) {
                e.x += e.speed * dcos(e.direction_);
                e.y -= e.speed * dsin(e.direction_);
            }
        }
        e.frame += e.frameSpeed;
    }
    sweep();
}

// A move longer than the kind's stride goes a stride at a time; after each but
// the last, the entity's touching handlers run as the touching stage runs
// them, with the stride's start as its previous position, so that nothing it
// listens for is passed over between two looks. Once a handler has moved,
// turned or slowed it, the rest of the move is dropped. However long the
// frame, the move is cut at kMaxStrides strides: the work stays bounded.
void World::moveInStrides(Entity& e) {
    const double along = std::min(std::fabs(e.speed), e.stride_ * kMaxStrides);
    const int strides = static_cast<int>(std::ceil(along / e.stride_));
    const double step = std::copysign(along / strides, e.speed);
    const double dx = step * dcos(e.direction_), dy = -step * dsin(e.direction_);
    for (int k = 1;; ++k) {
        e.xprevious = e.x;
        e.yprevious = e.y;
        e.x += dx;
        e.y += dy;
        if (k == strides) return;  // the touching stage looks at the last one
        const double x = e.x, y = e.y, speed = e.speed, direction = e.direction_;
        touchingOf(e, entities_.size());
        if (!takesPart(e) || e.x != x || e.y != y || e.speed != speed || e.direction_ != direction)
            return;
    }
}

// Kinds never change: a slot of another kind and family stays out while the
// list stands.
bool World::mayBe(const Entity& o, KindId target) {
    return o.kind() == target || o.deepFamily_ || (o.parent_ != kNoKind && o.parent_ == target);
}

const std::vector<std::uint32_t>& World::rebuildCandidates(std::vector<Candidates>& store,
                                                           KindId target, std::size_t n) const {
    const auto t = static_cast<std::size_t>(target);
    if (t >= store.size()) store.resize(t + 1);
    Candidates& c = store[t];
    if (c.gen != listGen_ || c.n != n) {
        c.gen = listGen_;
        c.n = n;
        c.slots.clear();
        for (std::size_t j = 0; j < n; ++j)
            if (mayBe(*entities_[j], target)) c.slots.push_back(static_cast<std::uint32_t>(j));
    }
    return c.slots;
}

const World::TouchPlan& World::replanTouching(KindId kind, std::size_t n) {
    const auto k = static_cast<std::size_t>(kind);
    if (k >= touchPlans_.size()) touchPlans_.resize(k + 1);
    TouchPlan& p = touchPlans_[k];
    p.gen = listGen_;
    p.n = n;
    p.looks.clear();
    for (KindId target : kinds_.info(kind).touches)
        for (std::size_t j = 0; j < n; ++j)
            if (mayBe(*entities_[j], target)) p.looks.push_back({static_cast<std::uint32_t>(j), target});
    return p;
}

void World::stageTouching() {
    const std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity& e = *entities_[i];
        // Most kinds listen for nothing.
        if (e.listens_ && takesPart(e)) touchingOf(e, n);
    }
    sweep();
}

// e's touching handlers for what it overlaps among the first n entities.
void World::touchingOf(Entity& e, std::size_t n) {
    const TouchPlan& plan = touchPlanFor(e.kind(), n);
    // e's placed shape, taken again only after one of its handlers ran.
    Placed pe;
    bool fresh = false;
    for (const auto& [slot, target] : plan.looks) {
        if (!takesPart(e)) return;
        Entity& o = *entities_[slot];
        if (&o == &e || !takesPart(o) || !o.is(target)) continue;
        if (!fresh) {
            pe = near(e.x, e.y) ? placed(e, e.x, e.y) : Placed{};
            fresh = true;
        }
        if (!pe.mask) continue;
        if (meet(pe, placed(o, o.x, o.y))) {
            e.touching(o);
            fresh = false;
        }
    }
}

void World::stageDraw() {
    drawList_.clear();
    DisplaySize d = host_.display();
    double sx = drawList_.surfaceW / static_cast<double>(d.w);
    double sy = drawList_.surfaceH / static_cast<double>(d.h);
    const Camera* cams[2] = {&live_.main, &live_.inset};
    for (int c = 0; c < 2; ++c) {
        CameraView& v = drawList_.cameras[c];
        v.visible = live_.enabled && cams[c]->visible && (c == 0 || live_.hasInset);
        v.source = cams[c]->source;
        v.port = {cams[c]->port.left * sx, cams[c]->port.top * sy, cams[c]->port.width * sx,
                  cams[c]->port.height * sy};
    }
    bool same = drawGen_ == listGen_ && drawKeys_.size() == entities_.size();
    for (std::size_t j = 0; same && j < entities_.size(); ++j) {
        const Entity& e = *entities_[j];
        same = drawKeys_[j].first == e.layer && drawKeys_[j].second == (takesPart(e) && e.visible);
    }
    if (!same) sortDrawOrder();
    Canvas canvas(drawList_);
    for (int c = 0; c < 2; ++c) {
        if (!drawList_.cameras[c].visible) continue;
        canvas.setCamera(static_cast<CameraId>(c));
        for (Entity* e : drawOrder_)
            if (takesPart(*e)) e->draw(canvas);
    }
}

void World::sortDrawOrder() {
    drawGen_ = listGen_;
    drawKeys_.clear();
    for (const auto& e : entities_) drawKeys_.push_back({e->layer, takesPart(*e) && e->visible});
    drawOrder_.clear();
    for (const auto& e : entities_)
        if (takesPart(*e) && e->visible) drawOrder_.push_back(e.get());
    // A stable insertion sort: the list is short and mostly in order already,
    // and unlike std::stable_sort it takes no buffer from the heap each frame.
    for (std::size_t i = 1; i < drawOrder_.size(); ++i) {
        Entity* e = drawOrder_[i];
        std::size_t j = i;
        for (; j > 0 && e->layer < drawOrder_[j - 1]->layer; --j) drawOrder_[j] = drawOrder_[j - 1];
        drawOrder_[j] = e;
    }
}

// ---------------------------------------------------------------- shapes


World::Shape World::shapeOf(const Entity& e) const {
    SpriteId s = e.shapeSprite();
    if (s == kNoSprite) return {};
    const Sprite& sp = sprites_.get(s);
    // The frame wrapped as SpriteStore::wrapFrame does, on the sprite in hand.
    int n = static_cast<int>(sp.frames.size()), f = 0;
    if (n > 0) {
        f = floorToInt(e.frame) % n;
        if (f < 0) f += n;
    }
    return {&sp, &sp.masks[static_cast<std::size_t>(f)]};
}

std::optional<Box> World::box(const Entity& e) const {
    Shape sh = shapeOf(e);
    if (!sh.mask || sh.mask->box.empty()) return std::nullopt;
    const Mask& m = *sh.mask;
    double left = static_cast<double>(pixel(e.x) - sh.sprite->originX);
    double top = static_cast<double>(pixel(e.y) - sh.sprite->originY);
    return Box{left + m.box.left, top + m.box.top, left + m.box.right, top + m.box.bottom};
}

// Is canvas pixel (px, py) on e's shape with e standing at (ex, ey)?
bool World::shapeAt(const Entity& e, double ex, double ey, long long px, long long py) const {
    Shape sh = shapeOf(e);
    if (!sh.mask) return false;
    const Mask& m = *sh.mask;
    Pixel mx = px - (pixel(ex) - sh.sprite->originX), my = py - (pixel(ey) - sh.sprite->originY);
    return mx >= 0 && my >= 0 && mx < m.w && my < m.h &&
           m.at(static_cast<int>(mx), static_cast<int>(my));
}

bool World::contains(const Entity& e, double x, double y) const {
    return near(x, y) && shapeAt(e, e.x, e.y, pixel(x), pixel(y));
}

World::Placed World::placeAgain(const Entity& e, double x, double y) const {
    Entity::PlacedCache& c = e.placed_;
    const SpriteId s = e.shapeSprite();
    Placed p;
    Shape sh = shapeOf(e);
    if (sh.mask && !sh.mask->box.empty())
        p = {sh.mask, pixel(x) - sh.sprite->originX, pixel(y) - sh.sprite->originY};
    c = {true, s, x, y, e.frame, p.mask, p.left, p.top};
    return p;
}

bool World::meetPixels(const Placed& a, const Placed& b) {
    const Mask &ma = *a.mask, &mb = *b.mask;
    const Pixel al = a.left, at = a.top, bl = b.left, bt = b.top;
    // Boxes that do not meet end it here, before any pixel is read.
    Pixel l = std::max(al + ma.box.left, bl + mb.box.left);
    Pixel r = std::min(al + ma.box.right, bl + mb.box.right);
    Pixel t = std::max(at + ma.box.top, bt + mb.box.top);
    Pixel btm = std::min(at + ma.box.bottom, bt + mb.box.bottom);
    if (l > r || t > btm) return false;
    // Inside both boxes, so inside both masks: rows are read straight.
    const auto n = static_cast<std::size_t>(r - l + 1);
    for (Pixel py = t; py <= btm; ++py) {
        const std::uint8_t* ra =
            ma.bits.data() + static_cast<std::size_t>((py - at) * ma.w + (l - al));
        const std::uint8_t* rb =
            mb.bits.data() + static_cast<std::size_t>((py - bt) * mb.w + (l - bl));
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t wa, wb;
            std::memcpy(&wa, ra + i, 8);
            std::memcpy(&wb, rb + i, 8);
            if (wa & wb) return true;
        }
        for (; i < n; ++i)
            if (ra[i] & rb[i]) return true;
    }
    return false;
}

bool World::overlapsAt(const Entity& a, double ax, double ay, const Entity& b) const {
    if (!near(ax, ay)) return false;
    Placed pa = placed(a, ax, ay);
    return pa.mask && meet(pa, placed(b, b.x, b.y));
}

bool World::overlaps(const Entity& a, const Entity& b) const { return overlapsAt(a, a.x, a.y, b); }

Entity* World::wouldTouch(const Entity& e, double x, double y, KindId kind) const {
    if (kind < 0 || !near(x, y)) return nullptr;
    // e's shape stands at (x, y) for every candidate: placed once.
    const Placed pe = placed(e, x, y);
    if (!pe.mask) return nullptr;
    for (std::uint32_t j : candidatesFor(kind)) {
        Entity* o = entities_[j].get();
        if (o != &e && takesPart(*o) && o->is(kind) && meet(pe, placed(*o, o->x, o->y))) return o;
    }
    return nullptr;
}

Entity* World::firstOnSegment(KindId kind, double x1, double y1, double x2, double y2) const {
    if (kind < 0 || !near(x1, y1) || !near(x2, y2)) return nullptr;
    // A segment of no length is one point (a runner standing still asks so).
    if (x1 == x2 && y1 == y2) return firstAt(kind, pixel(x1), pixel(y1));
    return firstAlong(kind, x1, y1, x2, y2);
}

// Every sample of a point reads the same pixel, and a mask's set bits all lie
// inside its box.
Entity* World::firstAt(KindId kind, long long px, long long py) const {
    for (std::uint32_t j : candidatesFor(kind)) {
        Entity* o = entities_[j].get();
        if (!takesPart(*o) || !o->is(kind)) continue;
        const Placed p = placed(*o, o->x, o->y);
        if (!p.mask) continue;
        const Mask& m = *p.mask;
        const Pixel mx = px - p.left, my = py - p.top;
        if (mx >= 0 && my >= 0 && mx < m.w && my < m.h &&
            m.bits[static_cast<std::size_t>(my * m.w + mx)])
            return o;
    }
    return nullptr;
}

// Only the part of the segment over each box is sampled, half a pixel apart or
// closer, so a long segment costs no more than one across the box. A segment
// with an end far out touches nothing, as a point there would.
Entity* World::firstAlong(KindId kind, double x1, double y1, double x2, double y2) const {
    const double dx = x2 - x1, dy = y2 - y1;
    double length = -1;  // taken when a box is first crossed
    for (std::uint32_t j : candidatesFor(kind)) {
        Entity* o = entities_[j].get();
        if (!takesPart(*o) || !o->is(kind)) continue;
        const Placed p = placed(*o, o->x, o->y);
        if (!p.mask) continue;
        const Mask& m = *p.mask;
        const Pixel ol = p.left, ot = p.top;
        double t0 = 0, t1 = 1;
        if (!clip(x1, dx, static_cast<double>(ol + m.box.left), static_cast<double>(ol + m.box.right) + 1, t0, t1) ||
            !clip(y1, dy, static_cast<double>(ot + m.box.top), static_cast<double>(ot + m.box.bottom) + 1, t0, t1))
            continue;
        if (length < 0) length = maths::hypot(dx, dy);
        const double n = std::ceil((t1 - t0) * length * 2);
        const long long steps = n >= 1 ? static_cast<long long>(std::min(n, 1e6)) : 1;
        for (long long i = 0; i <= steps; ++i) {
            double t = t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(steps);
            double px = x1 + dx * t, py = y1 + dy * t;
            if (!near(px, py)) continue;
            Pixel mx = pixel(px) - ol, my = pixel(py) - ot;
            if (mx >= 0 && my >= 0 && mx < m.w && my < m.h &&
                m.bits[static_cast<std::size_t>(my * m.w + mx)])
                return o;
        }
    }
    return nullptr;
}

Entity* World::under(KindId kind, double x, double y) const {
    if (kind < 0 || !near(x, y)) return nullptr;
    return firstAt(kind, pixel(x), pixel(y));
}

double World::boxDistance(const Entity& e, double x, double y) const {
    auto b = box(e);
    if (!b) return 0;
    if (std::isnan(x) || std::isnan(y)) return HUGE_VAL;
    double dx = std::max({b->left - x, 0.0, x - b->right});
    double dy = std::max({b->top - y, 0.0, y - b->bottom});
    return maths::hypot(dx, dy);
}

}  // namespace kav
