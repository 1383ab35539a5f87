#pragma once
// Command line of the dev server.
#include <optional>
#include <string>
#include <vector>

namespace velloran::devserver {

struct DevServerOptions {
  /// A leaderboard: writes go to its private code, reads to its public code.
  struct Board {
    std::string privateCode;
    std::string publicCode;
  };

  /// A fault every answer suffers, for testing clients against a misbehaving server.
  struct Fault {
    enum class Kind { None, Delay, ServerError, Garbage, Close };
    Kind kind = Kind::None;
    /// How long each answer waits, for Delay (seconds).
    double delaySeconds = 0;
  };

  std::vector<Board> boards;
  Fault fault;
  std::string dbPath = "devserver.sqlite3";
  std::string host = "127.0.0.1";
  int port = 8420;
  /// Reporting period told to player counters; a player counts as online this long after its
  /// last report (seconds).
  int periodSeconds = 60;
  bool help = false;

  /// Reads the arguments after the program name ("--flag value" or "--flag=value"). nullopt with
  /// the reason in `error` for anything it cannot use.
  static std::optional<DevServerOptions> Parse(const std::vector<std::string>& args,
                                               std::string& error);
  /// The --help text.
  static const char* Usage();
  /// "delay:SECONDS", "5xx", "garbage", "close" or "none"; nullopt for anything else.
  static std::optional<Fault> ParseFault(const std::string& text);
};

}  // namespace velloran::devserver
