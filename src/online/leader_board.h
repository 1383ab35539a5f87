#pragma once
// The challenge leaderboard: the player's id and display name, posting the number of challenge
// wins and reading the ranked board back for the controller's leaderboard panel.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace velloran {

/// One kept row of the board.
struct LevelRank {
  std::string playerId;
  int rankIndex = 0;  ///< place among the kept entries, from 0
  int level = 0;      ///< challenge levels won
  std::string playerName;
};

class LeaderBoard final : public platform::Behaviour {
 public:
  /// Board name of the challenge leaderboard in the code maps.
  static constexpr const char* kBoard = "Challenge";
  /// Characters of a name from the board that a row shows; longer ones end in an ellipsis.
  static constexpr std::size_t kShownNameLength = 12;

  static platform::Ref<LeaderBoard> Instance;
  std::string playerId;
  std::string playerName;
  std::map<std::string, std::string> privateCode;
  std::map<std::string, std::string> publicCode;

  /// Registers the instance, takes the board codes from the online settings, loads the id and
  /// the name.
  void Awake() override;

  int GetPlayerRankLevel();
  void SetPlayerRankLevel(int level);
  void SavePlayerName();
  /// Stores the standing and posts it when there is a name and a write code.
  void SetLevelRank(int level);
  /// Reads the board; the rows go to GameControl::ShowAllLevelRanks, a failure to
  /// GameControl::ShowLeaderboardFailure. A read started later, or CancelLevelRankReads(),
  /// makes the answer of an earlier one be dropped. False when nothing was sent (no read code
  /// or no server).
  bool GetLevelRank();
  /// Answers of reads already sent are dropped (the panel was closed).
  void CancelLevelRankReads() { ++readGeneration_; }
  std::optional<std::string> GetLevelPublicCode() const;
  std::optional<std::string> GetLevelPrivateCode() const;
  void OnSelfRankDataError();

  /// 1 to 10 characters, each a CJK ideograph U+4E00..U+9FA5, an ASCII letter or digit; decoded
  /// as UTF-8 (a malformed byte fails).
  static bool IsValidPlayerName(std::string_view name);
  /// A name read from the board made fit to show: control characters become spaces and it is
  /// cut to kShownNameLength characters.
  static std::string ShownName(std::string_view name);
  /// True for 23 decimal digits, the form of an id this game makes.
  static bool IsPlayerId(std::string_view id);
  /// Reads a JSON board answer into kept rows; nullopt when it cannot be read. `ownFlagged` is
  /// set when the entry of `ownId` is flagged. Logs the kept and flagged counts.
  static std::optional<std::vector<LevelRank>> ReadBoard(std::string_view answer,
                                                         std::string_view ownId, bool& ownFlagged);

  void Fields(platform::FieldVisitor& v) override;

 private:
  void LoadPlayerId();
  void LoadPlayerName();
  platform::Routine PostRoutine(std::string code, int level);
  platform::Routine ReadRoutine(std::string code, uint64_t generation);

  uint64_t readGeneration_ = 0;
};

}  // namespace velloran
