#include "devserver/dev_server.h"

#include <httplib.h>
#include <time.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/log.h"

namespace velloran::devserver {
namespace {

// Members in the service's order: name, score, seconds, text, date.
using Json = nlohmann::ordered_json;

const std::string kUnknownCode = "ERROR: unknown code";
const std::string kUnknownRequest = "ERROR: unknown request";

// The segments are views into `path`, so the caller's text must outlive them. Empty segments are
// kept: "/lb/X/add/bob/10/5/" gives seven, the last one empty, which is how an entry without text
// still has the count HandleBoard expects.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> segments;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (true) {
    const size_t slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// Names and texts are stored and served as sent. Clients percent-encode them, so anything
// outside printable ASCII, or a bar that would split a pipe line, is a client fault.
bool IsStorable(std::string_view segment) {
  // Where char is signed, bytes above 0x7F are negative and fail the first test; where it is
  // unsigned they fail the second. An empty segment passes, so callers that need a name check for
  // that themselves.
  for (char c : segment) {
    if (c < 0x21 || c > 0x7E || c == '|') return false;
  }
  return true;
}

bool ParseInt32(std::string_view text, int32_t& value) {
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no plus sign. An overflowing number sets `ec`, and "12x"
  // stops with `ptr` short of `end`; in that last case `value` already holds 12, so callers must
  // ignore it when the result is false.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The service's date form in local time: "12/23/2026 9:42:23 AM".
std::string FormatDate(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm local{};
  localtime_r(&t, &local);
  // Hours 0 and 12 both leave remainder 0 and must show as 12: hour 0 is 12 AM, 12 is 12 PM and 13
  // is 1 PM.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %d:%02d:%02d %s", local.tm_mon + 1,
                local.tm_mday, local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                local.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

// `index` is the zero-based place in the ranking. Readers split the line at its bars, which works
// because HandleBoard refuses a name or text containing one before it is stored.
std::string PipeLine(const BoardStore::Entry& e, size_t index) {
  return e.name + "|" + std::to_string(e.score) + "|" + std::to_string(e.seconds) + "|" + e.text +
         "|" + FormatDate(e.addedAt) + "|" + std::to_string(index) + "\n";
}

// Score and seconds go out as JSON strings, not numbers, so a client has to convert them.
Json JsonEntry(const BoardStore::Entry& e) {
  return {{"name", e.name},
          {"score", std::to_string(e.score)},
          {"seconds", std::to_string(e.seconds)},
          {"text", e.text},
          {"date", FormatDate(e.addedAt)}};
}

}  // namespace

DevServer::DevServer(std::unique_ptr<BoardStore> store, std::vector<DevServerOptions::Board> boards,
                     int periodSeconds, Clock clock)
    : store_(std::move(store)),
      boards_(std::move(boards)),
      periodSeconds_(periodSeconds),
      clock_(std::move(clock)),
      http_(std::make_unique<httplib::Server>()) {
  // Stop() waits for idle kept-alive connections; keep that wait short.
  http_->set_keep_alive_timeout(1);
  // The library's default socket options set SO_REUSEPORT, with which a second server binds a
  // port in use and the kernel splits the requests between the two. SO_REUSEADDR alone lets a
  // restart take the port out of TIME_WAIT but never shares a listening one.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // The browser build, served from another origin, may read every answer.
  http_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  http_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    DevServerOptions::Fault fault;
    {
      std::lock_guard lock(faultMutex_);
      fault = fault_;
    }
    using Kind = DevServerOptions::Fault::Kind;
    switch (fault.kind) {
      case Kind::Delay:
        std::this_thread::sleep_for(std::chrono::duration<double>(fault.delaySeconds));
        break;
      case Kind::ServerError:
        response.status = 503;
        response.set_content("ERROR: fault 5xx", "text/plain; charset=utf-8");
        return;
      case Kind::Garbage:
        response.status = 200;
        response.set_content("\x01<<garbage>>{not json|||", "text/plain; charset=utf-8");
        return;
      case Kind::Close:
        // Headers promise a body that never comes: the connection drops mid-answer.
        response.set_content_provider(64, "text/plain",
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
      case Kind::None:
        break;
    }
    const Answer answer = Handle(request.target);
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType.c_str());
  });
  http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    const std::string line = "devserver: " + request.method + " " + MaskCodes(request.target) +
                             " -> " + std::to_string(response.status);
    // Refusals carry their reason, so a misconfigured client is easy to spot.
    if (response.status >= 400 || response.body.rfind("ERROR", 0) == 0) {
      platform::Log::Warning(line, " ", response.body);
    } else {
      platform::Log::Info(line);
    }
  });
}

DevServer::~DevServer() = default;

std::string DevServer::MaskCodes(std::string_view target) const {
  // Every code is a secret even here (the game keeps both codes of its board secret, and an
  // unknown one may be a real code sent to the wrong server): the log names the board instead.
  const auto segments = SplitPath(target);
  if (segments.size() < 2 || segments[0] != "lb") return std::string(target);
  std::string shown = "(unknown code)";
  for (size_t i = 0; i < boards_.size(); ++i) {
    const std::string board = "board " + std::to_string(i + 1);
    if (boards_[i].privateCode == segments[1]) shown = "(write code of " + board + ")";
    if (boards_[i].publicCode == segments[1]) shown = "(read code of " + board + ")";
  }
  const size_t codeEnd = target.find('/', 4);
  return "/lb/" + shown +
         std::string(codeEnd == std::string_view::npos ? "" : target.substr(codeEnd));
}

int DevServer::Bind(const std::string& host, int port) {
  errno = 0;
  const int bound =
      port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    const int error = errno;
    platform::Log::Error(
        "devserver: cannot listen on ", host, ":", port,
        error == EADDRINUSE ? " (address in use)" : " (address in use or not on this machine?)");
  }
  return bound;
}

bool DevServer::Listen() {
  // This flag must be set before `stopRequested_` is read, while Stop does the reverse: it sets
  // its request, then reads this flag. Whichever way the threads interleave, at least one sees the
  // other, so either the loop is skipped or Stop waits for it.
  listenStarted_ = true;
  bool ok = true;
  if (!stopRequested_) ok = http_->listen_after_bind();
  // Releases a Stop that is waiting for the loop to run, which would otherwise spin forever when
  // listening failed or was skipped.
  listenEnded_ = true;
  return ok;
}

void DevServer::Stop() {
  stopRequested_ = true;
  // Returning here is enough, since a later Listen finds the request and never enters its loop.
  // The request is not cleared again, so a stopped server stays stopped.
  if (!listenStarted_) return;
  // The server ignores a stop before its loop runs, so wait for the loop to be up first.
  while (!http_->is_running() && !listenEnded_) std::this_thread::yield();
  http_->stop();
}

void DevServer::SetFault(DevServerOptions::Fault fault) {
  std::lock_guard lock(faultMutex_);
  fault_ = fault;
}

int64_t DevServer::Now() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
}

// Maps a write code to the board's public code, the key under which the store knows the board. The
// pointer leads into `boards_`, which does not change after construction, so request threads can
// use it without a lock.
const std::string* DevServer::BoardOfPrivateCode(std::string_view code) const {
  for (const auto& board : boards_) {
    if (board.privateCode == code) return &board.publicCode;
  }
  return nullptr;
}

const std::string* DevServer::BoardOfPublicCode(std::string_view code) const {
  for (const auto& board : boards_) {
    if (board.publicCode == code) return &board.publicCode;
  }
  return nullptr;
}

DevServer::Answer DevServer::Handle(std::string_view target) {
  // The query is cut off before splitting, so "/lb/X/json?t=1" still has "json" as its third
  // segment. Without a query the position is npos and the whole target is kept.
  const size_t query = target.find_first_of("?#");
  const auto segments = SplitPath(target.substr(0, query));
  // The minimum of three lets both handlers read segments 1 and 2 without checking again.
  if (segments.size() >= 3 && segments[0] == "lb") return HandleBoard(segments);
  if (segments.size() >= 3 && segments[0] == "PlayerCount") return HandlePlayerCount(segments);
  return {404, kUnknownRequest};
}

DevServer::Answer DevServer::HandleBoard(const std::vector<std::string_view>& segments) {
  const std::string_view code = segments[1];
  const std::string_view action = segments[2];

  // Seven segments are "lb", code, "add", name, score, seconds and text. With any other count the
  // request falls through to the 404 below.
  if (action == "add" && segments.size() == 7) {
    const std::string* board = BoardOfPrivateCode(code);
    if (!board) return {200, kUnknownCode};
    const std::string_view name = segments[3];
    const std::string_view text = segments[6];
    int32_t score = 0;
    int32_t seconds = 0;
    if (name.empty() || !IsStorable(name)) return {400, "ERROR: bad name"};
    if (!IsStorable(text)) return {400, "ERROR: bad text"};
    if (!ParseInt32(segments[4], score)) return {400, "ERROR: bad score"};
    if (!ParseInt32(segments[5], seconds)) return {400, "ERROR: bad seconds"};
    // All fields are checked before this call, so a refused request leaves the store unchanged.
    if (!store_->Add(*board, name, score, seconds, text, Now())) {
      return {500, "ERROR: storage"};
    }
    return {200, "OK"};
  }

  const bool read = (action == "pipe" || action == "json") && segments.size() == 3;
  const bool readOne = action == "pipe-get" && segments.size() == 4;
  if (!read && !readOne) return {404, kUnknownRequest};
  const std::string* board = BoardOfPublicCode(code);
  if (!board) return {200, kUnknownCode};
  const auto entries = store_->Ranked(*board);
  // A missing result means the store failed; an empty board is a present but empty list and is
  // answered normally below.
  if (!entries) return {500, "ERROR: storage"};

  if (readOne) {
    // One line, or an empty answer when the name is not on the board.
    for (size_t i = 0; i < entries->size(); ++i) {
      // Names are compared byte for byte in their encoded form, so "a%2Db" does not find "a-b".
      // The index is the same one the full listing shows.
      if ((*entries)[i].name == segments[3]) return {200, PipeLine((*entries)[i], i)};
    }
    return {200, ""};
  }
  if (action == "pipe") {
    std::string body;
    for (size_t i = 0; i < entries->size(); ++i) body += PipeLine((*entries)[i], i);
    return {200, body};
  }
  // The service's JSON: a null board when empty, an object for one entry, an array for more.
  Json leaderboard = nullptr;
  if (entries->size() == 1) {
    leaderboard = {{"entry", JsonEntry(entries->front())}};
  } else if (entries->size() > 1) {
    Json list = Json::array();
    for (const auto& e : *entries) list.push_back(JsonEntry(e));
    leaderboard = {{"entry", std::move(list)}};
  }
  const Json root = {{"dreamlo", {{"leaderboard", std::move(leaderboard)}}}};
  // By default dump throws on invalid UTF-8. The replace handler writes a substitute character, so
  // one bad stored byte does not cost the whole answer.
  return {200, root.dump(-1, ' ', false, Json::error_handler_t::replace),
          "application/json; charset=utf-8"};
}

DevServer::Answer DevServer::HandlePlayerCount(const std::vector<std::string_view>& segments) {
  const std::string_view action = segments[1];
  const std::string_view app = segments[2];
  if (app.empty() || !IsStorable(app)) return {404, kUnknownRequest};

  if (action == "RefreshTime" && segments.size() == 3) {
    return {200, std::to_string(periodSeconds_)};
  }
  if (action == "Add" && segments.size() == 4) {
    const std::string_view player = segments[3];
    if (player.empty() || !IsStorable(player)) return {404, kUnknownRequest};
    if (!store_->SeePlayer(app, player, Now())) return {500, "ERROR: storage"};
    return {200, "OK"};
  }
  if (action == "GetCount" && segments.size() == 3) {
    // Clients report at 85 % of the period, so a player still playing is always counted.
    const auto count = store_->CountPlayersSince(app, Now() - periodSeconds_);
    if (!count) return {500, "ERROR: storage"};
    return {200, std::to_string(*count)};
  }
  return {404, kUnknownRequest};
}

}  // namespace velloran::devserver
