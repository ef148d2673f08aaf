// The entity runtime on its own: a fake host, a handful of hand-drawn shapes and
// probe kinds that write every handler they receive into one shared log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/sprites.h"
#include "platform/host.h"
#include "platform/no_services.h"
#include "platform/runtime/entity.h"
#include "platform/runtime/kinds.h"
#include "platform/runtime/random.h"
#include "platform/runtime/world.h"

namespace kav {
namespace {

using Log = std::vector<std::string>;

// Every answer is a constant, so a world run twice on this host sees the same clock, frame length
// and entropy, and a failing test fails the same way each time. The class is its own silent sound
// device: the private base lets sound() hand out *this, while a test holding a FakeHost cannot
// call play or stop on it directly.
class FakeHost : public Host, private SoundOut {
public:
    std::uint64_t millis() override { return 1000; }
    std::uint64_t lastFrameUs() override { return 16667; }
    bool suspended() override { return false; }
    std::uint64_t entropy() override { return 7; }
    DisplaySize display() override { return {}; }
    SoundOut& sound() override { return *this; }
    Services& services() override { return services_; }

private:
    void play(const std::string&) override {}
    void stop(const std::string&) override {}
    NoServices services_;
};

// Logs "<tag>.<stage>" for every handler, then lets the test act through `hook`.
class Probe : public Entity {
public:
    using Hook = std::function<void(Probe&, const std::string& stage)>;
    // The parameter hides the member of the same name, so the inner `hook` is the argument and the
    // outer one the member. The log is only borrowed and has to outlive the probe.
    Probe(Log* log, Hook hook) : hook(std::move(hook)), log_(log) {}

    std::string tag;  // the kind name until a test names it
    Hook hook;
    // Falls back to the kind name because make() can set the tag only after the entity has been
    // created; a "create" entry therefore carries the kind name, as in "toucher.create".
    std::string name() const { return tag.empty() ? kindName() : tag; }

    void create() override { note("create"); }
    void earlyUpdate() override { note("early"); }
    void timer(int n) override { note("timer" + std::to_string(n)); }
    void tapped(double px, double py) override { note("tapped" + at(px, py)); }
    void held(double px, double py) override { note("held" + at(px, py)); }
    void tapAnywhere(double px, double py) override { note("tapAnywhere" + at(px, py)); }
    void update() override { note("update"); }
    // The cast is unchecked. It holds because each kind that Rig registers builds a Probe; a kind
    // of another class listed in a probe's touches would break it.
    void touching(Entity& o) override { note("touching:" + static_cast<Probe&>(o).name()); }
    void sceneStart() override { note("sceneStart"); }
    void sceneEnd() override { note("sceneEnd"); }
    // Game kinds only read while drawing; the probe logs, and lets a test act,
    // in this stage as in every other.
    void draw(Canvas& c) const override {
        // Dropping const is allowed here because the world creates its entities as non-const
        // objects. The hook runs before Entity::draw, so whatever it changes happens before this
        // entity's own sprite is drawn.
        const_cast<Probe*>(this)->note("draw");
        Entity::draw(c);
    }

private:
    // A stream is used instead of std::to_string because it prints 102 as "102" and not
    // "102.000000", and 1e308 as "1e+308". The expected logs are spelled in that form, with at
    // most six significant digits.
    static std::string at(double px, double py) {
        std::ostringstream s;
        s << '@' << px << ',' << py;
        return s.str();
    }
    // The entry is written before the hook runs, so anything the hook sets off, such as the
    // "create" of a new entity, stands after it in the log. The test for an empty hook is needed
    // because calling an empty std::function throws.
    void note(const std::string& stage) {
        log_->push_back(name() + "." + stage);
        if (hook) hook(*this, stage);
    }
    Log* log_;
};

// Each rectangle is left, top, right, bottom with the last two exclusive: {0, 7, 10, 10} fills
// rows 7 to 9 across columns 0 to 9. Rectangles may overlap, as at the corner of the L. Pixels
// left unfilled are the holes that the precise shape tests rely on.
Image filled(int w, int h, const std::vector<std::array<double, 4>>& rects) {
    Image img(w, h);
    for (const auto& r : rects) img.fillRect(r[0], r[1], r[2], r[3], colors::white);
    return img;
}

// One world with its shapes, kinds and three scenes, entered at the first.
struct Rig {
    // The order matters: sprites and kinds are filled in before resolve, scenes name kinds in
    // their layouts, cameras are set on scenes that already exist, and the world starts last.
    Rig() {
        // 10 x 10 square, origin in the middle: box 95..104 around (100, 100).
        sprites.add("sq", {filled(10, 10, {{0, 0, 10, 10}})}, 5, 5);
        // An L: columns 0..2 full height, rows 7..9 full width; origin top-left.
        sprites.add("ell", {filled(10, 10, {{0, 0, 3, 10}, {0, 7, 10, 10}})}, 0, 0);
        // 20 x 20 frame, 3 px border, hole 3..16; origin in the middle.
        sprites.add("frame",
                    {filled(20, 20, {{0, 0, 20, 3}, {0, 17, 20, 20}, {0, 0, 3, 20}, {17, 0, 20, 20}})},
                    10, 10);
        // A one-pixel-wide bar 40 high, origin at its middle-left.
        sprites.add("bar", {filled(1, 40, {{0, 0, 1, 40}})}, 0, 20);

        // Family, sprite and touches are passed as names, not ids, which lets "toucher" list
        // itself before it has an id. An empty family or sprite name means the kind has none.
        auto kind = [&](const std::string& name, std::string family, std::string sprite,
                        std::vector<std::string> touches = {}, Probe::Hook hook = {}) {
            KindTraits traits;
            traits.family = std::move(family);
            traits.sprite = std::move(sprite);
            traits.touches = std::move(touches);
            return addKind<Probe>(kinds, name, std::move(traits), &log, std::move(hook));
        };
        // These two share the family "fam" but not a shape, so a query for the family has to find
        // both while a query for either kind finds only its own.
        probe = kind("probe", "fam", "sq");
        other = kind("other", "fam", "ell");
        frameKind = kind("frame", "", "frame");
        bar = kind("bar", "", "bar");
        // Listing its own kind makes contact mutual: when two touchers overlap, each gets a
        // touching call naming the other.
        toucher = kind("toucher", "", "sq", {"toucher"});
        ghost = kind("ghost", "", "");
        // Arms a timer and starts moving as soon as it exists.
        chick = kind("chick", "", "sq", {"toucher"}, [](Probe& self, const std::string& stage) {
            // This runs inside world.create, before make() has returned or set the tag, so the
            // timer and the speed are in place before any later stage can visit the chick.
            if (stage != "create") return;
            self.setTimer(0, 1);
            self.speed = 1;
        });
        // The family was never registered by itself; it has an id because kinds named it in their
        // traits. It can be queried but not created.
        fam = kinds.id("fam");
        kinds.resolve(sprites);

        // The layout and the creation function are kept apart because the world runs them one
        // after the other on entering the scene, and the scene tests check that order.
        auto scene = [&](std::string name, std::vector<LayoutItem> layout, std::function<void()> creation) {
            SceneDef def;
            def.name = std::move(name);
            def.layout = std::move(layout);
            def.creation = std::move(creation);
            world.addScene(std::move(def));
        };
        // Added first, so this is the scene a test begins in. It holds no entities, which lets
        // tests count and compare without allowing for leftovers.
        scene("empty", {}, [this] { log.push_back("creation:empty"); });
        // Two entities come from the layout and a third from the creation code, so an entry into
        // this scene always ends with three, in the order probe, other, bar.
        scene("laid", {{"probe", 100, 100}, {"other", 300, 300}}, [this] {
            log.push_back("creation:laid");
            world.create(bar, 500, 500);
        });
        scene("last", {}, [this] { log.push_back("creation:last"); });
        for (int i = 0; i < world.sceneCount(); ++i) {
            SceneCameras& c = world.sceneCameras(i);
            c.enabled = true;  // nothing is drawn without a visible camera
            c.main.visible = true;
            c.main.source = {0, 0, 800, 1280};
            c.main.port = {0, 0, 800, 1280};
        }
        // Index 1 is "laid". Its view differs from the one given to the other scenes, so a test
        // can tell that a camera came from this scene's own settings.
        world.sceneCameras(1).main.source = {10, 20, 400, 640};
        world.start();
        // Entering the first scene has already logged "creation:empty"; dropping it lets each test
        // compare the log from its own first action on.
        log.clear();
    }
    // The scene functions capture `this` and the world is built from references to sibling
    // members, so a copy would still act on the original rig.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // The returned reference points at an entity the world owns. It dies with the entity: at the
    // sweep after a destroy, or when its scene is left or restarted. The cast holds because Rig's
    // kinds all build probes.
    Probe& make(KindId k, double x, double y, std::string tag = "") {
        auto& p = static_cast<Probe&>(world.create(k, x, y));
        p.tag = std::move(tag);
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    // The stages `tag` received, in order.
    Log of(const std::string& tag) const {
        // The dot is part of the prefix, so the tag "P" matches "P.update" but not "Probe.update".
        // The tag and the dot are then cut off: "A.timer1" gives "timer1".
        Log out;
        for (const std::string& s : log)
            if (s.rfind(tag + ".", 0) == 0) out.push_back(s.substr(tag.size() + 1));
        return out;
    }
    // A touch point as the backend leaves it for one frame.
    void touch(int i, double x, double y, bool down, bool pressed) {
        // Overwrites the whole point. A test that runs further frames and wants the press to count
        // once calls releasePresses() in between.
        world.touches[static_cast<std::size_t>(i)] = {down, pressed, x, y};
    }
    // Only the press is cleared. A point that is down stays down, so on the next frame it can
    // still cause held but no longer tapped or tapAnywhere.
    void releasePresses() {
        for (TouchPoint& t : world.touches) t.pressed = false;
    }

    // The declaration order carries weight. The world comes after the host, the sprites, the kinds
    // and the log, so they exist when it is built, and it is destroyed before them, while its
    // probes' log pointers are still valid.
    FakeHost host;
    SpriteStore sprites;
    Kinds kinds;
    Log log;
    World world{host, kinds, sprites};
    KindId probe, other, frameKind, bar, toucher, ghost, chick, fam;
};

// Inheriting Rig lets a test body use its members unqualified. Tests that loop over cases use
// plain TEST and build a Rig per case instead, so no entity, timer or frame count carries over.
class WorldTest : public ::testing::Test, public Rig {};

// ---------------------------------------------------------------- the frame

// A and B meet only after A's 10 px move, so their touching proves motion ran
// between update and touching. Each has timers 1 and 4 due and a press on it.
struct Meeting {
    // A's box is 95..104 and B's 111..120, so they start apart. After the 10 px move A covers
    // 105..114 and shares columns 111 to 114 with B. The members are declared a, then b, which
    // makes A the first in creation order.
    explicit Meeting(Rig& r) : a(r.make(r.toucher, 100, 100, "A")), b(r.make(r.toucher, 116, 100, "B")) {
        a.speed = 10;
        // Timer 4 is armed before timer 1 on purpose: the expected "timer1", "timer4" then shows
        // that timers due together fire by number and not by the order they were set.
        for (Probe* p : {&a, &b}) p->setTimer(4, 1), p->setTimer(1, 1);
        r.touch(0, 102, 100, true, true);  // on A only
        r.touch(1, 118, 100, true, true);  // on B only
        // Drops the two "toucher.create" entries, so the log begins with the frame.
        r.log.clear();
    }
    Probe& a;
    Probe& b;
};

// The log also shows how the stages nest. Timers and input are worked through one entity at a
// time: A gets its tap, its hold and both presses through tapAnywhere before B gets anything.
// Early updates, updates, touching and drawing each go once over the entities.
TEST_F(WorldTest, StagesRunInOrderAndEachStageInCreationOrder) {
    Meeting m(*this);
    world.frame();
    EXPECT_EQ(log, (Log{"A.early", "B.early",
                        "A.timer1", "A.timer4", "B.timer1", "B.timer4",
                        "A.tapped@102,100", "A.held@102,100",
                        "A.tapAnywhere@102,100", "A.tapAnywhere@118,100",
                        "B.tapped@118,100", "B.held@118,100",
                        "B.tapAnywhere@102,100", "B.tapAnywhere@118,100",
                        "A.update", "B.update",
                        "A.touching:B", "B.touching:A",
                        "A.draw", "B.draw"}));
}

// A frame whose draw list nobody looks at runs every stage but the drawing and
// leaves the last drawn list as it stood.
TEST_F(WorldTest, AFrameWithoutDrawingRunsEveryOtherStageAndKeepsTheLastList) {
    Meeting m(*this);
    world.frame();
    ASSERT_EQ(world.drawList().size(), 2u);
    // The first value of a draw entry is the sprite's x. A was drawn after its move, so this is
    // 110.
    const double drawnAt = world.drawList()[0].v[0];
    log.clear();
    m.a.setTimer(1, 1);
    // Without this the old press at 118 would reach A again through tapAnywhere. That point stays
    // down, but A now covers 105..114, so it does not count as held by it.
    releasePresses();
    touch(0, 112, 100, true, true);  // on A, moved on by 10 px
    world.frame(FrameDraw::Skipped);
    EXPECT_EQ(of("A"), (Log{"early", "timer1", "tapped@112,100", "held@112,100",
                            "tapAnywhere@112,100", "update", "touching:B"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.draw"), 0);
    // Motion went on without drawing: A stands at 120 while the list still shows it at 110. The
    // next drawn frame moves it once more and shows 130, never having shown 120.
    EXPECT_EQ(m.a.x, 120);
    ASSERT_EQ(world.drawList().size(), 2u);
    EXPECT_EQ(drawnAt, 110);
    EXPECT_EQ(world.drawList()[0].v[0], drawnAt);
    world.frame();
    EXPECT_EQ(world.drawList()[0].v[0], 130);
}

TEST(WorldDestroy, DestroyedEntityGetsNothingMoreAndLeavesQueriesAtOnce) {
    // This is what A gets in an undisturbed meeting, up to its update. The shorter lists in the
    // cases are cut from the same sequence at the moment of the strike.
    const Log upToUpdate = {"early", "timer1", "timer4", "tapped@102,100", "held@102,100",
                            "tapAnywhere@102,100", "tapAnywhere@118,100", "update"};
    Log upToTouching = upToUpdate;
    upToTouching.push_back("touching:B");
    const struct {
        char killer, victim;
        const char* stage;  // the killer's stage in which it strikes
        Log victimGets;
    } cases[] = {
        {'A', 'A', "early", {"early"}},
        {'A', 'A', "timer1", {"early", "timer1"}},  // timer4, also due, never fires
        {'A', 'A', "tapped@102,100", {"early", "timer1", "timer4", "tapped@102,100"}},
        {'A', 'A', "update", upToUpdate},
        {'A', 'A', "touching:B", upToTouching},
        {'A', 'B', "early", {}},  // B had not had its early update yet
        {'B', 'A', "update", upToUpdate},
    };
    // Each row needs its own rig because the strike removes an entity for good.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.killer) + " kills " + c.victim + " in " + c.stage);
        Rig r;
        Meeting m(r);
        Probe& killer = c.killer == 'A' ? m.a : m.b;
        Probe& victim = c.victim == 'A' ? m.a : m.b;
        Probe& survivor = c.victim == 'A' ? m.b : m.a;
        // The position is taken before the frame, since the hook asks under() about the place
        // where the victim stood at the start.
        const double vx = victim.x, vy = victim.y;
        // The sweep frees the victim: everything read after the frame is copied now.
        const std::string victimTag = victim.tag, survivorTag = survivor.tag;
        // The starting values are all wrong answers: the checks below want 1, 1, null and the
        // survivor. If the hook never ran, the test would fail instead of passing by default.
        int countAfter = -1;
        std::size_t allAfter = 0;
        Entity* underAfter = &victim;
        Entity* firstAfter = &victim;
        // The stage is copied into the hook as a string; the rest is captured by reference to
        // locals that outlive the frame. The queries run straight after destroy(), in the same
        // handler, so they show that the victim leaves them at once and not only at the sweep. In
        // the rows where A strikes itself, the hook goes on running inside a destroyed but not yet
        // freed entity.
        killer.hook = [&, stage = std::string(c.stage)](Probe&, const std::string& s) {
            if (s != stage) return;
            victim.destroy();
            countAfter = r.world.count(r.toucher);
            allAfter = r.world.all(r.toucher).size();
            underAfter = r.world.under(r.toucher, vx, vy);
            firstAfter = r.world.first(r.toucher);
        };
        r.world.frame();
        EXPECT_EQ(r.of(victimTag), c.victimGets);
        EXPECT_EQ(countAfter, 1);
        EXPECT_EQ(allAfter, 1u);
        EXPECT_EQ(underAfter, nullptr);
        EXPECT_EQ(firstAfter, &survivor);
        // The survivor must not hear of the victim either, although the two would have overlapped
        // after the move.
        Log seen = r.of(survivorTag);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "touching:" + victimTag), 0);
        ASSERT_EQ(r.world.drawList().size(), 1u);  // only the survivor's sprite
        EXPECT_EQ(r.world.drawList()[0].v[0], survivor.x);
    }
}

TEST(WorldNewborn, FirstVisitedByTheNextStage) {
    // Motion lies between update and touching. A chick made in update or before is carried 1 px to
    // 101; one made while touching or drawing stays at 100. A chick made in the timer stage has
    // armed timer 0 for one frame but does not get it in this frame, while one made in the early
    // stage does.
    const struct {
        const char* stage;  // P's stage that creates the chick
        Log chickGets;      // after its own "create"
        bool moved;
    } cases[] = {
        {"early", {"timer0", "tapped@100,100", "held@100,100", "tapAnywhere@100,100", "update",
                   "touching:P", "touching:Q", "draw"}, true},
        {"timer0", {"tapped@100,100", "held@100,100", "tapAnywhere@100,100", "update",
                    "touching:P", "touching:Q", "draw"}, true},
        {"tapped@100,100", {"update", "touching:P", "touching:Q", "draw"}, true},
        {"update", {"touching:P", "touching:Q", "draw"}, true},
        {"touching:Q", {"draw"}, false},
        {"draw", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Rig r;
        // The chick appears on P, under the press, overlapping P and Q; it
        // arms timer 0 for one frame and moves 1 px a frame from its creation.
        Probe& p = r.make(r.toucher, 100, 100, "P");
        // Q covers 100..109 and a chick that has moved covers 96..105, so it overlaps both P and
        // Q. P and Q also overlap each other, which gives P the "touching:Q" stage that one of the
        // rows needs.
        r.make(r.toucher, 105, 100, "Q");
        // Gives P a "timer0" stage in this frame; without it the row of that name would never
        // create its chick.
        p.setTimer(0, 1);
        r.touch(0, 100, 100, true, true);
        Probe* born = nullptr;
        // The `!born` guard keeps it to one chick, even if the stage were to come round again.
        p.hook = [&, stage = std::string(c.stage)](Probe&, const std::string& s) {
            if (s == stage && !born) born = &r.make(r.chick, 100, 100, "chick");
        };
        r.world.frame();
        ASSERT_NE(born, nullptr);
        // The chick's "create" is logged before make() sets its tag. It is found here only because
        // the tag is the same as the kind name.
        Log expected = {"create"};
        expected.insert(expected.end(), c.chickGets.begin(), c.chickGets.end());
        EXPECT_EQ(r.of("chick"), expected);
        EXPECT_EQ(born->x, c.moved ? 101 : 100);
    }
}

// The stages leave out only the every-frame handlers a kind does not have:
// one declared in a base between the kind's class and Entity still runs, as
// does every handler of a kind registered without its class.
TEST(WorldHandlers, EveryHandlerAKindHasRunsWhereverItIsDeclared) {
    // Declares both handlers itself. Inheriting adds none of its own, so it shows whether a
    // handler is looked for in the bases as well; UpdateOnly and Silent lack one and both of them.
    struct Noting : Entity {
        explicit Noting(Log* l) : log(l) {}
        void earlyUpdate() override { log->push_back(kindName() + ".early"); }
        void update() override { log->push_back(kindName() + ".update"); }
        Log* log;
    };
    struct Inheriting : Noting {
        using Noting::Noting;
    };
    struct UpdateOnly : Entity {
        explicit UpdateOnly(Log* l) : log(l) {}
        void update() override { log->push_back(kindName() + ".update"); }
        Log* log;
    };
    struct Silent : Entity {};
    // Checks what is worked out from the class alone; the frame run below then checks that the
    // stages act on it.
    EXPECT_TRUE(handlersOf<Inheriting>().earlyUpdate && handlersOf<Inheriting>().update);
    EXPECT_FALSE(handlersOf<UpdateOnly>().earlyUpdate);
    EXPECT_FALSE(handlersOf<Silent>().earlyUpdate || handlersOf<Silent>().update);

    Log log;
    FakeHost host;
    SpriteStore sprites;
    Kinds kinds;
    addKind<Noting>(kinds, "noting", {}, &log);
    addKind<Inheriting>(kinds, "inheriting", {}, &log);
    addKind<UpdateOnly>(kinds, "updateOnly", {}, &log);
    addKind<Silent>(kinds, "silent", {});
    // The factory returns a plain Entity pointer, so the class behind it cannot be read from the
    // type. Such a kind must be treated as having both handlers, or its updates would silently be
    // lost.
    kinds.add("unknown", [&log] { return std::unique_ptr<Entity>(new Noting(&log)); });
    kinds.resolve(sprites);
    World world(host, kinds, sprites);
    // The layout order sets the creation order, and with it the order within each stage of the
    // expected log. Silent comes first and must leave no entry. The scene has no creation
    // function, which is allowed.
    world.addScene({"s", {{"silent", 0, 0}, {"noting", 0, 0}, {"inheriting", 0, 0},
                          {"updateOnly", 0, 0}, {"unknown", 0, 0}}, {}});
    world.start();
    world.frame();
    EXPECT_EQ(log, (Log{"noting.early", "inheriting.early", "unknown.early", "noting.update",
                        "inheriting.update", "updateOnly.update", "unknown.update"}));
}

// ---------------------------------------------------------------- timers

TEST(WorldTimers, FireExactlyTheirFramesLater) {
    // A fractional time is rounded up to whole frames: 2.2 fires on frame 3 and 0.5 on frame 1.
    // Zero and negative times never fire.
    const struct {
        double set;
        std::vector<std::uint64_t> firesOn;
    } cases[] = {
        {1, {1}}, {3, {3}}, {2.2, {3}}, {0.5, {1}}, {0, {}}, {-2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Rig r;
        Probe& p = r.make(r.probe, 100, 100);
        std::vector<std::uint64_t> fired;
        p.hook = [&](Probe&, const std::string& s) {
            if (s == "timer3") fired.push_back(r.world.frameCount());
        };
        p.setTimer(3, c.set);
        // Six frames are twice the longest wait, so a timer that fired a second time would show up
        // in the list.
        r.frames(6);
        EXPECT_EQ(fired, c.firesOn);
    }
}

TEST_F(WorldTest, TimerLeftCountsDownToZero) {
    Probe& p = make(probe, 100, 100);
    // The count is read before the first frame and after each one. It drops by one per frame, and
    // the handler runs in the same frame that brings it to 0.
    p.setTimer(6, 3);
    std::vector<int> left = {p.timerLeft(6)};
    for (int i = 0; i < 3; ++i) world.frame(), left.push_back(p.timerLeft(6));
    EXPECT_EQ(left, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "probe.timer6"), 1);
}

TEST_F(WorldTest, HandlerReArmsItsOwnTimer) {
    Probe& p = make(probe, 100, 100);
    std::vector<std::uint64_t> fired;
    // Arming for 2 inside the handler on frame 2 gives frame 4, then 6. The new count is not also
    // reduced in the frame that set it, or the gaps would shrink to one frame.
    p.hook = [&](Probe& self, const std::string& s) {
        if (s != "timer0") return;
        fired.push_back(world.frameCount());
        self.setTimer(0, 2);
    };
    p.setTimer(0, 2);
    frames(7);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{2, 4, 6}));
}

TEST_F(WorldTest, SettingZeroCancelsARunningTimer) {
    Probe& p = make(probe, 100, 100);
    p.setTimer(0, 3);
    // One frame leaves the timer at 2, so it is cancelled while running. Setting 0 must stop it
    // without counting as reaching zero, which would fire the handler.
    world.frame();
    p.setTimer(0, 0);
    EXPECT_EQ(p.timerLeft(0), 0);
    frames(5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "probe.timer0"), 0);
}

// A timer armed for one frame from a timer handler fires on the next frame,
// whichever entity armed it and wherever the two stand in creation order.
TEST(WorldTimers, ArmedFromATimerHandlerFiresNextFrame) {
    // The middle row is the delicate one. X's handler arms Y for one frame before Y has had its
    // turn; if Y's count were reduced after that in the same pass, its timer would fire on frame 1
    // instead of 2.
    const struct {
        const char* name;
        int armer, target;  // 0 made first, 1 made second
        int targetTimer;
    } cases[] = {
        {"its own other timer", 0, 0, 1},
        {"an earlier entity arms a later one", 0, 1, 0},
        {"a later entity arms an earlier one", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        Probe* e[2] = {&r.make(r.probe, 100, 100, "X"), &r.make(r.probe, 300, 100, "Y")};
        Probe& armer = *e[c.armer];
        Probe& target = *e[c.target];
        const std::string targetStage = "timer" + std::to_string(c.targetTimer);
        std::vector<std::uint64_t> fired;
        auto hook = [&](Probe& self, const std::string& s) {
            if (&self == &armer && s == "timer0") target.setTimer(c.targetTimer, 1);
            if (&self == &target && s == targetStage) fired.push_back(r.world.frameCount());
        };
        // Both entities get the same hook, and it tells them apart by address. In the first row
        // armer and target are one entity, which is why the target timer there is 1: the armer's
        // own timer 0 must not be counted.
        e[0]->hook = e[1]->hook = hook;
        armer.setTimer(0, 1);
        r.frames(3);
        EXPECT_EQ(fired, (std::vector<std::uint64_t>{2}));
    }
}

// ---------------------------------------------------------------- motion

TEST(Angles, DirectionIsKeptIn0To360) {
    // The values are exact in binary, so they are compared without a tolerance. The tiny negative
    // angle is the trap: adding 360 to -1e-20 rounds to exactly 360, which is outside the range,
    // so it has to come out as 0.
    const struct {
        double set, is;
    } cases[] = {
        {-45, 315}, {360, 0}, {730, 10}, {-360, 0}, {359.5, 359.5}, {-720.25, 359.75}, {-1e-20, 0},
    };
    for (const auto& c : cases) {
        Entity e;
        e.setDirection(c.set);
        EXPECT_EQ(e.direction(), c.is) << c.set;
    }
}

TEST(WorldMotion, FollowsSpeedDirectionFrictionAndGravity) {
    const double s2 = std::sqrt(2.0);
    // Friction and gravity act before the move. With friction 0.4 a speed of 1 becomes 0.6, 0.2
    // and then 0, and the distance is 0.6 + 0.2 = 0.8. With gravity 0.5 from rest the two moves
    // are 0.5 and 1, so 1.5 in all at a final speed of 1. The level throw becomes 2 across and 1
    // down: speed √5, direction about 333.4.
    const struct {
        const char* name;
        double speed, direction, friction, gravity;
        int frames;
        double dx, dy, speedAfter, directionAfter;
    } cases[] = {
        {"right", 2, 0, 0, 0, 1, 2, 0, 2, 0},
        {"up, y grows down", 2, 90, 0, 0, 1, 0, -2, 2, 90},
        {"left", 2, 180, 0, 0, 1, -2, 0, 2, 180},
        {"down", 2, 270, 0, 0, 1, 0, 2, 2, 270},
        {"up-right", 2, 45, 0, 0, 1, s2, -s2, 2, 45},
        {"friction stops at exactly 0", 1, 0, 0.4, 0, 5, 0.8, 0, 0, 0},
        {"friction on a backward speed", -1, 0, 0.4, 0, 5, -0.8, 0, 0, 0},
        {"gravity from rest falls", 0, 0, 0, 0.5, 2, 0, 1.5, 1, 270},
        {"gravity bends a level throw", 2, 0, 0, 1, 1, 2, 1, std::sqrt(5.0),
         360 - std::atan2(1.0, 2.0) * 180 / std::numbers::pi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        Probe& p = r.make(r.probe, 100, 100);
        p.speed = c.speed;
        p.setDirection(c.direction);
        p.friction = c.friction;
        p.gravity = c.gravity;
        // The previous position is checked on every frame, not just the last, so it has to follow
        // the entity even while friction or gravity changes the speed.
        for (int i = 0; i < c.frames; ++i) {
            const double x0 = p.x, y0 = p.y;
            r.world.frame();
            EXPECT_EQ(p.xprevious, x0);
            EXPECT_EQ(p.yprevious, y0);
        }
        // Zero is checked exactly: no drift off an axis, no speed below 0.
        auto expectNear = [](double got, double want) {
            // Other values get a small tolerance for the rounding in the square roots and angles.
            if (want == 0)
                EXPECT_EQ(got, 0);
            else
                EXPECT_NEAR(got, want, 1e-9);
        };
        expectNear(p.x - 100, c.dx);
        expectNear(p.y - 100, c.dy);
        expectNear(p.speed, c.speedAfter);
        expectNear(p.direction(), c.directionAfter);
    }
}

TEST_F(WorldTest, PreviousPositionIsTakenBeforeTheFirstStage) {
    Probe& p = make(probe, 100, 100);
    double seenInUpdate = 0;
    // The jump in the early stage makes the two possible answers differ: 100 if the previous
    // position was recorded before that stage, 150 if after it.
    p.hook = [&](Probe& self, const std::string& s) {
        if (s == "early") self.x += 50;
        if (s == "update") seenInUpdate = self.xprevious;
    };
    world.frame();
    EXPECT_EQ(seenInUpdate, 100);
    EXPECT_EQ(p.x, 150);
}

TEST_F(WorldTest, PuttingBackAtPreviousPositionUndoesTheFramesMotion) {
    Probe& a = make(toucher, 100, 100, "A");
    make(toucher, 116, 100, "B");  // reached only by A's 10 px move
    a.speed = 10;
    // Undoing the move leaves the speed alone, so A goes to 110 and is put back to 100 in each of
    // the three frames. That is why three touches are expected.
    a.hook = [](Probe& self, const std::string& s) {
        if (s == "touching:B") self.x = self.xprevious, self.y = self.yprevious;
    };
    frames(3);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 100);
    EXPECT_EQ(a.speed, 10);
    Log seen = of("A");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "touching:B"), 3);
}

// A move longer than the kind's stride is looked at after every stride: the
// one-pixel bar, 100 px into a 300 px move, is touched, not jumped; the
// handler's "back to the previous position" takes back only the last stride.
TEST(WorldMotion, LongMovesGoInStridesWithTheTouchingHandlersAfterEach) {
    Rig r;
    KindTraits traits;
    traits.sprite = "sq";
    traits.touches = {"bar"};
    // The longest distance the strider may cover before the touching check is made again.
    traits.stride = 4;
    const KindId strider = addKind<Probe>(r.kinds, "strider", traits, &r.log, Probe::Hook{});
    // The kind was added after Rig had resolved its own, so the sprite and the touched kind it
    // names have to be looked up by a second call.
    r.kinds.resolve(r.sprites);
    Probe& bar = r.make(r.bar, 200, 100, "bar");
    Probe& a = r.make(strider, 100, 100, "A");
    a.speed = 300;
    std::vector<double> touchedFrom;
    // Stopping in the handler also has to end the strides that are left. If they went on, A would
    // run into the bar again and more than one touch would be recorded.
    a.hook = [&](Probe& self, const std::string& s) {
        if (s != "touching:bar") return;
        touchedFrom.push_back(self.xprevious);
        self.x = self.xprevious;
        self.speed = 0;
    };
    r.world.frame();
    // A single touch also means that the regular touching stage, which still follows, finds A
    // clear of the bar after it was put back.
    ASSERT_EQ(touchedFrom.size(), 1u);
    EXPECT_EQ(a.x, touchedFrom[0]);
    EXPECT_LT(a.x, 200 - 5);  // clear of the bar, within a stride of it
    // The square reaches 4 px to the right of its x, so it meets the bar's column 200 once x is
    // 196. The position before that stride was below 196 and at most 4 px back; the two bounds
    // check this.
    EXPECT_GE(a.x, 200 - 5 - 4);
    EXPECT_EQ(a.speed, 0);

    // With nothing in the way the whole move is made, and the last stride is
    // the touching stage's to look at; a move of any length is cut at 256
    // strides.
    bar.destroy();
    a.x = 100;
    a.speed = 300;
    r.world.frame();
    EXPECT_DOUBLE_EQ(a.x, 400);
    a.x = 100;
    // 256 strides of 4 px make 1024, so A ends at 1124. Only the distance made in the frame is
    // cut; the speed keeps its value.
    a.speed = 1e15;
    r.world.frame();
    EXPECT_DOUBLE_EQ(a.x, 100 + 256 * 4);
    EXPECT_EQ(a.speed, 1e15);
}

TEST_F(WorldTest, SequenceAppliesOneMovePerFrameThenStops) {
    // The moves are relative and add up: from (100, 100) to (101, 100), (101, 102) and (98, 101).
    // The two extra frames show that the sequence neither repeats nor goes on with its last move.
    const MoveSequence seq{{{1, 0}, {0, 2}, {-3, -1}}};
    Probe& p = make(probe, 100, 100);
    std::vector<std::pair<double, double>> inUpdate;
    p.hook = [&](Probe& self, const std::string& s) {
        if (s == "update") inUpdate.emplace_back(self.x, self.y);
    };
    p.playSequence(seq);
    frames(5);
    // The move lands before the update handler runs.
    EXPECT_EQ(inUpdate, (std::vector<std::pair<double, double>>{
                            {101, 100}, {101, 102}, {98, 101}, {98, 101}, {98, 101}}));
}

// Run apart so that a crash shows as this test's failure, not the suite's end.
TEST_F(WorldTest, EmptySequenceMovesNothing) {
    // The body runs in a child process, so its exit code is the result: 0 if the probe stayed
    // where it was, 1 if it moved. A crash ends only the child and shows up as a wrong exit
    // status.
    EXPECT_EXIT(
        {
            const MoveSequence none;
            Probe& p = make(probe, 100, 100);
            p.playSequence(none);
            frames(2);
            std::exit(p.x == 100 && p.y == 100 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- scenes

TEST(WorldScenes, ChangeWaitsForTheEndOfTheFrame) {
    // "laid" follows "empty" in the scene list, so both calls lead to the same place and can share
    // one expected log.
    const struct {
        const char* name;
        std::function<void(World&)> go;
    } cases[] = {
        {"gotoNext", [](World& w) { w.gotoNext(); }},
        {"gotoScene", [](World& w) { w.gotoScene("laid"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        Probe& p = r.make(r.probe, 700, 700, "P");
        r.log.clear();
        std::string drawnIn;
        // The change is asked for in update and the scene name read in draw, later in the same
        // frame. It must still be "empty" there, so that a frame is finished in the scene it began
        // in.
        p.hook = [&](Probe& self, const std::string& s) {
            if (s == "update") c.go(self.world());
            if (s == "draw") drawnIn = self.world().sceneName();
        };
        r.world.frame();
        EXPECT_EQ(drawnIn, "empty");
        EXPECT_EQ(r.world.sceneName(), "laid");
        // The layout, then the creation code, then every sceneStart.
        EXPECT_EQ(r.log, (Log{"P.early", "P.update", "P.draw", "P.sceneEnd", "probe.create",
                            "other.create", "creation:laid", "bar.create", "probe.sceneStart",
                            "other.sceneStart", "bar.sceneStart"}));
        // P is not carried over: the three are the probe, the other and the bar of the new scene.
        EXPECT_EQ(r.world.entities().size(), 3u);
    }
}

TEST_F(WorldTest, GotoNextOnTheLastSceneStays) {
    world.gotoScene("last");
    world.frame();
    // Asking for the next scene on the last one does nothing at all. The single "creation:last"
    // shows that the scene is not entered again either.
    world.gotoNext();
    world.frame();
    EXPECT_EQ(world.sceneName(), "last");
    EXPECT_EQ(std::count(log.begin(), log.end(), "creation:last"), 1);
    // An unknown name gives -1 when looked up but throws when it is the target of a change.
    EXPECT_EQ(world.sceneIndex("nowhere"), -1);
    EXPECT_THROW(world.gotoScene("nowhere"), std::logic_error);
}

TEST_F(WorldTest, RestartEndsDiscardsAndRebuildsTheScene) {
    world.gotoScene("laid");
    world.frame();
    // Made after the scene's own three entities, so it is the last to get sceneEnd.
    make(probe, 600, 600, "extra");
    std::uint64_t maxId = 0;
    // Remembers the highest id in use, so that the check below can show that rebuilt entities get
    // fresh ids: an id kept from before the restart cannot come to mean a new entity.
    for (const auto& e : world.entities()) maxId = std::max(maxId, e->id());
    world.restartScene();
    // The restart has only been asked for at this point, so clearing the log now loses nothing of
    // it.
    log.clear();
    world.frame();
    // Cuts off the ordinary stages of the frame, which run in full before the scene ends.
    Log fromEnd(std::find(log.begin(), log.end(), "probe.sceneEnd"), log.end());
    EXPECT_EQ(fromEnd, (Log{"probe.sceneEnd", "other.sceneEnd", "bar.sceneEnd", "extra.sceneEnd",
                            "probe.create", "other.create", "creation:laid", "bar.create",
                            "probe.sceneStart", "other.sceneStart", "bar.sceneStart"}));
    ASSERT_EQ(world.entities().size(), 3u);  // the runtime-made "extra" is gone
    for (const auto& e : world.entities()) EXPECT_GT(e->id(), maxId);
    EXPECT_EQ(world.sceneName(), "laid");
}

TEST_F(WorldTest, EachEntryStartsFromTheScenesConfiguredCameras) {
    world.gotoScene("laid");
    world.frame();
    EXPECT_EQ(world.cameras().main.source.left, 10);
    EXPECT_EQ(world.cameras().main.source.top, 20);
    // The live cameras are the world's own copy. This change lasts until the scene is entered
    // again and must not reach the settings stored for the scene, which the last line checks.
    world.cameras().main.source.left = 999;
    world.frame();
    EXPECT_EQ(world.drawList().cameras[0].source.left, 999);  // the live one is what draws
    world.restartScene();
    world.frame();
    EXPECT_EQ(world.cameras().main.source.left, 10);
    EXPECT_EQ(world.sceneCameras(1).main.source.left, 10);
}

// ---------------------------------------------------------------- activity

TEST_F(WorldTest, FrozenEntityKeepsEverythingAndResumesWhereItStopped) {
    Probe& p = make(probe, 100, 100);
    // Each value is set so that even one frame would change something: the position, the speed,
    // the direction, the animation frame and the timer.
    p.speed = 3;
    p.setDirection(90);
    p.friction = 0.5;
    p.gravity = 0.25;
    p.frameSpeed = 1;
    p.setTimer(2, 5);
    frames(2);
    const double x = p.x, y = p.y, speed = p.speed, dir = p.direction(), fr = p.frame;
    ASSERT_EQ(p.timerLeft(2), 3);

    world.deactivate(probe);
    log.clear();
    touch(0, p.x, p.y, true, true);  // a press right on it changes nothing
    // Ten frames are well beyond the 3 left on the timer, so one that kept running would fire here
    // and show in the log.
    frames(10);
    touch(0, 0, 0, false, false);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(world.drawList().size(), 0u);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.speed, speed);
    EXPECT_EQ(p.direction(), dir);
    EXPECT_EQ(p.frame, fr);
    EXPECT_EQ(p.timerLeft(2), 3);
    EXPECT_FALSE(p.active());
    // Sleeping entities are left out of first, count, under and the segment test; all() is the one
    // query here that still lists them.
    EXPECT_EQ(world.first(probe), nullptr);
    EXPECT_EQ(world.count(fam), 0);
    EXPECT_EQ(world.under(probe, p.x, p.y), nullptr);
    EXPECT_EQ(world.firstOnSegment(probe, 0, p.y, 800, p.y), nullptr);
    EXPECT_EQ(world.all(probe).size(), 1u);  // still there, only asleep

    world.activate(probe);
    std::vector<std::uint64_t> fired;
    // The world's frame count went on during the sleep, so the firing is measured from the waking.
    // It comes 3 frames later, exactly what was left when the probe was frozen.
    const std::uint64_t base = world.frameCount();
    p.hook = [&](Probe&, const std::string& s) {
        if (s == "timer2") fired.push_back(world.frameCount() - base);
    };
    frames(4);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(world.first(probe), &p);
}

// ---------------------------------------------------------------- kinds

TEST_F(WorldTest, FamilyMembership) {
    // Membership runs one way: a probe is a "fam", but the family is not a probe. A kind also
    // counts as itself.
    const struct {
        KindId k, target;
        bool is;
    } cases[] = {
        {probe, fam, true}, {other, fam, true}, {frameKind, fam, false},
        {fam, probe, false}, {probe, probe, true}, {probe, other, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kinds.isA(c.k, c.target), c.is) << kinds.name(c.k) << " / " << kinds.name(c.target);
    EXPECT_TRUE(make(other, 0, 0).is(fam));
    EXPECT_FALSE(kinds.creatable(fam));
    // A family has no class behind it, so there is nothing to build; the world refuses with an
    // exception.
    EXPECT_THROW(world.create(fam, 0, 0), std::logic_error);
}

TEST_F(WorldTest, DestroyAllOfAFamilyTakesEveryMemberKind) {
    Probe& p = make(probe, 100, 100);
    make(other, 200, 200);
    make(probe, 300, 300);
    Probe& f = make(frameKind, 400, 400);
    EXPECT_EQ(world.first(fam), &p);
    EXPECT_EQ(world.count(fam), 3);
    // The members leave every count at once, but the entity list shrinks only with the sweep of
    // the next frame. After that just the frame is left.
    world.destroyAll(fam);
    EXPECT_EQ(world.count(fam), 0);
    EXPECT_EQ(world.count(probe), 0);
    EXPECT_EQ(world.count(other), 0);
    EXPECT_EQ(world.first(frameKind), &f);
    world.frame();
    EXPECT_EQ(world.entities().size(), 1u);
}

// ---------------------------------------------------------------- shapes

TEST_F(WorldTest, BoxComesFromTheMaskAndTheOrigin) {
    // A box holds the first and last pixel covered, both inclusive: x 100 less the origin 5 is 95,
    // and 9 more is 104. The 100.6 is first taken down to pixel 100.
    const Box sq = *world.box(make(probe, 100.6, 100.2));  // a fraction stays in its pixel
    EXPECT_EQ((std::array{sq.left, sq.top, sq.right, sq.bottom}), (std::array{95.0, 95.0, 104.0, 104.0}));
    const Box l = *world.box(make(other, 200, 200));
    EXPECT_EQ((std::array{l.left, l.top, l.right, l.bottom}), (std::array{200.0, 200.0, 209.0, 209.0}));
    Probe& masked = make(probe, 50, 50);
    masked.mask = sprites.find("bar");  // the shape follows the mask, not the picture
    const Box m = *world.box(masked);
    EXPECT_EQ((std::array{m.left, m.top, m.right, m.bottom}), (std::array{50.0, 30.0, 50.0, 69.0}));
    // Without a shape there is no box. Callers have to check for that before reading it, unless
    // they know that the kind has a sprite.
    EXPECT_FALSE(world.box(make(ghost, 0, 0)).has_value());
}

TEST_F(WorldTest, ContainsIsPrecise) {
    Probe& sq = make(probe, 100, 100);
    Probe& ell = make(other, 200, 200);
    // A point is taken down to its pixel before the test: 104.9 is pixel 104 and inside, 105 is
    // outside, and 94.99 is pixel 94 and outside. For the L, (207, 201) is column 7, row 1, which
    // is empty, while (207, 208) is row 8, in the foot.
    const struct {
        Probe* e;
        double x, y;
        bool in;
    } cases[] = {
        {&sq, 95, 95, true},        {&sq, 104.9, 104.9, true}, {&sq, 105, 100, false},
        {&sq, 94.99, 100, false},   {&ell, 201, 201, true},    {&ell, 207, 201, false},
        {&ell, 207, 208, true},     {&ell, 210, 208, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.contains(*c.e, c.x, c.y), c.in) << c.e->kindName() << " " << c.x << "," << c.y;
    // In the L's box but off its pixels: neither found nor tapped.
    EXPECT_EQ(world.under(other, 207, 201), nullptr);
    touch(0, 207, 201, true, true);
    world.frame();
    Log seen = of("other");
    // Only "tapped" is counted, because the press still reaches the entity through tapAnywhere.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& s) { return s.rfind("tapped", 0) == 0; }),
              0);
}

TEST(WorldShapes, OverlapsIsPrecise) {
    // At x 109 the square covers 104..113 and shares column 104 with the other's 95..104; at 110
    // it begins at 105 and is clear. In the frame's hole it covers 295..304, inside 293..306; at x
    // 297 it begins on border column 292. Beside the L it covers columns 205 to 209 of the L's
    // box, which are filled only in rows 207 to 209.
    const struct {
        const char* name;
        const char* kind;  // what the 10 x 10 square is held against
        double kx, ky;
        double x, y;       // where the square stands
        bool boxesMeet, touches;
    } cases[] = {
        {"boxes share one column", "probe", 100, 100, 109, 100, true, true},
        {"boxes a pixel apart", "probe", 100, 100, 110, 100, false, false},
        // Frame border 290..292 and 307..309, hole 293..306.
        {"square in the frame's hole", "frame", 300, 300, 300, 300, true, false},
        {"square on the frame's border", "frame", 300, 300, 297, 300, true, true},
        {"square in the L's empty corner", "other", 200, 200, 210, 200, true, false},
        {"square on the L's foot", "other", 200, 200, 210, 210, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        Probe& held = r.make(r.kinds.id(c.kind), c.kx, c.ky);
        Probe& sq = r.make(r.probe, c.x, c.y);
        const Box a = *r.world.box(sq), b = *r.world.box(held);
        // Both edges of a box are inclusive, hence <= throughout. This checks the row's own setup
        // first: a case about holes proves something only if the boxes do meet.
        ASSERT_EQ(a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom,
                  c.boxesMeet);
        EXPECT_EQ(r.world.overlaps(sq, held), c.touches);
        EXPECT_EQ(r.world.overlaps(held, sq), c.touches);
        // The same question for a square elsewhere that might step there.
        sq.destroy();
        Probe& away = r.make(r.probe, 700, 700);
        EXPECT_EQ(r.world.wouldTouch(away, c.x, c.y, held.kind()), c.touches ? &held : nullptr);
    }
}

TEST_F(WorldTest, WouldTouchIgnoresItselfAndTheAbsent) {
    Probe& p = make(probe, 100, 100);
    // The probe stands on the very place asked about; without the rule that it ignores itself, it
    // would always find itself there.
    EXPECT_EQ(world.wouldTouch(p, 100, 100, probe), nullptr);
    Probe& q = make(probe, 300, 100);
    EXPECT_EQ(world.wouldTouch(p, 300, 100, probe), &q);
    world.deactivate(probe);
    EXPECT_EQ(world.wouldTouch(p, 300, 100, probe), nullptr);
    world.activate(probe);
    q.destroy();
    EXPECT_EQ(world.wouldTouch(p, 300, 100, probe), nullptr);
}

TEST_F(WorldTest, FirstOnSegment) {
    Probe& far = make(bar, 400, 100);   // made first, further along the segment
    make(bar, 300, 100);
    Probe& frame = make(frameKind, 300, 300);
    // The bars cover rows 80 to 119, so a line at y 79 passes just above them. The frame covers
    // 290..309: the segment from 295 to 305 stays in the hole, while the one from 280 crosses the
    // border on its way in. The last row has no length and is tested as a single point.
    const struct {
        const char* name;
        KindId k;
        double x1, y1, x2, y2;
        Entity* hit;
    } cases[] = {
        // 800 px long across 1-px bars: coarse sampling would step over them.
        {"creation order, not nearness", bar, 0, 100, 800, 101, &far},
        {"reversed segment, same answer", bar, 800, 101, 0, 100, &far},
        {"passes above the bars", bar, 0, 79, 800, 79, nullptr},
        {"inside the frame's hole only", frameKind, 295, 300, 305, 300, nullptr},
        {"into the frame's border", frameKind, 280, 300, 305, 300, &frame},
        {"a point on the border", frameKind, 291, 291, 291, 291, &frame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world.firstOnSegment(c.k, c.x1, c.y1, c.x2, c.y2), c.hit) << c.name;
}

TEST_F(WorldTest, UnderFindsTheFirstInCreationOrder) {
    // The boxes are 95..104 and 99..108. Column 103 lies in both and goes to the one made first;
    // column 108 is only in the second.
    Probe& a = make(probe, 100, 100);
    Probe& b = make(probe, 104, 100);
    EXPECT_EQ(world.under(probe, 103, 100), &a);
    EXPECT_EQ(world.under(probe, 108, 100), &b);
    EXPECT_EQ(world.under(probe, 120, 100), nullptr);
    EXPECT_EQ(world.under(fam, 103, 100), &a);
    EXPECT_EQ(world.under(other, 103, 100), nullptr);
}

TEST_F(WorldTest, BoxDistance) {
    Probe& p = make(probe, 100, 100);  // box 95..104 both ways
    // The distance runs to the nearest pixel of the box and is 0 inside it. From (107, 108) that
    // is 3 across and 4 down, so 5.
    const struct {
        double x, y, d;
    } cases[] = {
        {100, 100, 0}, {95, 104, 0}, {107, 100, 3}, {100, 90, 5},
        {90, 100, 5},  {107, 108, 5}, {91, 91, std::hypot(4.0, 4.0)},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(world.boxDistance(p, c.x, c.y), c.d) << c.x << "," << c.y;
}

// Any double may arrive as a touch or a query; none is undefined behaviour, and
// points far off the canvas or not numbers at all touch nothing.
TEST_F(WorldTest, ShapeQueriesTakeAnyCoordinates) {
    Probe& sq = make(probe, 100, 100);
    Probe& far = make(bar, 400, 100);
    Probe& frame = make(frameKind, 300, 300);
    const double inf = HUGE_VAL, nan = std::nan("");
    // Some points lie just outside the range of a 32-bit or 64-bit integer, where converting a
    // double to the integer type is undefined in C++. Values near 1e308 overflow to infinity when
    // doubled, and comparisons with NaN are false except for "not equal", so each needs an answer
    // that does not depend on luck.
    const struct {
        double x, y;
    } points[] = {
        {1e10, 100}, {100, 1e10}, {-1e10, -1e10}, {1e300, 5},   {5, -1e300},
        {1e308, 1e308}, {-1e308, -1e308}, {inf, 100}, {100, -inf}, {nan, 100}, {100, nan},
        {2147483648.0, 100}, {100, -2147483649.0}, {9.3e18, 9.3e18},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_FALSE(world.contains(sq, p.x, p.y));
        EXPECT_EQ(world.under(fam, p.x, p.y), nullptr);
        EXPECT_EQ(world.wouldTouch(far, p.x, p.y, probe), nullptr);
        EXPECT_EQ(world.firstOnSegment(probe, p.x, p.y, p.x, p.y), nullptr);
        // Holds for NaN as well: the query has to return a large number there, because a NaN
        // result would fail this comparison.
        EXPECT_GT(world.boxDistance(sq, p.x, p.y), 1e9);
    }
    // An entity that far out touches nothing either, and its box stays finite.
    Probe& lost = make(probe, 1e300, -1e300);
    const Box b = *world.box(lost);
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top));
    EXPECT_FALSE(world.contains(lost, 1e300, -1e300));
    // Even held against itself, an entity this far out touches nothing.
    EXPECT_FALSE(world.overlaps(lost, lost));
    EXPECT_EQ(world.wouldTouch(sq, 1e300, -1e300, probe), nullptr);

    // A segment with an end far out is no segment on the canvas; a long one
    // with both ends near still finds what it crosses.
    const struct {
        const char* name;
        KindId k;
        double x1, y1, x2, y2;
        Entity* hit;
    } segments[] = {
        {"out to 1e300", bar, 0, 100, 1e300, 100, nullptr},
        {"across the whole range", bar, -1e308, 100, 1e308, 100, nullptr},
        {"to infinity", bar, 0, 100, inf, 100, nullptr},
        {"from nowhere", bar, nan, 100, 800, 100, nullptr},
        {"a billion pixels each way", bar, -1e9, 100, 1e9, 100.5, &far},
        {"corner to corner, near", frameKind, -1e12, -1e12, 1e12, 1e12, &frame},
    };
    for (const auto& c : segments)
        EXPECT_EQ(world.firstOnSegment(c.k, c.x1, c.y1, c.x2, c.y2), c.hit) << c.name;
}

TEST_F(WorldTest, FarTouchesReachOnlyTapAnywhere) {
    make(probe, 100, 100, "P");
    touch(0, 1e308, -1e308, true, true);
    touch(1, std::nan(""), 100, true, true);
    // Down but not pressed, so this point can cause neither tapped nor tapAnywhere. Being far from
    // P it causes no held either and leaves no entry.
    touch(2, 2147483648.0, 100, true, false);
    world.frame();
    Log input;
    for (const std::string& s : of("P"))
        if (s.find('@') != std::string::npos) input.push_back(s);
    EXPECT_EQ(input, (Log{"tapAnywhere@1e+308,-1e+308", "tapAnywhere@nan,100"}));
}

// ---------------------------------------------------------------- touch input

TEST_F(WorldTest, TouchPointsReachTheShapesTheyLieOn) {
    make(probe, 100, 100, "P");
    make(probe, 300, 100, "Q");
    auto input = [&](const std::string& tag) {
        Log out;
        for (const std::string& s : of(tag))
            if (s.find('@') != std::string::npos) out.push_back(s);
        return out;
    };
    // A press counts as held in the same frame, so P gets both tapped and held from this point. Q
    // gets held from its point, which is not a new press. Both presses reach both probes through
    // tapAnywhere, even the one that lies on nothing.
    touch(0, 101, 99, true, true);    // pressed on P
    touch(1, 300, 100, true, false);  // held on Q from an earlier frame
    touch(2, 600, 600, true, true);   // pressed on nothing
    world.frame();
    EXPECT_EQ(input("P"), (Log{"tapped@101,99", "held@101,99", "tapAnywhere@101,99",
                               "tapAnywhere@600,600"}));
    EXPECT_EQ(input("Q"), (Log{"held@300,100", "tapAnywhere@101,99", "tapAnywhere@600,600"}));

    releasePresses();
    log.clear();
    // With the presses gone, the two points still lying on a probe cause held alone, and the third
    // causes nothing.
    world.frame();
    EXPECT_EQ(input("P"), (Log{"held@101,99"}));
    EXPECT_EQ(input("Q"), (Log{"held@300,100"}));
}

// ---------------------------------------------------------------- random

TEST(RandomTest, SameSeedSameReals) {
    Random a(42), b(42), c(43);
    std::vector<double> ra, rb, rc;
    // The three generators are drawn from in turn, so equal lists from the first two also show
    // that they share no state.
    for (int i = 0; i < 100; ++i) ra.push_back(a.real(1)), rb.push_back(b.real(1)), rc.push_back(c.real(1));
    EXPECT_EQ(ra, rb);
    EXPECT_NE(ra, rc);
    a.seed_with(42);  // reseeding replays from the start
    EXPECT_EQ(a.real(1), ra[0]);
}

TEST(RandomTest, RealStaysInItsRangeAndSpreadsOverIt) {
    Random r(7);
    for (double n : {1.0, 0.001, 360.0, 1e9}) {
        // Each bound starts at the opposite end of the range, so the first draw replaces both.
        double lo = n, hi = 0;
        for (int i = 0; i < 10000; ++i) {
            double v = r.real(n);
            ASSERT_GE(v, 0) << n;
            // The upper end is excluded for each scale tried; scaling a value close to 1 must not
            // round up to n itself.
            ASSERT_LT(v, n) << n;
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        // With 10000 even draws, the chance of none falling in the lowest hundredth is 0.99 to the
        // power 10000, about 2e-44. The seed is fixed, so the outcome is the same on every run.
        EXPECT_LT(lo, n * 0.01) << n;
        EXPECT_GT(hi, n * 0.99) << n;
    }
}

}  // namespace
}  // namespace kav
