/*
 * Keeps scores in one SQLite table through a connection opened on first use. post() and best()
 * both go through db(), which makes a single attempt to open the file and check its table, then
 * hands back the same handle or null on later calls. Each then prepares its own statement, which
 * is finalised on return, so none is left when the destructor closes the connection.
 */
#include "platform/sdl/leaderboard_store.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>

#include "platform/portable/utf8_path.h"

namespace kav {

namespace {

// One prepared statement, finalised however the call ends.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) st_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }
    void text(int i, const std::string& s) {
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " board TEXT NOT NULL, player TEXT NOT NULL, score REAL NOT NULL,"
    " posted INTEGER NOT NULL, UNIQUE (board, player, score))";

}  // namespace

LeaderboardStore::LeaderboardStore(const std::filesystem::path& file)
    : name_(file.empty() ? std::string(":memory:") : pathToUtf8(file)) {}  // SQLite takes UTF-8

sqlite3* LeaderboardStore::db() const {
    if (opened_) return db_;
    // Set before the attempt, so a failure is remembered too: later calls return the null db_
    // instead of trying the file again.
    opened_ = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A locked database is skipped rather than waited for; commits in the
    // write-ahead log need no flush to disk, so a post never stalls a frame.
    sqlite3_busy_timeout(db, 0);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
    // A file that is not a database of ours is left as it is, unused.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT board, player, score, posted FROM scores LIMIT 0", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        // IF NOT EXISTS accepts any table already called scores; the SELECT reads no rows but
        // fails to compile if a column is absent.
        sqlite3_close(db);
        return nullptr;
    }
    db_ = db;
    return db_;
}

LeaderboardStore::~LeaderboardStore() { sqlite3_close(db_); }

bool LeaderboardStore::post(const std::string& board, const std::string& player, double score) {
    // SQLite binds NaN as NULL, which OR IGNORE would drop while still reporting success, so it is
    // refused here.
    if (!std::isfinite(score) || !db()) return false;
    Statement st(db_,
                 "INSERT OR IGNORE INTO scores (board, player, score, posted) VALUES (?, ?, ?, ?)");
    if (!st) return false;
    st.text(1, board);
    st.text(2, player);
    sqlite3_bind_double(st.get(), 3, score);
    sqlite3_bind_int64(st.get(), 4, static_cast<sqlite3_int64>(std::time(nullptr)));
    // A duplicate skipped by OR IGNORE also ends in SQLITE_DONE, so posting a score already stored
    // returns true.
    return sqlite3_step(st.get()) == SQLITE_DONE;
}

std::optional<std::vector<StoredScore>> LeaderboardStore::best(const std::string& board,
                                                               bool lowestFirst, int limit) const {
    if (!db()) return std::nullopt;
    // posted counts whole seconds, so rowid settles the order of equal scores posted within the
    // same second.
    Statement st(db_, lowestFirst ? "SELECT player, score FROM scores WHERE board = ?"
                                    " ORDER BY score ASC, posted ASC, rowid ASC LIMIT ?"
                                  : "SELECT player, score FROM scores WHERE board = ?"
                                    " ORDER BY score DESC, posted ASC, rowid ASC LIMIT ?");
    if (!st) return std::nullopt;
    st.text(1, board);
    sqlite3_bind_int(st.get(), 2, limit);
    std::vector<StoredScore> out;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(st.get(), 0);
        out.push_back({p ? reinterpret_cast<const char*>(p) : "", sqlite3_column_double(st.get(), 1)});
    }
    // An error partway discards the rows read so far; a board without scores ends in SQLITE_DONE
    // and gives an empty list.
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
}

}  // namespace kav
