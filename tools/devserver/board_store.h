#pragma once
// The dev server's storage: leaderboard entries and player reports in one SQLite file. Safe to
// call from the server's worker threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace velloran::devserver {

class BoardStore {
 public:
  struct Entry {
    std::string name;  ///< as the client sent it, still percent-encoded
    int32_t score = 0;
    int32_t seconds = 0;
    std::string text;     ///< as the client sent it, still percent-encoded
    int64_t addedAt = 0;  ///< Unix time of the write that set the current score, seconds
  };

  /// Opens or creates the file. Logs the reason and gives nullptr when that fails.
  static std::unique_ptr<BoardStore> Open(const std::string& path);
  ~BoardStore();
  BoardStore(const BoardStore&) = delete;
  BoardStore& operator=(const BoardStore&) = delete;

  /// Writes an entry. A name already on the board keeps its entry unless `score` is higher; a
  /// higher score replaces the whole entry. False on a storage error.
  bool Add(std::string_view board, std::string_view name, int32_t score, int32_t seconds,
           std::string_view text, int64_t now);
  /// The board, highest score first; equal scores in the order they were reached. nullopt on a
  /// storage error.
  std::optional<std::vector<Entry>> Ranked(std::string_view board);

  /// Records that `player` of `app` reported at `now` (Unix seconds). False on a storage error.
  bool SeePlayer(std::string_view app, std::string_view player, int64_t now);
  /// Players of `app` that reported at `since` or later; older reports are forgotten.
  std::optional<int64_t> CountPlayersSince(std::string_view app, int64_t since);

 private:
  explicit BoardStore(sqlite3* db) : db_(db) {}

  std::mutex mutex_;
  sqlite3* db_;
};

}  // namespace velloran::devserver
