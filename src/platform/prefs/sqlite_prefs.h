#pragma once
// The preference store on an SQLite file. One row per key in the table
//   prefs (key TEXT PRIMARY KEY, type INTEGER, value)
// with type 1 = 32-bit int, 2 = float, 3 = string. The file runs in WAL mode with
// synchronous=FULL and every write is its own transaction, so a setter's value is on disk when
// the setter returns.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The user's data directory of the game: `$XDG_DATA_HOME/velloran`, else
/// `$HOME/.local/share/velloran` (a relative XDG_DATA_HOME is ignored, as the XDG spec says).
/// Empty when neither variable gives a directory.
std::string DefaultDataDir();

/// Opens `<dataDir>/prefs.sqlite3`, creating the directory and the file as needed. When the file
/// cannot be used (it cannot be opened, is not a preference database of ours, or is damaged) an
/// error naming it is logged and an in-memory store is returned so the game goes on; the file is
/// left exactly as it was.
std::unique_ptr<PrefsStore> OpenPrefs(const std::string& dataDir);

namespace sqlite {

/// Owns a connection; closed on destruction. Move-only.
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection();
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }
  /// The connection's last error text.
  std::string Error() const;

 private:
  sqlite3* db_ = nullptr;
};

/// Owns a prepared statement; finalised on destruction. Move-only. Text bound with Bind must
/// outlive the next Reset (the statement does not copy it).
class Statement {
 public:
  Statement() = default;
  /// Prepares `sql`; the statement is empty (false) when that fails.
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  /// Parameters count from 1, as in SQLite.
  void Bind(int index, int value);
  void Bind(int index, double value);
  void Bind(int index, std::string_view text);
  /// Returns SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  /// Steps once and resets: for statements that return no rows.
  int Run();
  /// Makes the statement ready for the next use and drops its bindings.
  void Reset();

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace sqlite

class SqlitePrefs final : public PrefsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  /// Opens or creates the store at `path`. Returns null with the reason in `error` when the file
  /// cannot be used; such a file is never written to.
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, std::string& error);

  void SetInt(std::string_view key, int value) override { Write(key, Value(value)); }
  void SetFloat(std::string_view key, float value) override { Write(key, Value(value)); }
  void SetString(std::string_view key, std::string_view value) override {
    Write(key, Value(std::string(value)));
  }
  // The same defaults as PrefsStore's, for calls through a SqlitePrefs.
  int GetInt(std::string_view key, int defaultValue = 0) override;
  float GetFloat(std::string_view key, float defaultValue = 0) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void BeginBatch() override;
  void EndBatch() override;

  /// False once a write has failed: from then on the store keeps every value in memory for the
  /// rest of the session and no longer touches the file.
  bool Persistent() const { return session_ == nullptr; }

 private:
  explicit SqlitePrefs(std::string path) : path_(std::move(path)) {}
  /// Opens the file and prepares the statements; the reason when that fails, else empty.
  std::string Init();
  void Write(std::string_view key, const Value& value);
  /// Runs one bound write statement in its own transaction (or the open batch's) and resets
  /// it. The error text when it did not commit (or run).
  std::optional<std::string> Commit(sqlite::Statement& statement);
  /// After a failed write inside a batch: the session store gets the batch's changes too,
  /// since the rollback took them out of the file.
  void KeepBatchInMemory(std::string_view failure, std::string_view error);
  /// A change is in the file (or in the open batch).
  void Committed();
  /// Reads a key; false (with an error logged) when the file cannot be read.
  bool Load(std::string_view key, std::optional<Value>& value);
  template <typename T>
  T Get(std::string_view key, T fallback);
  /// Logs the failed write and switches to the in-memory session store, seeded with what the
  /// file holds.
  void KeepInMemory(std::string_view failure, std::string_view error);

  std::string path_;
  sqlite::Connection db_;
  sqlite::Statement begin_, commit_, rollback_;
  sqlite::Statement select_, upsert_, delete_, deleteAll_;
  std::unique_ptr<PrefsStore> session_;
  int batchDepth_ = 0;
  bool batchOpen_ = false;  ///< BEGIN has run for the batch
  /// The changes not yet committed to the file (the batch's so far), to replay on the session
  /// store when the commit fails.
  std::vector<std::function<void(PrefsStore&)>> batchChanges_;
};

}  // namespace platform
