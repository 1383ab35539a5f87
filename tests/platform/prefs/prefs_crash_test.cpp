// Durability under a crash: a child process writes preferences in a loop and reports every write
// that returned over a pipe; it is killed with SIGKILL at a random moment, many times over. After
// each kill the file must open as a store and hold every reported write.
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/prefs/sqlite_prefs.h"
#include "prefs_test_support.h"

namespace platform {
namespace {

using test::LogRecorder;
using test::TempDir;

// Write number i is one of five operations; the sequence is the same in every run, so the parent
// knows what each reported number wrote.
std::string KeyOf(int i) {
  return "Key" + std::to_string(i);
}
std::string TextOf(int i) {
  return "值-" + std::to_string(i) + "-🐱";
}
float FloatOf(int i) {
  return static_cast<float>(i) * 0.25f;
}

void Perform(PrefsStore& prefs, int i) {
  switch (i % 5) {
    case 0:
      prefs.SetInt(KeyOf(i), i);
      break;
    case 1:
      prefs.SetFloat(KeyOf(i), FloatOf(i));
      break;
    case 2:
      prefs.SetString(KeyOf(i), TextOf(i));
      break;
    case 3:
      prefs.SetInt("Counter", i);
      break;
    case 4:
      prefs.DeleteKey(KeyOf(i - 4));
      break;
  }
}

/// The child: opens the store and writes from `first` on until it is killed. Exits with a code
/// instead when the store is not the SQLite one or anything logs an error.
[[noreturn]] void WriteUntilKilled(const std::string& dir, int reportFd, int first) {
  Log::SetSink([](LogLevel level, const std::string&) {
    if (level == LogLevel::Error) _exit(3);
  });
  auto prefs = OpenPrefs(dir);
  if (!dynamic_cast<SqlitePrefs*>(prefs.get())) _exit(2);
  for (int i = first;; ++i) {
    Perform(*prefs, i);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);  // Pipe writes this small are atomic.
  }
}

/// Checks that the store holds every write up to and including `last`. The write after `last`
/// may or may not have been committed when the child died.
std::string Verify(PrefsStore& prefs, int last) {
  std::ostringstream problems;
  int count = 0;
  auto problem = [&](const std::string& text) {
    if (++count <= 10) problems << text << "\n";
  };
  const int inFlight = last + 1;
  for (int i = 0; i <= last; ++i) {
    const std::string key = KeyOf(i);
    switch (i % 5) {
      case 0:
        if (i + 4 <= last) {
          if (prefs.HasKey(key)) problem(key + " was deleted by write " + std::to_string(i + 4));
        } else if (prefs.GetInt(key, -1) != i && !(i + 4 == inFlight && !prefs.HasKey(key))) {
          problem(key + " lost: reads " + std::to_string(prefs.GetInt(key, -1)));
        }
        break;
      case 1:
        if (prefs.GetFloat(key, -1) != FloatOf(i)) problem(key + " lost (float)");
        break;
      case 2:
        if (prefs.GetString(key, "<absent>") != TextOf(i)) problem(key + " lost (string)");
        break;
    }
  }
  const int lastCounter = last >= 3 ? last - ((last - 3) % 5 + 5) % 5 : -1;
  const int counter = prefs.GetInt("Counter", -1);
  if (counter != lastCounter && !(inFlight % 5 == 3 && counter == inFlight)) {
    problem("Counter reads " + std::to_string(counter) + ", expected " +
            std::to_string(lastCounter));
  }
  if (count > 10) problems << "... " << count << " problems in all\n";
  return problems.str();
}

TEST(PrefsCrash, EveryReturnedWriteSurvivesSigkill) {
  constexpr int kKills = 30;
  TempDir tmp;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  int last = -1;          // The last write reported by any child.
  int killedWriting = 0;  // Kills that came after the child had reported a write.
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    // A quarter of the kills land while the child is still starting (opening, creating the file,
    // recovering from the previous kill), the rest while it writes.
    const int delayUs = round % 4 == 0 ? std::uniform_int_distribution(0, 3000)(random)
                                       : std::uniform_int_distribution(5000, 60000)(random);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(tmp.str(), fds[1], last + 1);
    }
    close(fds[1]);

    const int before = last;
    auto readReports = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      int reported[512];
      const ssize_t n = read(fds[0], reported, sizeof reported);
      if (n <= 0) return false;
      for (ssize_t k = 0; k < n / static_cast<ssize_t>(sizeof(int)); ++k) last = reported[k];
      return true;
    };
    // A kill meant for the writing lands only once the child has reported a write, however long
    // a loaded machine takes to start it; then at a random moment of the writes that follow.
    if (round % 4 != 0) {
      const auto startBound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (last == before && std::chrono::steady_clock::now() < startBound) readReports(100);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() == 0) {
        std::this_thread::sleep_until(deadline);
        break;
      }
      readReports(static_cast<int>(left.count()));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own with exit code " << WEXITSTATUS(status);
    while (readReports(0)) {
    }
    close(fds[0]);
    killedWriting += last > before;

    LogRecorder log;
    auto prefs = OpenPrefs(tmp.str());
    ASSERT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr) << "the file no longer opens";
    const std::string problems = Verify(*prefs, last);
    EXPECT_EQ(problems, "") << "after " << last + 1 << " reported writes";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    if (HasFailure()) return;
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((tmp.path() / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  // The kills must have landed in the middle of writing, not only around it.
  EXPECT_GE(killedWriting, kKills / 2);
  EXPECT_GT(last, 100);
  RecordProperty("writes", last + 1);
  RecordProperty("kills_while_writing", killedWriting);
}

}  // namespace
}  // namespace platform
