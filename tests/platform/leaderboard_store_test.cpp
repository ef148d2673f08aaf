// The local leaderboards' database: kept across runs, ordered per board, and
// harmless when the file cannot serve.
#include "platform/sdl/leaderboard_store.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace kav::test {
namespace {

// An unreadable board comes back as an empty list, but the EXPECT has failed the test by then, so
// comparing with an empty list can't pass by mistake.
std::vector<double> scores(const LeaderboardStore& store, const std::string& board,
                           bool lowestFirst, int limit = 10) {
    std::vector<double> out;
    auto best = store.best(board, lowestFirst, limit);
    EXPECT_TRUE(best.has_value());
    if (best)
        for (const StoredScore& s : *best) out.push_back(s.score);
    return out;
}

TEST(LeaderboardStore, KeepsScoresAcrossRuns) {
    TempDir dir;
    const auto file = dir.path() / "leaderboards.sqlite";
    {
        // The inner block ends this store's life before the file is opened again, so the scores
        // below have to come from the disk.
        LeaderboardStore store(file);
        ASSERT_TRUE(store.usable());
        EXPECT_TRUE(store.post("kavindor.100m", "ana", 10250));
        EXPECT_TRUE(store.post("kavindor.discus", "ana", 4567));
    }
    LeaderboardStore again(file);
    ASSERT_TRUE(again.usable());
    auto best = again.best("kavindor.100m", true, 10);
    ASSERT_TRUE(best);
    ASSERT_EQ(best->size(), 1u);
    EXPECT_EQ((*best)[0].player, "ana");
    EXPECT_EQ((*best)[0].score, 10250);
    EXPECT_EQ(scores(again, "kavindor.discus", false), std::vector<double>{4567});
}

// The game's start makes the store without waiting for SQLite: the file is
// opened (and made) by the first call that needs it.
TEST(LeaderboardStore, OpensTheFileAtItsFirstUse) {
    TempDir dir;
    const auto file = dir.path() / "leaderboards.sqlite";
    { LeaderboardStore unused(file); }
    // Making and destroying a store without using it leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
    LeaderboardStore store(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(store.post("kavindor.100m", "ana", 10250));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(LeaderboardStore, BestTenPerBoardInTheBoardsOrderEachScoreOnce) {
    LeaderboardStore store({});  // in memory
    ASSERT_TRUE(store.usable());
    // Thirteen posts but twelve different scores, as 3 comes twice. Ten are asked for, so lowest
    // first drops 14 and 15, and highest first drops 1 and 2.
    for (double s : {12.0, 3.0, 15.0, 7.0, 1.0, 9.0, 11.0, 4.0, 8.0, 2.0, 14.0, 5.0, 3.0})
        store.post("b", "ana", s);
    // Lower than all of board b's scores, so it would head the first list if boards were mixed.
    store.post("other", "ana", 0.5);
    EXPECT_EQ(scores(store, "b", true),
              (std::vector<double>{1, 2, 3, 4, 5, 7, 8, 9, 11, 12}));
    EXPECT_EQ(scores(store, "b", false),
              (std::vector<double>{15, 14, 12, 11, 9, 8, 7, 5, 4, 3}));
    // The same score by another player is a score of theirs.
    store.post("b", "ben", 1);
    // Both rows hold the score 1, and ana, who posted it first, stands first.
    auto best = store.best("b", true, 2);
    ASSERT_TRUE(best);
    ASSERT_EQ(best->size(), 2u);
    EXPECT_EQ((*best)[0].player, "ana");
    EXPECT_EQ((*best)[1].player, "ben");
    // A board without scores is an empty list, not a failed read.
    EXPECT_EQ(scores(store, "none", true), std::vector<double>{});
}

TEST(LeaderboardStore, RefusesScoresThatAreNotNumbers) {
    LeaderboardStore store({});
    // Neither NaN nor infinity has a useful place in an order, so post returns false and the board
    // stays empty.
    EXPECT_FALSE(store.post("b", "ana", std::nan("")));
    EXPECT_FALSE(store.post("b", "ana", HUGE_VAL));
    EXPECT_EQ(scores(store, "b", true), std::vector<double>{});
}

TEST(LeaderboardStore, AFileThatCannotServeStoresNothingAndIsLeftAlone) {
    TempDir dir;
    const std::string junk = "not a database, but someone's file\n";
    // Two ways to fail: a file that isn't a database, and a path that treats a plain file as a
    // directory, where nothing can be created.
    dir.write("corrupt.sqlite", junk);
    dir.write("plain-file", "x");
    struct Case {
        const char* what;
        std::filesystem::path file;
    } cases[] = {{"corrupt", dir.path() / "corrupt.sqlite"},
                 {"in a missing directory", dir.path() / "plain-file" / "leaderboards.sqlite"}};
    for (const Case& c : cases) {
        LeaderboardStore store(c.file);
        EXPECT_FALSE(store.usable()) << c.what;
        EXPECT_FALSE(store.post("b", "ana", 1)) << c.what;
        // No value at all, which callers can tell from the empty list of a board without scores.
        EXPECT_FALSE(store.best("b", true, 10).has_value()) << c.what;
    }
    // Read after the store has been used and destroyed: not a byte of the file may have changed.
    EXPECT_EQ(dir.read("corrupt.sqlite"), junk);
}

}  // namespace
}  // namespace kav::test
