// The SQLite store's own behaviour: the file, its format, files it must not use, failing writes
// and the default data directory.
#include "platform/prefs/sqlite_prefs.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "prefs_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::LogRecorder;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

/// Runs SQL on a file with a connection of its own (the way another program would).
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this function, so a caller that depends on the file has to look at
  // HasFatalFailure, as the UnusableFile test does.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  // SQLite allocates the message and the caller frees it, after the line above has printed it.
  // Freeing null does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

/// The first column of the first row of a query, as text.
std::string Query(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Stays in place when opening, preparing or stepping fails or no row comes back, so a comparison
  // fails with a readable text. An SQL NULL gives "<null>" instead.
  std::string result = "<error>";
  // Opened read-only because sqlite3_open would create a missing file and so hide that it was
  // missing.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
      // result first.
      const auto* text = sqlite3_column_text(statement, 0);
      result = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(statement);
  }
  // Closed after a failed open too, since SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return result;
}

// Names only, in a sorted set, so two listings compare equal whatever order the directory yields.
// Journal files next to the database show up here as well.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Opens a store and returns it as the SQLite type, or null when OpenPrefs fell back to memory.
std::unique_ptr<SqlitePrefs> OpenSqlite(const fs::path& dir) {
  auto store = OpenPrefs(dir.string());
  auto* sqlite = dynamic_cast<SqlitePrefs*>(store.get());
  if (!sqlite) return nullptr;
  // Ownership moves only after the cast has succeeded; on the null path above, store still owns
  // the fallback and frees it.
  store.release();
  return std::unique_ptr<SqlitePrefs>(sqlite);
}

TEST(SqlitePrefs, CreatesTheDirectoryAndTheFile) {
  TempDir tmp;
  // Two levels are missing here, so the store has to create parents as well.
  const fs::path dir = tmp.path() / "share" / "velloran";
  LogRecorder log;
  auto prefs = OpenSqlite(dir);
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(fs::is_regular_file(dir / "prefs.sqlite3"));
  prefs->SetInt("Coin", 5);
  // The store must be closed before the raw bytes are read: in WAL mode recent pages can sit in
  // the -wal file until the last connection closes.
  prefs.reset();
  // The signature is 15 characters and a zero byte, hence the explicit length of 16.
  EXPECT_EQ(ReadBytes(dir / "prefs.sqlite3").substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(SqlitePrefs, FileFormat) {
  TempDir tmp;
  {
    auto prefs = OpenSqlite(tmp.path());
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("Coin", 120);
    prefs->SetFloat("Volume", 0.5f);
    prefs->SetString("PlayerName", "Mochi");
  }
  const fs::path file = tmp.path() / "prefs.sqlite3";
  // WAL mode is recorded in the database file, so a separate connection can see it.
  EXPECT_EQ(Query(file, "PRAGMA journal_mode"), "wal");
  // Each entry is name, declared type and position in the primary key. The value column declares
  // no type, so SQLite keeps integers, floats and texts as they were bound.
  EXPECT_EQ(Query(file,
                  "SELECT group_concat(name || ':' || type || ':' || pk, ' ') "
                  "FROM pragma_table_info('prefs')"),
            "key:TEXT:1 type:INTEGER:0 value::0");
  // The type codes are 1 for int, 2 for float and 3 for string. They are part of the file format:
  // renumbering them would make existing files read wrongly.
  EXPECT_EQ(Query(file,
                  "SELECT group_concat(key || '=' || type || '/' || typeof(value) || '/' || "
                  "value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
            "Coin=1/integer/120 PlayerName=3/text/Mochi Volume=2/real/0.5");
}

TEST(SqlitePrefs, SeesWritesOfAnotherConnection) {
  TempDir tmp;
  auto first = OpenSqlite(tmp.path());
  auto second = OpenSqlite(tmp.path());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->SetInt("Coin", 1);
  // Both stores were open before this write, so a copy of the values taken at opening would give 0
  // here.
  EXPECT_EQ(second->GetInt("Coin"), 1);
  second->SetString("Coin", "two");
  EXPECT_EQ(first->GetString("Coin"), "two");
}

TEST(SqlitePrefs, AnEmptyFileBecomesAStore) {
  TempDir tmp;
  // SQLite treats a file of zero length as an empty database, so this one is usable, unlike the
  // files further down.
  WriteBytes(tmp.path() / "prefs.sqlite3", "");
  LogRecorder log;
  auto prefs = OpenSqlite(tmp.path());
  ASSERT_NE(prefs, nullptr);
  prefs->SetInt("Coin", 3);
  prefs.reset();
  EXPECT_EQ(OpenSqlite(tmp.path())->GetInt("Coin"), 3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---------------------------------------------------------------------------------------------
// Files the store must not use: it logs an error naming the file, goes on in memory, and leaves
// the file byte for byte as it was, with no journal or other file next to it.

struct BadFile {
  const char* name;
  // Writes the unusable file at the given path. A plain function pointer is enough because the
  // lambdas below capture nothing.
  void (*make)(const fs::path& file);
};
void PrintTo(const BadFile& kind, std::ostream* out) {
  *out << kind.name;
}

// The seed fixes the sequence, so a case sees the same bytes in each run and a failure can be
// repeated.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

/// A real preference file with enough rows to span several pages.
void MakeOwnFile(const fs::path& file) {
  // OpenSqlite takes the directory, so this only fills the given path if it is named
  // prefs.sqlite3. The store closes on return, which moves the WAL content into the main file.
  auto prefs = OpenSqlite(file.parent_path());
  ASSERT_NE(prefs, nullptr);
  // 400 values of 100 characters are at least 40000 bytes, about ten pages of 4096, enough for the
  // size checks of the damaged and truncated cases.
  for (int i = 0; i < 400; ++i) prefs->SetString("Key" + std::to_string(i), std::string(100, 'v'));
}

// The entries go from bytes that are no database, through valid databases with a foreign or newer
// schema, to real preference files damaged afterwards.
const BadFile kBadFiles[] = {
    {"Garbage", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
    {"Text", [](const fs::path& f) { WriteBytes(f, "Coin=100\nPlayerName=Mochi\n"); }},
    {"HeaderThenGarbage",
     [](const fs::path& f) {
       // A correct signature followed by noise, 16 + 4080 = 4096 bytes in all, so checking the
       // signature alone is not enough to reject it.
       WriteBytes(f, std::string("SQLite format 3\0", 16) + RandomBytes(4080, 2));
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
       Exec(f,
            "CREATE TABLE scores (name TEXT, points INTEGER);"
            "INSERT INTO scores VALUES ('cat', 12);");
     }},
    {"AnotherProgramsPrefsTable",
     [](const fs::path& f) { Exec(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"); }},
    {"WrongColumns",
     [](const fs::path& f) {
       // The application id matches that of the next case, so the column names k, t and v are what
       // sets this table apart from key, type and value.
       Exec(f,
            "CREATE TABLE prefs (k TEXT PRIMARY KEY, t INTEGER, v);"
            "PRAGMA application_id = 1447842382; PRAGMA user_version = 1;");
     }},
    {"NewerSchemaVersion",
     [](const fs::path& f) {
       // Table and application id look like the store's own; the version of 2 is the reason to
       // refuse it.
       Exec(f,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
            "WITHOUT ROWID; PRAGMA application_id = 1447842382; PRAGMA user_version = 2;");
     }},
    {"DamagedPage",
     [](const fs::path& f) {
       MakeOwnFile(f);
       std::string bytes = ReadBytes(f);
       ASSERT_GT(bytes.size(), 3 * 4096u);
       std::string junk = RandomBytes(4096, 3);
       // Overwrites the third page, bytes 8192 to 12287. The first page with the header and the
       // schema stays whole, so the damage lies deeper in the file.
       bytes.replace(2 * 4096, 4096, junk);
       WriteBytes(f, bytes);
     }},
    {"Truncated",
     [](const fs::path& f) {
       MakeOwnFile(f);
       std::string bytes = ReadBytes(f);
       ASSERT_GT(bytes.size(), 6 * 4096u);
       // Half the size plus 100 is no multiple of the page size, so the file ends inside a page:
       // 12 pages would leave 6 and 100 bytes.
       WriteBytes(f, bytes.substr(0, bytes.size() / 2 + 100));
     }},
};

class UnusableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnusableFile, IsLeftUntouchedAndTheGameGoesOnInMemory) {
  TempDir tmp;
  const fs::path file = tmp.path() / "prefs.sqlite3";
  GetParam().make(file);
  // A failed ASSERT inside make ends only make, so the test has to stop here itself.
  if (HasFatalFailure()) return;
  const std::string before = ReadBytes(file);
  const auto listing = Listing(tmp.path());
  // The maker must leave nothing beside the file; otherwise the listing at the end could not tell
  // whether the store added something.
  ASSERT_EQ(listing, std::set<std::string>{"prefs.sqlite3"});

  LogRecorder log;
  auto prefs = OpenPrefs(tmp.str());
  ASSERT_NE(prefs, nullptr);
  // The caller still gets a working store, only not the SQLite one.
  EXPECT_EQ(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  const auto errors = log.Lines(LogLevel::Error, "'" + file.string() + "'");
  EXPECT_EQ(errors.size(), 1u) << "errors logged: " << log.Count(LogLevel::Error);
  for (const auto& line : errors) EXPECT_NE(line.find("in memory"), std::string::npos) << line;

  // The session works on.
  prefs->SetInt("Coin", 7);
  prefs->SetString("PlayerName", "Mochi");
  EXPECT_EQ(prefs->GetInt("Coin"), 7);
  EXPECT_EQ(prefs->GetString("PlayerName"), "Mochi");
  // Clearing the fallback store must not reach the refused file either.
  prefs->DeleteAll();
  // Closed before the comparison, so that anything done on closing is covered too.
  prefs.reset();

  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary contents on failure.
  EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
  EXPECT_EQ(Listing(tmp.path()), listing);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePrefs, ADirectoryWhereTheFileShouldBe) {
  TempDir tmp;
  const fs::path file = tmp.path() / "prefs.sqlite3";
  fs::create_directory(file);
  // The content shows that the directory is neither emptied nor replaced to make room for the
  // file.
  WriteBytes(file / "keep.txt", "mine");
  LogRecorder log;
  auto prefs = OpenPrefs(tmp.str());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  EXPECT_EQ(log.Lines(LogLevel::Error, "'" + file.string() + "'").size(), 1u);
  prefs->SetInt("Coin", 1);
  EXPECT_EQ(prefs->GetInt("Coin"), 1);
  prefs.reset();
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(Listing(file), std::set<std::string>{"keep.txt"});
  EXPECT_EQ(ReadBytes(file / "keep.txt"), "mine");
  EXPECT_EQ(Listing(tmp.path()), std::set<std::string>{"prefs.sqlite3"});
}

TEST(SqlitePrefs, AFileWhereTheDataDirectoryShouldBe) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "velloran";
  WriteBytes(dir, "not a directory");
  LogRecorder log;
  auto prefs = OpenPrefs(dir.string());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  // The error names the database file that could not be made, not the plain file standing in the
  // directory's place.
  EXPECT_EQ(log.Lines(LogLevel::Error, "'" + (dir / "prefs.sqlite3").string() + "'").size(), 1u);
  prefs->SetInt("Coin", 1);
  EXPECT_EQ(prefs->GetInt("Coin"), 1);
  EXPECT_EQ(ReadBytes(dir), "not a directory");
}

TEST(SqlitePrefs, NoDataDirectory) {
  LogRecorder log;
  auto prefs = OpenPrefs("");
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  // With an empty directory there is no path to look for in the message, so just the count is
  // checked.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  prefs->SetInt("Coin", 1);
  EXPECT_EQ(prefs->GetInt("Coin"), 1);
}

/// Makes a file read-only for this process, also when it runs as root: by its permissions, and
/// where those do not stop the process, by the immutable attribute. ok() is false when neither
/// works here.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const fs::path& file) : file_(file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root passes the access check whatever the mode says, so the immutable attribute is tried
    // only when the file still counts as writable. The inner assignment records whether there is
    // an attribute to undo.
    ok_ = access(file.c_str(), W_OK) != 0 || (immutable_ = SetImmutable(true));
  }
  ~ReadOnlyFile() {
    // The attribute goes first: the mode of an immutable file cannot be changed, and the file
    // could not be deleted with its directory.
    if (immutable_) SetImmutable(false);
    fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
  }
  bool ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    // Reading access is enough for the flag calls, and an ordinary user could not open the file
    // for writing after the mode change.
    const int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      // Changes one bit of the flags just read, so the file's other attributes stay as they were.
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  fs::path file_;
  bool immutable_ = false;
  bool ok_ = false;
};

TEST(SqlitePrefs, AReadOnlyFileIsReadAndChangesStayInMemory) {
  // In WAL mode even a reader normally relies on the -wal and -shm files, while DELETE mode needs
  // neither, so read-only opening is tried with both.
  for (const char* journal : {"WAL", "DELETE"}) {
    SCOPED_TRACE(journal);
    TempDir tmp;
    const fs::path file = tmp.path() / "prefs.sqlite3";
    {
      auto prefs = OpenSqlite(tmp.path());
      ASSERT_NE(prefs, nullptr);
      prefs->SetInt("Coin", 10);
      prefs->SetString("PlayerName", "Mochi");
    }
    // Runs after the store has closed, because leaving WAL mode needs the database without other
    // connections.
    Exec(file, std::string("PRAGMA journal_mode = ") + journal);
    const std::string before = ReadBytes(file);
    // Declared after tmp and before prefs, so on leaving the scope the store closes first, then
    // the file becomes writable, then the directory is removed.
    ReadOnlyFile readOnly(file);
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file read-only here";

    LogRecorder log;
    auto prefs = OpenSqlite(tmp.path());
    ASSERT_NE(prefs, nullptr);
    // Opening a read-only file is worth a warning; the error comes with the first change that
    // cannot be saved.
    EXPECT_EQ(log.Lines(LogLevel::Warning, "'" + file.string() + "' is read-only").size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(prefs->GetInt("Coin"), 10);
    prefs->SetInt("Coin", 11);
    EXPECT_EQ(log.Lines(LogLevel::Error, "'" + file.string() + "'").size(), 1u);
    EXPECT_EQ(prefs->GetInt("Coin"), 11);
    EXPECT_EQ(prefs->GetString("PlayerName"), "Mochi");
    prefs.reset();
    EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
  }
}

// ---------------------------------------------------------------------------------------------
// A write that fails later (here: the file size limit of the process is 0, so every write to a
// file fails as on a full disk).

class NoFileWrites {
 public:
  // The limit holds for the whole process, test output to a file included, so the tests keep their
  // expectations outside the scope of this object.
  NoFileWrites() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit drops to 0. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = 0;
    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. Once ignored,
    // the write just fails with an error, so this has to come before the limit.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~NoFileWrites() {
    // The limit is lifted before the old signal handling returns, so no write can meet the limit
    // with the default action in place.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

TEST(SqlitePrefs, AFailedWriteKeepsTheValueInMemoryForTheSession) {
  TempDir tmp;
  const fs::path file = tmp.path() / "prefs.sqlite3";
  auto prefs = OpenSqlite(tmp.path());
  ASSERT_NE(prefs, nullptr);
  prefs->SetInt("Coin", 10);
  prefs->SetString("PlayerName", "Mochi");
  prefs->SetFloat("Volume", 0.5f);
  EXPECT_TRUE(prefs->Persistent());

  // Starts after the setup, so the counts below cover the failure and what follows it.
  LogRecorder log;
  {
    NoFileWrites full;
    prefs->SetInt("Coin", 11);
  }
  const auto errors = log.Lines(LogLevel::Error, "'" + file.string() + "'");
  ASSERT_EQ(errors.size(), 1u) << "errors logged: " << log.Count(LogLevel::Error);
  EXPECT_NE(errors[0].find("'Coin'"), std::string::npos) << errors[0];
  EXPECT_FALSE(prefs->Persistent());

  // The session has the new value and everything the file held.
  EXPECT_EQ(prefs->GetInt("Coin"), 11);
  EXPECT_EQ(prefs->GetString("PlayerName"), "Mochi");
  EXPECT_EQ(prefs->GetFloat("Volume"), 0.5f);
  // Writes to files work again here, yet the store stays in memory: the reopened file below has
  // neither these changes nor LS0.
  prefs->SetString("PlayerName", "Tofu");
  prefs->DeleteKey("Volume");
  prefs->SetInt("LS0", 1);
  EXPECT_EQ(prefs->GetString("PlayerName"), "Tofu");
  EXPECT_FALSE(prefs->HasKey("Volume"));
  EXPECT_EQ(prefs->GetInt("LS0"), 1);
  EXPECT_EQ(prefs->GetString("Coin", "x"), "x");  // Types are still checked.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);  // One error, not one per write.
  prefs.reset();

  // The file is intact and holds what was written before the failure.
  log.Clear();
  auto reopened = OpenSqlite(tmp.path());
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(reopened->Persistent());
  // The failed write of 11 left the earlier 10 in the file.
  EXPECT_EQ(reopened->GetInt("Coin"), 10);
  EXPECT_EQ(reopened->GetString("PlayerName"), "Mochi");
  EXPECT_EQ(reopened->GetFloat("Volume"), 0.5f);
  EXPECT_FALSE(reopened->HasKey("LS0"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(SqlitePrefs, AFailedDeleteAllEmptiesTheSession) {
  TempDir tmp;
  auto prefs = OpenSqlite(tmp.path());
  ASSERT_NE(prefs, nullptr);
  prefs->SetInt("Coin", 10);
  LogRecorder log;
  {
    NoFileWrites full;
    prefs->DeleteAll();
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(prefs->HasKey("Coin"));
  prefs.reset();
  // The session was empty, but the file still holds the 10 because the deletion never reached it.
  EXPECT_EQ(OpenSqlite(tmp.path())->GetInt("Coin"), 10);
}

// ---------------------------------------------------------------------------------------------

class Environment {
 public:
  explicit Environment(const char* name) : name_(name) {
    // Copied into a string because a later setenv may invalidate the pointer. An unset variable
    // leaves saved_ empty, which differs from one set to "".
    if (const char* value = getenv(name)) saved_ = value;
  }
  ~Environment() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Null removes the variable, while "" sets it to an empty text; the test below needs both.
  void Set(const char* value) {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(SqlitePrefs, ABatchLandsInTheFileAllAtOnce) {
  TempDir tmp;
  auto prefs = OpenSqlite(tmp.path());
  auto other = OpenSqlite(tmp.path());  // what a restart after a crash would read
  ASSERT_NE(prefs, nullptr);
  ASSERT_NE(other, nullptr);
  prefs->SetInt("Coin", 10);
  prefs->SetInt("Old", 1);
  {
    // The batch ends with its scope, and its writes reach the file then.
    PrefsBatch batch(*prefs);
    prefs->SetInt("Coin", 25);
    {
      PrefsBatch inner(*prefs);  // joins the outer batch
      prefs->SetInt("LS0", 3);
    }
    prefs->DeleteKey("Old");
    EXPECT_EQ(prefs->GetInt("Coin"), 25) << "the batch reads its own writes";
    EXPECT_EQ(prefs->GetInt("LS0"), 3);
    // The inner batch has already ended here, so this also shows that only the outermost one
    // commits.
    EXPECT_EQ(other->GetInt("Coin"), 10) << "nothing is in the file before the batch ends";
    EXPECT_FALSE(other->HasKey("LS0"));
    EXPECT_TRUE(other->HasKey("Old"));
  }
  EXPECT_EQ(other->GetInt("Coin"), 25);
  EXPECT_EQ(other->GetInt("LS0"), 3);
  EXPECT_FALSE(other->HasKey("Old"));
  EXPECT_TRUE(prefs->Persistent());
  prefs->SetInt("Coin", 26);  // single writes commit on their own again
  // Would still read 25 if the store had stayed in its batch state.
  EXPECT_EQ(other->GetInt("Coin"), 26);
}

TEST(SqlitePrefs, AFailedBatchKeepsAllOfItInMemoryAndNoneInTheFile) {
  TempDir tmp;
  const fs::path file = tmp.path() / "prefs.sqlite3";
  auto prefs = OpenSqlite(tmp.path());
  ASSERT_NE(prefs, nullptr);
  prefs->SetInt("Coin", 10);
  prefs->SetInt("LS0", 1);
  LogRecorder log;
  {
    NoFileWrites full;
    // Declared after full and so destroyed before it: the batch ends while writes still fail. In
    // the other order the limit would be gone by then and the commit could succeed.
    PrefsBatch batch(*prefs);
    prefs->SetInt("Coin", 40);
    prefs->SetInt("LS0", 3);
    prefs->SetInt("LS1", 0);
  }
  EXPECT_FALSE(prefs->Persistent());
  // Three writes failed together and are reported by a single error.
  EXPECT_EQ(log.Lines(LogLevel::Error, "'" + file.string() + "'").size(), 1u);
  EXPECT_EQ(prefs->GetInt("Coin"), 40);
  EXPECT_EQ(prefs->GetInt("LS0"), 3);
  // The default of -1 tells the stored 0 from a missing key.
  EXPECT_EQ(prefs->GetInt("LS1", -1), 0);
  prefs.reset();

  auto reopened = OpenSqlite(tmp.path());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("Coin"), 10) << "all of the batch or none of it";
  EXPECT_EQ(reopened->GetInt("LS0"), 1);
  EXPECT_FALSE(reopened->HasKey("LS1"));
}

TEST(DefaultDataDir, FollowsTheXdgRules) {
  // Both variables are saved here and restored at the end, so the changes do not leak into other
  // tests.
  Environment xdg("XDG_DATA_HOME"), home("HOME");
  home.Set("/home/cat");
  xdg.Set("/data/xdg");
  EXPECT_EQ(DefaultDataDir(), "/data/xdg/velloran");
  xdg.Set(nullptr);
  EXPECT_EQ(DefaultDataDir(), "/home/cat/.local/share/velloran");
  xdg.Set("");
  EXPECT_EQ(DefaultDataDir(), "/home/cat/.local/share/velloran");
  xdg.Set("relative/dir");  // Relative values are invalid and ignored.
  EXPECT_EQ(DefaultDataDir(), "/home/cat/.local/share/velloran");
  home.Set(nullptr);
  // With no usable variable the result is empty, the input for which NoDataDirectory expects a
  // store in memory.
  EXPECT_EQ(DefaultDataDir(), "");
  xdg.Set("/data/xdg");
  // HOME is still unset here, so an absolute XDG_DATA_HOME is enough on its own.
  EXPECT_EQ(DefaultDataDir(), "/data/xdg/velloran");
}

}  // namespace
}  // namespace platform
