/*
 * Keeps leaderboard entries and player reports in one SQLite file, reached through a single
 * connection. Open makes the connection, creates the tables and hands the connection to the
 * BoardStore, which closes it when destroyed. Each later call takes the mutex, prepares a
 * Statement, binds its values and steps it. The lock is declared first, so the statement is
 * finalised before the mutex is released. Failures are logged where they occur and reach the
 * caller as false, nullopt or nullptr.
 */
#include "devserver/board_store.h"

#include <sqlite3.h>

#include "platform/core/log.h"

namespace velloran::devserver {
namespace {

// Runs at every opening; IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach a file made earlier. The upserts below name these primary keys as their conflict
// targets.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS entries (
  board TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  text TEXT NOT NULL,
  added_at INTEGER NOT NULL,
  seq INTEGER NOT NULL,  -- order of writes, for ties within a second
  PRIMARY KEY (board, name));
CREATE TABLE IF NOT EXISTS players (
  app TEXT NOT NULL,
  player TEXT NOT NULL,
  seen_at INTEGER NOT NULL,
  PRIMARY KEY (app, player));
)";

// One prepared statement; finalised when it goes out of scope.
class Statement {
 public:
  // After a failed prepare the statement stays null: Bind does nothing and Step returns
  // SQLITE_ERROR, so callers need to check only Step.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      platform::Log::Error("devserver: cannot prepare statement: ", sqlite3_errmsg(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Indexes count from 1, matching ?1, ?2 in the SQL. SQLITE_TRANSIENT makes SQLite copy the text,
  // so the view need only last for this call.
  Statement& Bind(int index, std::string_view text) {
    if (stmt_) {
      // An empty view may have no data pointer, which SQLite would bind as NULL.
      sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(),
                        static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }

  /// SQLITE_ROW, SQLITE_DONE or an error code (logged).
  int Step() {
    if (!stmt_) return SQLITE_ERROR;
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      platform::Log::Error("devserver: storage error: ", sqlite3_errmsg(db_));
    }
    return rc;
  }

  // Columns count from 0, unlike Bind's indexes, and hold values only after Step has returned
  // SQLITE_ROW.
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // Copied because SQLite's pointer does not outlive the next step. The byte count keeps
    // embedded zero bytes.
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::unique_ptr<BoardStore> BoardStore::Open(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    platform::Log::Error("devserver: cannot open '", path,
                         "': ", db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually hands out a handle even when opening fails, and it must still be closed;
    // closing null is harmless.
    sqlite3_close(db);
    return nullptr;
  }
  // Another process (a second server, the sqlite3 shell) may hold the file for a moment.
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  // SQLite reads the file lazily, so one that is not a database is usually noticed here rather
  // than at the open above.
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    platform::Log::Error("devserver: '", path,
                         "' is not a usable store: ", message ? message : "unknown error");
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<BoardStore>(new BoardStore(db));
}

BoardStore::~BoardStore() {
  sqlite3_close(db_);
}

bool BoardStore::Add(std::string_view board, std::string_view name, int32_t score, int32_t seconds,
                     std::string_view text, int64_t now) {
  std::lock_guard lock(mutex_);
  // The new seq is one above the highest on any board. With 50 stored, another 50 changes nothing
  // and keeps its place among ties, while 51 replaces the whole row and takes a new seq.
  Statement insert(db_, R"(
    INSERT INTO entries (board, name, score, seconds, text, added_at, seq)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, (SELECT IFNULL(MAX(seq), 0) + 1 FROM entries))
    ON CONFLICT (board, name) DO UPDATE SET
      score = excluded.score, seconds = excluded.seconds, text = excluded.text,
      added_at = excluded.added_at, seq = excluded.seq
    WHERE excluded.score > entries.score)");
  insert.Bind(1, board).Bind(2, name).Bind(3, int64_t{score}).Bind(4, int64_t{seconds});
  insert.Bind(5, text).Bind(6, now);
  // SQLITE_DONE comes back whether or not the row changed, so true does not mean that the score
  // was taken.
  return insert.Step() == SQLITE_DONE;
}

std::optional<std::vector<BoardStore::Entry>> BoardStore::Ranked(std::string_view board) {
  std::lock_guard lock(mutex_);
  Statement select(db_, R"(
    SELECT name, score, seconds, text, added_at FROM entries
    WHERE board = ?1 ORDER BY score DESC, seq ASC)");
  select.Bind(1, board);
  std::vector<Entry> entries;
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    entries.push_back({select.Text(0), static_cast<int32_t>(select.Int(1)),
                       static_cast<int32_t>(select.Int(2)), select.Text(3), select.Int(4)});
  }
  // An error midway discards the rows read so far, so a partial board is not mistaken for a
  // complete one.
  if (rc != SQLITE_DONE) return std::nullopt;
  return entries;
}

bool BoardStore::SeePlayer(std::string_view app, std::string_view player, int64_t now) {
  std::lock_guard lock(mutex_);
  // One row per player and app: repeated reports only move seen_at, so a player is counted once.
  Statement upsert(db_, R"(
    INSERT INTO players (app, player, seen_at) VALUES (?1, ?2, ?3)
    ON CONFLICT (app, player) DO UPDATE SET seen_at = excluded.seen_at)");
  upsert.Bind(1, app).Bind(2, player).Bind(3, now);
  return upsert.Step() == SQLITE_DONE;
}

std::optional<int64_t> BoardStore::CountPlayersSince(std::string_view app, int64_t since) {
  std::lock_guard lock(mutex_);
  // Deleting first lets the count below do without a time condition. With since = 1000, a report
  // at 999 is dropped and one at 1000 stays. The loss is permanent, so a later call with an
  // earlier `since` cannot count those players again.
  Statement forget(db_, "DELETE FROM players WHERE app = ?1 AND seen_at < ?2");
  forget.Bind(1, app).Bind(2, since);
  if (forget.Step() != SQLITE_DONE) return std::nullopt;
  Statement count(db_, "SELECT COUNT(*) FROM players WHERE app = ?1");
  count.Bind(1, app);
  // COUNT(*) yields a row even when no player is left, so anything else is an error.
  if (count.Step() != SQLITE_ROW) return std::nullopt;
  return count.Int(0);
}

}  // namespace velloran::devserver
