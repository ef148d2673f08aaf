// The game checks every kind named in code when it is built, so a misspelt
// name stops it at start-up instead of in the middle of a race.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/game_root.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// Builds the real game with one addition, and returns what the build threw.
std::string buildError(const std::function<void(GameParts&)>& add) {
    TempDir dir;
    try {
        Automation a(optionsFor(dir.path()), [&](Host& host) {
            return std::make_unique<Game>(host, dir.path(), defaultBuildSettings(),
                                          [&](Game& g, GameParts parts) {
                                              composeGame(g, parts);
                                              add(parts);
                                          });
        });
        a.step(130);  // into the menus: nothing is left to fail later
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(Composition, AMisspeltNameFailsWhenTheGameIsBuilt) {
    const struct {
        const char* what;
        std::function<void(GameParts&)> add;
        const char* named;  // what the error must name
    } cases[] = {
        {"a ref taken at registration",
         [](GameParts& p) { p.kinds.ref("obj_FinsihLine"); }, "obj_FinsihLine"},
        {"a kind's touch list",
         [](GameParts& p) {
             addKind<Entity>(p.kinds, "obj_Probe", {"", "", 0, {"obj_StratLine"}});
         },
         "obj_StratLine"},
        {"a kind's sprite",
         [](GameParts& p) { addKind<Entity>(p.kinds, "obj_Probe", {"", "spr_Nowhere", 0, {}}); },
         "spr_Nowhere"},
        {"a scene's layout",
         [](GameParts& p) { p.scenes.push_back({"rm_Extra", {{"obj_MenuBttn", 0, 0}}, nullptr, false}); },
         "obj_MenuBttn"},
        {"a family laid out as if it were a kind",
         [](GameParts& p) { p.scenes.push_back({"rm_Extra", {{"obj_FootParent", 0, 0}}, nullptr, false}); },
         "obj_FootParent"},
    };
    for (const auto& c : cases) {
        std::string error = buildError(c.add);
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": '" << error << "'";
    }
    EXPECT_EQ(buildError([](GameParts&) {}), "");
}

TEST(Composition, ARefTakenLaterFailsAtOnceOrFindsItsKind) {
    TempDir dir;
    Harness h(dir.path());
    Kinds& kinds = h.world().kinds();
    EXPECT_EQ(KindId(kinds.ref("obj_StartLine")), h.game().kind("obj_StartLine"));
    EXPECT_THROW(kinds.ref("obj_StartLin"), std::logic_error);
}

}  // namespace
}  // namespace kav::test
