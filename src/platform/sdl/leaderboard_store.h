// The local leaderboards' scores, kept in an SQLite database. Every call
// answers at once: a database that cannot be opened, read or written turns
// into "nothing stored", never into an error the game sees.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kav {

struct StoredScore {
    std::string player;
    double score = 0;
};

class LeaderboardStore {
public:
    // The database at `file`, opened or created at the first call that needs
    // it (the game's start does not wait for SQLite); an empty path keeps the
    // scores in memory for this run.
    explicit LeaderboardStore(const std::filesystem::path& file);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // False when the database could not be opened or is not one of ours.
    bool usable() const { return db() != nullptr; }

    // Keeps a score once: posting the same score again adds nothing. False
    // when it was not kept (not a finite number, or the database failed).
    bool post(const std::string& board, const std::string& player, double score);

    // The best `limit` scores of a board, lowest or highest first, earlier
    // posts first among equals; nothing when the database cannot be read.
    std::optional<std::vector<StoredScore>> best(const std::string& board, bool lowestFirst,
                                                 int limit) const;

private:
    sqlite3* db() const;

    std::string name_;  // as SQLite takes it
    mutable bool opened_ = false;
    mutable sqlite3* db_ = nullptr;
};

}  // namespace kav
