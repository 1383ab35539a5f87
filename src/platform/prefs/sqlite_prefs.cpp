/*
 * Keeps preferences as typed rows in an SQLite file and moves to an in-memory store when a write
 * fails. OpenPrefs prepares the directory and calls SqlitePrefs::Open, whose Init checks the file
 * before changing it and then prepares the statements. Setters and deletes queue a replayable
 * change, bind a statement and run it through Commit, either in its own transaction or in that of
 * a batch. After a failed write, session_ is filled from the file plus the queued changes, and
 * later calls go there. The prepared statements are shared between calls, so a use must end with a
 * reset.
 */
#include "platform/prefs/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
constexpr int kApplicationId = 0x564C524E;  // "VLRN" in the file header.
// Init accepts only this exact number. Raising it without adding a migration makes existing files
// be refused, and OpenPrefs then falls back to memory.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;  // Another running copy of the game may hold the write lock.

// The type column; in the order of SqlitePrefs::Value's alternatives.
enum ValueType { kInt = 1, kFloat = 2, kString = 3 };

// The table and both header numbers are set in one transaction, so a file never carries the marks
// without the table. IMMEDIATE takes the write lock at once, and IF NOT EXISTS covers a second
// process that also found the file fresh and created the table first.
std::string CreateSchemaSql() {
  return "BEGIN IMMEDIATE;"
         "CREATE TABLE IF NOT EXISTS prefs ("
         "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
         "PRAGMA application_id = " +
         std::to_string(kApplicationId) +
         ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
}

/// A text column of the current row; empty for NULL.
std::string_view ColumnText(sqlite3_stmt* row, int column) {
  // The text call comes before the byte count, because it may convert the value and the count must
  // describe the converted text. The view points into SQLite's memory and is valid only until the
  // statement steps, resets or is finalised.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  if (!data) return {};
  return {data, static_cast<size_t>(sqlite3_column_bytes(row, column))};
}

/// Runs a statement that yields one row and returns its first column as text.
bool QueryText(const sqlite::Connection& db, const char* sql, std::string& text,
               std::string& error) {
  sqlite::Statement statement(db.get(), sql);
  if (!statement || statement.Step() != SQLITE_ROW) {
    error = db.Error();
    return false;
  }
  // Copied into a string before the statement's destructor frees the column memory.
  text = ColumnText(statement.get(), 0);
  return true;
}

bool QueryInt(const sqlite::Connection& db, const char* sql, int& value, std::string& error) {
  sqlite::Statement statement(db.get(), sql);
  if (!statement || statement.Step() != SQLITE_ROW) {
    error = db.Error();
    return false;
  }
  value = sqlite3_column_int(statement.get(), 0);
  return true;
}

/// The prefs table has exactly the columns this code writes.
bool SchemaMatches(sqlite3* db) {
  sqlite::Statement statement(
      db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid");
  if (!statement) return false;
  struct Column {
    const char* name;
    const char* type;
    int pk;
  };
  // In table order; pk is the column's 1-based place in the primary key, 0 for a column outside
  // it.
  static constexpr Column kExpected[] = {
      {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", "", 0}};
  for (const auto& expected : kExpected) {
    if (statement.Step() != SQLITE_ROW) return false;
    if (ColumnText(statement.get(), 0) != expected.name ||
        ColumnText(statement.get(), 1) != expected.type ||
        sqlite3_column_int(statement.get(), 2) != expected.pk) {
      return false;
    }
  }
  // One more step must find no row, otherwise the table has an extra column.
  return statement.Step() == SQLITE_DONE;
}

/// Reads the (type, value) columns at `column` and `column + 1` of the current row. Null when the
/// row holds something this code never writes.
std::optional<SqlitePrefs::Value> DecodeValue(sqlite3_stmt* row, int column) {
  // Read before the value itself, since SQLite leaves the reported type undefined once a column
  // has been converted.
  const int storage = sqlite3_column_type(row, column + 1);
  switch (sqlite3_column_int(row, column)) {
    case kInt:
      if (storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, column + 1);
        // SQLite integers have 64 bits: a row of type 1 holding 3000000000 is rejected here
        // instead of being cut to 32 bits.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          return static_cast<int>(v);
        }
      }
      break;
    case kFloat:
      // SQLite stores a NaN as NULL.
      if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
      // The value column is declared without a type, so SQLite does not convert what is bound:
      // 2.0f comes back as a float, not as an integer.
      if (storage == SQLITE_FLOAT)
        return static_cast<float>(sqlite3_column_double(row, column + 1));
      break;
    case kString:
      if (storage == SQLITE_TEXT) return std::string(ColumnText(row, column + 1));
      break;
  }
  return std::nullopt;
}

// The variant holds one alternative, so one of the three setters runs and the type is kept.
void Apply(PrefsStore& store, std::string_view key, const SqlitePrefs::Value& value) {
  if (auto* i = std::get_if<int>(&value)) store.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

/// Creates `dir` and its missing parents, then syncs the directories that gained an entry so the
/// new directory survives a power cut as well as the file in it.
bool CreateDataDir(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  // Climbs to the nearest ancestor that exists. For /home/u/.local/share/velloran with only
  // /home/u present, it stops at /home/u. A relative path with no existing part ends as the empty
  // path, which stands for the current directory.
  std::filesystem::path existing = dir;
  while (!existing.empty() && !std::filesystem::exists(existing, ec)) {
    existing = existing.parent_path();
  }
  if (existing == dir) return true;
  // A false result without an error code means there was nothing left to create, for example
  // because another process was faster; that counts as success.
  if (!std::filesystem::create_directories(dir, ec) && ec) {
    error = "cannot create the directory: " + ec.message();
    return false;
  }
  // In the example above this syncs .local/share, .local and /home/u, the directories that each
  // gained an entry. A failed open or sync is ignored: it weakens durability but does not stop the
  // store from being used.
  for (std::filesystem::path p = dir.parent_path();; p = p.parent_path()) {
    if (int fd = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    if (p == existing || p.empty()) break;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RAII wrappers

namespace sqlite {

Connection::~Connection() {
  // Accepts null. If statements are still alive, SQLite puts off the real close until they are
  // finalised.
  sqlite3_close_v2(db_);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    // Leaves the source null, so its destructor closes nothing and the handle has one owner.
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

std::string Connection::Error() const {
  if (!db_) return "out of memory";
  std::string text = sqlite3_errmsg(db_);
  // For file errors the operating system's reason ("Is a directory", "File too large") is the
  // useful part.
  switch (sqlite3_extended_errcode(db_) & 0xff) {
    // The low byte of an extended code is its primary code: 778, a write error, gives 10, which is
    // SQLITE_IOERR.
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
      if (int err = sqlite3_system_errno(db_); err != 0) {
        text += " (";
        text += std::strerror(err);
        text += ")";
      }
      break;
  }
  return text;
}

Statement::Statement(sqlite3* db, std::string_view sql) {
  // The length is passed along, so the view need not end in a zero byte. PERSISTENT tells SQLite
  // that the statement will be kept and reused.
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

void Statement::Bind(int index, int value) {
  sqlite3_bind_int(stmt_, index, value);
}
void Statement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
}
void Statement::Bind(int index, std::string_view text) {
  // An empty view may have no data pointer, and a null pointer would bind NULL instead of "".
  sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

int Statement::Step() {
  return sqlite3_step(stmt_);
}

int Statement::Run() {
  const int rc = Step();
  // Ends the statement so that it does not stay active and get in the way of a following COMMIT.
  // Bindings are kept; Reset is what drops them.
  sqlite3_reset(stmt_);
  return rc;
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

}  // namespace sqlite

// ---------------------------------------------------------------------------------------------
// SqlitePrefs

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, std::string& error) {
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path));
  // An empty string from Init means success. On failure the half-opened store is destroyed on
  // return, which closes the file.
  error = store->Init();
  if (!error.empty()) return nullptr;
  return store;
}

std::string SqlitePrefs::Init() {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Taken over before rc is checked: SQLite usually returns a handle even when opening fails, and
  // it is needed both for the error text and to be closed.
  db_ = sqlite::Connection(raw);
  if (rc != SQLITE_OK) return db_.Error();
  sqlite3* db = db_.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Up to the end of the schema check nothing is written, so a file that fails it stays as it was.
  std::string error, check;
  if (!QueryText(db_, "PRAGMA quick_check", check, error)) return error;
  // A healthy file yields the single row "ok"; otherwise the first row describes a problem.
  if (check != "ok") return "the file is damaged (" + check + ")";
  int applicationId = 0, version = 0, objects = 0;
  if (!QueryInt(db_, "PRAGMA application_id", applicationId, error) ||
      !QueryInt(db_, "PRAGMA user_version", version, error) ||
      !QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, error)) {
    return error;
  }
  // A newly created file has zero in all three. A database with tables but no application id has
  // objects > 0, so it is not fresh and is refused below instead of gaining a prefs table.
  const bool fresh = applicationId == 0 && version == 0 && objects == 0;
  if (!fresh) {
    if (applicationId != kApplicationId) return "it is an SQLite database of another program";
    if (version != kSchemaVersion) {
      return "it has schema version " + std::to_string(version) + ", this build reads version " +
             std::to_string(kSchemaVersion);
    }
    if (!SchemaMatches(db)) return "its prefs table does not have the expected columns";
  }

  if (sqlite3_db_readonly(db, "main") == 1) {
    // What the file holds is still read; the first write switches to memory (see Write).
    if (fresh) return "the file is read-only";
    Log::Warning("preferences: '", path_, "' is read-only; changes last only for this session");
  } else {
    std::string mode;
    if (!QueryText(db_, "PRAGMA journal_mode = WAL", mode, error)) return error;
    if (mode != "wal") {
      Log::Warning("preferences: '", path_, "' cannot use a write-ahead log; journal mode is ",
                   mode);
    }
    // This setting belongs to the connection, not to the file, so it is set on every open.
    if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return db_.Error();
    }
    if (fresh &&
        sqlite3_exec(db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      // The text is saved first because the ROLLBACK would replace it. Execution stops at the
      // first failing statement, which may leave the transaction open.
      error = db_.Error();
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return "cannot create the preference table: " + error;
    }
  }

  // Prepared only now, because preparing resolves table and column names and a fresh file had no
  // prefs table before.
  begin_ = sqlite::Statement(db, "BEGIN IMMEDIATE");
  commit_ = sqlite::Statement(db, "COMMIT");
  rollback_ = sqlite::Statement(db, "ROLLBACK");
  select_ = sqlite::Statement(db, "SELECT type, value FROM prefs WHERE key = ?1");
  upsert_ =
      sqlite::Statement(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
  delete_ = sqlite::Statement(db, "DELETE FROM prefs WHERE key = ?1");
  deleteAll_ = sqlite::Statement(db, "DELETE FROM prefs");
  for (const auto* statement :
       {&begin_, &commit_, &rollback_, &select_, &upsert_, &delete_, &deleteAll_}) {
    if (!*statement) return db_.Error();
  }
  return {};
}

std::optional<std::string> SqlitePrefs::Commit(sqlite::Statement& statement) {
  int rc = SQLITE_DONE;
  const bool inBatch = batchDepth_ > 0;
  // Outside a batch each call begins its own transaction. In a batch only the first write does, so
  // an empty batch takes no lock, and later writes join the open transaction.
  if (!inBatch || !batchOpen_) rc = begin_.Run();
  if (inBatch && rc == SQLITE_DONE) batchOpen_ = true;
  if (rc == SQLITE_DONE) rc = statement.Run();
  // A batched write stops short of this; EndBatch commits for all of them.
  if (rc == SQLITE_DONE && !inBatch) rc = commit_.Run();
  statement.Reset();
  if (rc == SQLITE_DONE) return std::nullopt;
  std::string error = db_.Error();
  // Some errors make SQLite roll back by itself, and a ROLLBACK without a transaction would fail,
  // hence the autocommit test. The error text is read before it can be overwritten.
  if (!sqlite3_get_autocommit(db_.get())) rollback_.Run();
  batchOpen_ = false;
  return error;
}

void SqlitePrefs::BeginBatch() {
  ++batchDepth_;
}

void SqlitePrefs::EndBatch() {
  // Batches nest: after two BeginBatch calls the first EndBatch goes from 2 to 1 and returns, the
  // second reaches 0 and commits. A call without a matching BeginBatch is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // False when the batch wrote nothing, or when a write in it failed and the changes have already
  // moved to the session store.
  if (batchOpen_) {
    batchOpen_ = false;
    if (commit_.Run() != SQLITE_DONE) {
      const std::string error = db_.Error();
      if (!sqlite3_get_autocommit(db_.get())) rollback_.Run();
      KeepBatchInMemory("cannot save a batch of changes", error);
    }
  }
  batchChanges_.clear();
}

void SqlitePrefs::Committed() {
  // Inside a batch the list must stay, since a later write or the final commit can still undo
  // everything so far.
  if (batchDepth_ == 0) batchChanges_.clear();
}

void SqlitePrefs::KeepBatchInMemory(std::string_view failure, std::string_view error) {
  // Must come first, as it creates session_ and fills it with the rolled-back file. If the file
  // has a = 1 and the batch set a to 2 before failing, the session starts with 1 and the replay
  // makes it 2. The replay keeps the original order, so a set followed by a delete ends deleted.
  KeepInMemory(failure, error);
  for (auto& change : batchChanges_) change(*session_);
  batchChanges_.clear();
}

void SqlitePrefs::KeepInMemory(std::string_view failure, std::string_view error) {
  Log::Error("preferences: ", failure, " in '", path_, "': ", error,
             "; keeping preferences in memory for the rest of this session");
  session_ = MakeMemoryPrefs();
  sqlite::Statement all(db_.get(), "SELECT key, type, value FROM prefs");
  int rc = all ? all.Step() : SQLITE_ERROR;
  for (; rc == SQLITE_ROW; rc = all.Step()) {
    // Rows that cannot be decoded are left out, so they read as absent in the session too.
    if (auto value = DecodeValue(all.get(), 1)) Apply(*session_, ColumnText(all.get(), 0), *value);
  }
  // Rows copied before the read error stay in the session store.
  if (rc != SQLITE_DONE) {
    Log::Error("preferences: cannot read '", path_, "': ", db_.Error(),
               "; some preferences are missing for this session");
  }
}

void SqlitePrefs::Write(std::string_view key, const Value& value) {
  // The change is queued before the write is tried, so a failing write is itself part of the
  // replay. The queued function owns copies of key and value, because it may run after the
  // caller's text is gone.
  if (!session_) {
    // Kept until it is in the file: a failed write moves it to the session store.
    batchChanges_.push_back(
        [k = std::string(key), value](PrefsStore& store) { Apply(store, k, value); });
    upsert_.Bind(1, key);
    // The variant index plus 1 is the stored type: int 0 gives 1, float 1 gives 2, string 2 gives
    // 3.
    upsert_.Bind(2, static_cast<int>(value.index()) + kInt);
    if (auto* i = std::get_if<int>(&value)) upsert_.Bind(3, *i);
    // Widening to double is exact, so the cast back in DecodeValue returns the same float.
    if (auto* f = std::get_if<float>(&value)) upsert_.Bind(3, static_cast<double>(*f));
    if (auto* s = std::get_if<std::string>(&value)) upsert_.Bind(3, std::string_view(*s));
    auto error = Commit(upsert_);
    if (!error) return Committed();
    KeepBatchInMemory("cannot save '" + std::string(key) + "'", *error);
    return;
  }
  Apply(*session_, key, value);
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  if (!session_) {
    batchChanges_.push_back([k = std::string(key)](PrefsStore& store) { store.DeleteKey(k); });
    delete_.Bind(1, key);
    // Deleting a key that does not exist also succeeds; it changes no row.
    auto error = Commit(delete_);
    if (!error) return Committed();
    KeepBatchInMemory("cannot delete '" + std::string(key) + "'", *error);
    return;
  }
  session_->DeleteKey(key);
}

void SqlitePrefs::DeleteAll() {
  if (!session_) {
    batchChanges_.push_back([](PrefsStore& store) { store.DeleteAll(); });
    auto error = Commit(deleteAll_);
    if (!error) return Committed();
    KeepBatchInMemory("cannot delete all preferences", *error);
    return;
  }
  session_->DeleteAll();
}

// A missing key and an undecodable row both leave `value` empty and return true; only a failed
// read returns false.
bool SqlitePrefs::Load(std::string_view key, std::optional<Value>& value) {
  select_.Bind(1, key);
  const int rc = select_.Step();
  if (rc == SQLITE_ROW) {
    // Decoded before the reset below, which invalidates the column memory; strings are copied out.
    value = DecodeValue(select_.get(), 0);
    if (!value) {
      Log::Warning("preference '", key, "' in '", path_,
                   "' holds a value of an unknown kind; it reads as absent");
    }
  } else if (rc != SQLITE_DONE) {
    Log::Error("preferences: cannot read '", key, "' from '", path_, "': ", db_.Error());
  }
  // Without this the read would stay open on the shared connection, and the statement would keep
  // pointing at the caller's key.
  select_.Reset();
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

template <typename T>
T SqlitePrefs::Get(std::string_view key, T fallback) {
  std::optional<Value> value;
  // No warning here: Load has already reported a failed read or a bad value, and a missing key is
  // normal.
  if (!Load(key, value) || !value) return fallback;
  if (auto* v = std::get_if<T>(&*value)) return std::move(*v);
  Log::Warning("preference '", key, "' read with another type than it was written with");
  return fallback;
}

int SqlitePrefs::GetInt(std::string_view key, int defaultValue) {
  // Once session_ exists the file is out of date, because it lacks the write that failed, so reads
  // must not go back to it.
  return session_ ? session_->GetInt(key, defaultValue) : Get<int>(key, defaultValue);
}

float SqlitePrefs::GetFloat(std::string_view key, float defaultValue) {
  return session_ ? session_->GetFloat(key, defaultValue) : Get<float>(key, defaultValue);
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return session_ ? session_->GetString(key, defaultValue)
                  : Get<std::string>(key, std::string(defaultValue));
}

bool SqlitePrefs::HasKey(std::string_view key) {
  if (session_) return session_->HasKey(key);
  select_.Bind(1, key);
  const int rc = select_.Step();
  // A failed read is logged and then reported as a missing key.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::Error("preferences: cannot read '", key, "' from '", path_, "': ", db_.Error());
  }
  select_.Reset();
  return rc == SQLITE_ROW;
}

// ---------------------------------------------------------------------------------------------

std::string DefaultDataDir() {
  // The XDG base directory rules: unset, empty and relative values are all ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return (std::filesystem::path(xdg) / "velloran").string();
  }
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return (std::filesystem::path(home) / ".local/share/velloran").string();
  }
  return {};
}

std::unique_ptr<PrefsStore> OpenPrefs(const std::string& dataDir) {
  constexpr const char* kFallback = "; keeping preferences in memory for this session";
  if (dataDir.empty()) {
    Log::Error("preferences: no data directory (neither XDG_DATA_HOME nor HOME is set)", kFallback);
    return MakeMemoryPrefs();
  }
  const std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
  std::string error;
  // Has to precede Open, because SQLite creates a missing file but not a missing directory.
  if (!CreateDataDir(dataDir, error)) {
    Log::Error("preferences: cannot use '", path.string(), "': ", error, kFallback);
    return MakeMemoryPrefs();
  }
  if (auto store = SqlitePrefs::Open(path.string(), error)) return store;
  Log::Error("preferences: cannot use '", path.string(), "': ", error, kFallback,
             " (the file is left as it is)");
  return MakeMemoryPrefs();
}

}  // namespace platform
