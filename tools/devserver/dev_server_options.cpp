/*
 * Turns the command line into a DevServerOptions and holds the help text. Parse goes through the
 * arguments once, separates each flag from its value, checks the value and stores it; the first
 * one it cannot use ends the parse with a message. It fills a local object, so the caller gets
 * either complete options or none. A repeated flag replaces the earlier value, except --board,
 * which adds another board.
 */
#include "devserver/dev_server_options.h"

#include <charconv>
#include <set>

namespace velloran::devserver {
namespace {

// The whole text must be a number within `low` and `high`, both included. A number out of range is
// still written to `value` before the check fails, so the caller must drop the target on false, as
// Parse does by returning nullopt.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Codes become path segments as they are, so keep them to characters that need no escaping.
bool IsCode(const std::string& code) {
  if (code.empty()) return false;
  for (char c : code) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The defaults named in this text are written by hand and repeat the member initializers of
// DevServerOptions, so change both together.
const char* DevServerOptions::Usage() {
  return R"(Usage: velloran-devserver [options]

A local stand-in for the game's online services, for development and tests:
  /lb/{privateCode}/add/{name}/{score}/{seconds}/{text}   write an entry (a name keeps its best score)
  /lb/{publicCode}/pipe | /json | /pipe-get/{name}        read a board, best score first
  /PlayerCount/RefreshTime/{appId}                        the reporting period in seconds
  /PlayerCount/Add/{appId}/{playerId}                     report a player as online
  /PlayerCount/GetCount/{appId}                           players reported within the period

Options:
  --board PRIVATE:PUBLIC  a board's write code and read code (letters, digits, '_' and '-');
                          repeat for more boards
  --db FILE               SQLite file for boards and players (default: devserver.sqlite3 in the
                          current directory); created when missing, kept between runs
  --period SECONDS        reporting period told to clients; a player counts as online for this
                          long after its last report (default: 60)
  --host ADDRESS          address to listen on (default: 127.0.0.1, this machine only)
  --port PORT             TCP port (default: 8420; 0 picks a free one)
  --fault KIND            misbehave on every request, to test clients: delay:SECONDS (answer
                          late), 5xx (status 503), garbage (status 200 with a body no client
                          can read), close (drop the connection before the body)
  --help                  show this text and exit
)";
}

std::optional<DevServerOptions::Fault> DevServerOptions::ParseFault(const std::string& text) {
  using Kind = Fault::Kind;
  if (text == "none") return Fault{};
  if (text == "5xx") return Fault{Kind::ServerError};
  if (text == "garbage") return Fault{Kind::Garbage};
  if (text == "close") return Fault{Kind::Close};
  if (text.rfind("delay:", 0) == 0) {
    // Skips the six characters of "delay:", so "delay:2.5" leaves "2.5".
    const std::string number = text.substr(6);
    double seconds = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, seconds);
    // Written as !(seconds >= 0) rather than seconds < 0 because from_chars accepts "nan", and a
    // NaN fails every comparison; the second form would let it through. Infinity is caught by the
    // upper limit.
    if (number.empty() || ec != std::errc() || ptr != end || !(seconds >= 0) || seconds > 600)
      return std::nullopt;
    return Fault{Kind::Delay, seconds};
  }
  return std::nullopt;
}

std::optional<DevServerOptions> DevServerOptions::Parse(const std::vector<std::string>& args,
                                                        std::string& error) {
  DevServerOptions options;
  std::set<std::string> codes;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    // Only the first '=' separates, so "--db=a=b" gives the file name "a=b". "--db=" gives a value
    // that is present but empty, so the next argument is not taken in its place.
    if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag.resize(eq);
    }
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      // Parsing goes on after a help flag, so a bad argument later on still ends in an error
      // instead of the help text.
      continue;
    }
    // Names are checked before a value is fetched, so a mistyped flag at the end is reported as
    // unknown and not as lacking a value.
    if (flag != "--board" && flag != "--db" && flag != "--period" && flag != "--host" &&
        flag != "--port" && flag != "--fault") {
      error = "unknown argument '" + args[i] + "'";
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return std::nullopt;
      }
      // Moves past the argument it takes, whatever that looks like: "--db --port" names a file
      // "--port".
      value = args[++i];
    }

    if (flag == "--board") {
      const size_t colon = value->find(':');
      Board board;
      if (colon != std::string::npos) {
        board = {value->substr(0, colon), value->substr(colon + 1)};
      }
      // A value without a colon leaves both codes empty, and IsCode refuses those. In "a:b:c" the
      // second code is "b:c", refused for its colon.
      if (!IsCode(board.privateCode) || !IsCode(board.publicCode)) {
        error = "--board wants PRIVATE:PUBLIC, two codes of letters, digits, '_' and '-'; got '" +
                *value + "'";
        return std::nullopt;
      }
      // Write and read codes share one set across all boards, so "a:a" is refused too, as is a
      // code that another board uses in the other role. A code therefore stands for one board and
      // one kind of access.
      for (const auto* code : {&board.privateCode, &board.publicCode}) {
        if (!codes.insert(*code).second) {
          error = "board code '" + *code + "' is given twice";
          return std::nullopt;
        }
      }
      options.boards.push_back(std::move(board));
    } else if (flag == "--db") {
      if (value->empty()) {
        error = "--db needs a file name";
        return std::nullopt;
      }
      options.dbPath = *value;
    } else if (flag == "--period") {
      if (!ParseInt(*value, 1, 24 * 60 * 60, options.periodSeconds)) {
        error = "--period wants whole seconds from 1 to 86400; got '" + *value + "'";
        return std::nullopt;
      }
    } else if (flag == "--host") {
      if (value->empty()) {
        error = "--host needs an address";
        return std::nullopt;
      }
      options.host = *value;
    } else if (flag == "--fault") {
      const auto fault = ParseFault(*value);
      if (!fault) {
        error = "--fault wants delay:SECONDS, 5xx, garbage, close or none; got '" + *value + "'";
        return std::nullopt;
      }
      // "none" gives a default Fault, so it also cancels an earlier --fault.
      options.fault = *fault;
    } else if (flag == "--port") {
      // Zero is allowed because DevServer::Bind takes it as a request for any free port.
      if (!ParseInt(*value, 0, 65535, options.port)) {
        error = "--port wants a number from 0 to 65535; got '" + *value + "'";
        return std::nullopt;
      }
    }
  }
  return options;
}

}  // namespace velloran::devserver
