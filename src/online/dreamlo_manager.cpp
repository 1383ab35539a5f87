/*
 * Builds the leaderboard URLs from one process-wide base address and turns answers in two text
 * formats into DreamloData entries. The Send functions build the same URLs as their Get
 * counterparts and pass them to platform::Http::Get. Reading runs from GetAllDataFromRequest into
 * one of the two readers, and both readers end in MakeEntry, so unescaping and the number and date
 * checks are the same for either format. The readers report through optional pointers and log
 * nothing; GetAllDataFromRequest turns those reports into log lines. The base URL is the only
 * state kept between calls, so SetUrl has to run before any URL is built from it.
 */
#include "online/dreamlo_manager.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/http.h"

namespace velloran {
namespace {

using Json = nlohmann::json;

// The service nests four levels deep; anything far deeper is not an answer of it, and refusing it
// before parsing keeps memory bounded.
constexpr int kMaxJsonDepth = 32;
// Error messages quote at most this much of the offending text.
constexpr size_t kExcerptBytes = 40;
// Caps the whole message, which matters for texts that do not come from Excerpt, such as the
// what() of a JSON exception.
constexpr size_t kMaxMessageBytes = 300;

// The string is created on first use, so other static initialisers may call this. SetUrl assigns
// through the reference, and url() hands out the same object, so a reference kept from url() sees
// later changes.
std::string& BaseUrl() {
  static std::string url = "http://127.0.0.1:8420/lb/";
  return url;
}

// Does not depend on the locale and is defined for negative char values, which std::isspace is
// not.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Empty text counts as blank too.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (!IsSpace(c)) return false;
  }
  return true;
}

// A printable, bounded quote of answer text for a log line; answers may hold anything.
std::string Excerpt(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kExcerptBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  // Text of exactly 40 bytes is quoted whole; from 41 bytes on, the dots after the closing quote
  // show that it was cut.
  out += text.size() > kExcerptBytes ? "\"..." : "\"";
  return out;
}

// Decimal, optionally signed, spaces around allowed; the whole text must be the number.
bool ParseInt32(std::string_view text, int32_t& value) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // std::from_chars takes a leading '-' but no '+', so the plus is removed by hand. The digit
  // check that follows keeps "+-5" from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The pointer test refuses trailing text such as "12abc". A value like 2147483648 fails through
  // `ec`, and `value` then keeps what it held before.
  return ec == std::errc() && ptr == end && !text.empty();
}

// The result is false in every case, so a caller can report and leave in one statement. A null
// `error` drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) {
    if (message.size() > kMaxMessageBytes) message.resize(kMaxMessageBytes);
    *error = std::move(message);
  }
  return false;
}

// Counts the entries a reader leaves out and keeps the first one's reason.
struct SkipCounter {
  std::string* error;
  std::size_t* skipped;
  std::size_t count = 0;
  void Skip(std::string why) {
    // The post-increment lets only the first call see 0 and write its reason; later calls just
    // raise the count. `skipped` is updated at each call, so it is right wherever the reader
    // returns.
    if (count++ == 0) Fail(error, std::move(why));
    if (skipped) *skipped = count;
  }
};

// Builds one entry from its five texts; `where` names the line or element for the message.
bool MakeEntry(const std::string& where, std::string_view name, std::string_view score,
               std::string_view seconds, std::string_view text, std::string_view date,
               DreamloData& entry, std::string* error) {
  // Unescaping happens after the fields were split, so an escaped bar ("%7C") inside a name does
  // not break a pipe line. On a later failure the entry stays partly filled, and the callers drop
  // it.
  entry.name = platform::UnEscapeURL(name);
  entry.text = platform::UnEscapeURL(text);
  if (!ParseInt32(score, entry.score)) {
    return Fail(error, where + ": score " + Excerpt(score) + " is not a 32-bit integer");
  }
  if (!ParseInt32(seconds, entry.seconds)) {
    return Fail(error, where + ": seconds " + Excerpt(seconds) + " is not a 32-bit integer");
  }
  const auto addTime = DreamloDateTime::Parse(date);
  if (!addTime) return Fail(error, where + ": date " + Excerpt(date) + " is not a date and time");
  entry.addTime = *addTime;
  return true;
}

// Deepest nesting of arrays and objects, counted outside strings. Stops counting past `limit`.
bool NestsDeeperThan(std::string_view text, int limit) {
  // One pass with constant memory. Unbalanced closing brackets can take the depth below zero,
  // which does no harm because the parser refuses such text at the first stray one.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 32, the 33rd bracket open at the same time ends the scan.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// A member's value as text: JSON strings as they are, numbers as written in decimal.
bool MemberText(const Json& object, const char* key, const std::string& where, std::string& out,
                std::string* error) {
  const auto it = object.find(key);
  if (it == object.end()) return Fail(error, where + ": member \"" + key + "\" is missing");
  switch (it->type()) {
    case Json::value_t::string:
      out = it->get_ref<const std::string&>();
      return true;
    case Json::value_t::number_integer:
      out = std::to_string(it->get<int64_t>());
      return true;
    case Json::value_t::number_unsigned:
      // The parser stores non-negative integers as unsigned, so an ordinary score arrives here.
      // Values beyond 32 bits pass as text and are refused later by ParseInt32.
      out = std::to_string(it->get<uint64_t>());
      return true;
    case Json::value_t::number_float:
      // A float keeps its fraction in the text, so a score of 12.0 becomes "12.0" and ParseInt32
      // refuses it instead of rounding.
      out = it->dump();
      return true;
    default:
      return Fail(error, where + ": member \"" + key + "\" is " + it->type_name() +
                             ", not text or a number");
  }
}

bool EntryFromJson(const Json& element, const std::string& where, DreamloData& entry,
                   std::string* error) {
  if (!element.is_object()) {
    return Fail(error, where + " is " + std::string(element.type_name()) + ", not an object");
  }
  std::string name, score, seconds, text, date;
  // The chain stops at the first failure, so `error` names the first bad member in this order and
  // `entry` is untouched until all five texts are there.
  return MemberText(element, "name", where, name, error) &&
         MemberText(element, "score", where, score, error) &&
         MemberText(element, "seconds", where, seconds, error) &&
         MemberText(element, "text", where, text, error) &&
         MemberText(element, "date", where, date, error) &&
         MakeEntry(where, name, score, seconds, text, date, entry, error);
}

// The member `key` of `parent`, which must exist; `what` names the parent for the message.
const Json* Member(const Json& parent, const char* key, const char* what, std::string* error) {
  if (!parent.is_object()) {
    Fail(error, std::string(what) + " is " + parent.type_name() + ", not an object");
    return nullptr;
  }
  const auto it = parent.find(key);
  if (it == parent.end()) {
    Fail(error, std::string("member \"") + key + "\" of " + what + " is missing");
    return nullptr;
  }
  // The pointer leads into `parent`, so it is valid only while that JSON tree lives unchanged.
  return &*it;
}

}  // namespace

void DreamloManager::SetUrl(std::string url) {
  // An empty URL stays empty instead of becoming "/", because empty is the value that means
  // switched off.
  if (!url.empty() && url.back() != '/') url += '/';
  BaseUrl() = std::move(url);
}

const std::string& DreamloManager::url() {
  return BaseUrl();
}

std::optional<std::string> DreamloManager::GetPublicWebRequest(std::string_view publicCode,
                                                               DataType dataType) {
  // The switch has no default: a value cast from some other integer falls through to the warning
  // below.
  switch (dataType) {
    case DataType::Pipe:
      return url() + std::string(publicCode) + "/pipe";
    case DataType::Json:
      return url() + std::string(publicCode) + "/json";
  }
  platform::Log::Warning("GetPublicWebRequest: unknown data type ", static_cast<int>(dataType),
                         "; nothing to send");
  return std::nullopt;
}

std::string DreamloManager::GetPrivateWebRequest(std::string_view privateCode,
                                                 std::string_view name, int32_t score,
                                                 std::string_view text) {
  // Only name and text are escaped; the board code goes in as given. The escaping keeps a '/'
  // typed in a name from adding a path segment.
  return url() + std::string(privateCode) + "/add/" + platform::EscapeURL(name) + "/" +
         std::to_string(score) + "/0/" + platform::EscapeURL(text);
}

std::string DreamloManager::GetWebRequestByName(std::string_view publicCode,
                                                std::string_view name) {
  return url() + std::string(publicCode) + "/pipe-get/" + platform::EscapeURL(name);
}

std::shared_ptr<platform::HttpRequest> DreamloManager::SendPublicWebRequest(
    platform::Engine& engine, std::string_view publicCode, DataType dataType) {
  auto requestUrl = GetPublicWebRequest(publicCode, dataType);
  // Callers that pass a DataType they did not check must test for null before awaiting the result.
  if (!requestUrl) return nullptr;
  return platform::Http::Get(engine, std::move(*requestUrl));
}

std::shared_ptr<platform::HttpRequest> DreamloManager::SendPrivateWebRequest(
    platform::Engine& engine, std::string_view privateCode, std::string_view name, int32_t score,
    std::string_view text) {
  return platform::Http::Get(engine, GetPrivateWebRequest(privateCode, name, score, text));
}

std::shared_ptr<platform::HttpRequest> DreamloManager::SendWebRequestByName(
    platform::Engine& engine, std::string_view publicCode, std::string_view name) {
  return platform::Http::Get(engine, GetWebRequestByName(publicCode, name));
}

std::optional<std::vector<DreamloData>> DreamloManager::GetAllDataFromRequest(
    std::string_view requestText, DataType dataType) {
  std::string error;
  std::size_t skipped = 0;
  std::optional<std::vector<DreamloData>> entries;
  switch (dataType) {
    case DataType::Pipe:
      entries = PipeDataToDreamloData(requestText, &error, &skipped);
      break;
    case DataType::Json:
      entries = JsonDataToDreamloData(requestText, &error, &skipped);
      break;
    default:
      platform::Log::Warning("GetAllDataFromRequest: unknown data type ",
                             static_cast<int>(dataType), "; nothing read");
      return std::nullopt;
  }
  // Both readers fill `error` on every path that returns nullopt, so this line carries a reason.
  if (!entries) {
    platform::Log::Error("GetAllDataFromRequest Error: " + error);
    return std::nullopt;
  }
  if (skipped > 0) {
    platform::Log::Warning("GetAllDataFromRequest: ", skipped,
                           skipped == 1 ? " unreadable entry" : " unreadable entries",
                           " left out, the first: ", error);
  }
  // Turning an empty list into nullopt is what lets GetFirstDataFromRequest call front() without a
  // further check.
  if (entries->empty()) return std::nullopt;
  return entries;
}

std::optional<DreamloData> DreamloManager::GetFirstDataFromRequest(std::string_view requestText,
                                                                   DataType dataType) {
  // The whole answer is read, so if the first entry is damaged, the result is the first readable
  // one after it.
  auto entries = GetAllDataFromRequest(requestText, dataType);
  if (!entries) return std::nullopt;
  return std::move(entries->front());
}

std::optional<std::vector<DreamloData>> DreamloManager::PipeDataToDreamloData(
    std::string_view pipeData, std::string* error, std::size_t* skipped) {
  std::vector<DreamloData> entries;
  // Reset first, since SkipCounter writes the number only when something is skipped.
  if (skipped) *skipped = 0;
  if (IsBlank(pipeData)) return entries;
  SkipCounter skips{error, skipped};

  size_t lineNumber = 0;
  size_t start = 0;
  // `start` moves to one past the end after the last line, which ends the loop. For text ending in
  // a line break it first equals the size, giving one last empty line that is passed over.
  while (start <= pipeData.size()) {
    size_t end = pipeData.find('\n', start);
    if (end == std::string_view::npos) end = pipeData.size();
    const std::string_view line = pipeData.substr(start, end - start);
    start = end + 1;
    // Empty lines are counted before they are passed over, so the number in a message matches the
    // line in the answer.
    ++lineNumber;
    if (line.empty()) continue;

    // Only the first five fields count; the rest of the line (the service's index) is ignored.
    std::array<std::string_view, 5> fields;
    size_t count = 0;
    size_t fieldStart = 0;
    // "a|10|0|hi|date|7" fills five fields and leaves "7" unread. "a|10" stops with count 2 and is
    // skipped below.
    while (count < fields.size()) {
      const size_t bar = line.find('|', fieldStart);
      if (bar == std::string_view::npos) {
        fields[count++] = line.substr(fieldStart);
        break;
      }
      fields[count++] = line.substr(fieldStart, bar - fieldStart);
      fieldStart = bar + 1;
    }
    const std::string where = "line " + std::to_string(lineNumber);
    std::string why;
    if (count < fields.size()) {
      skips.Skip(where + ": " + std::to_string(count) + " of 5 fields in " + Excerpt(line));
      continue;
    }
    DreamloData entry;
    if (!MakeEntry(where, fields[0], fields[1], fields[2], fields[3], fields[4], entry, &why)) {
      skips.Skip(std::move(why));
      continue;
    }
    entries.push_back(std::move(entry));
  }
  // Lines were present but none could be read: this is a failure, not an empty board.
  if (entries.empty() && skips.count > 0) return std::nullopt;
  return entries;
}

std::optional<std::vector<DreamloData>> DreamloManager::JsonDataToDreamloData(
    std::string_view jsonData, std::string* error, std::size_t* skipped) {
  if (skipped) *skipped = 0;
  if (NestsDeeperThan(jsonData, kMaxJsonDepth)) {
    Fail(error, "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return std::nullopt;
  }
  Json root;
  try {
    // Empty text is not valid JSON and throws here, so a blank answer fails in this reader, while
    // the pipe reader takes it as an empty board.
    root = Json::parse(jsonData.begin(), jsonData.end());
  } catch (const Json::exception& e) {
    Fail(error, e.what());
    return std::nullopt;
  }

  std::vector<DreamloData> entries;
  const Json* dreamlo = Member(root, "dreamlo", "the root", error);
  if (!dreamlo) return std::nullopt;
  const Json* leaderboard = Member(*dreamlo, "leaderboard", "\"dreamlo\"", error);
  if (!leaderboard) return std::nullopt;
  // A null here or under "entry" means a board without entries; a missing member is an error
  // instead.
  if (leaderboard->is_null()) return entries;
  const Json* entry = Member(*leaderboard, "entry", "\"leaderboard\"", error);
  if (!entry) return std::nullopt;
  if (entry->is_null()) return entries;

  // Several entries come as an array, a single one as a bare object, so both shapes have to be
  // accepted.
  if (entry->is_array()) {
    entries.reserve(entry->size());
    SkipCounter skips{error, skipped};
    for (size_t i = 0; i < entry->size(); ++i) {
      DreamloData data;
      std::string why;
      if (!EntryFromJson((*entry)[i], "entry " + std::to_string(i), data, &why)) {
        skips.Skip(std::move(why));
        continue;
      }
      entries.push_back(std::move(data));
    }
    if (entries.empty() && skips.count > 0) return std::nullopt;
  } else {
    DreamloData data;
    // With a lone entry there is nothing else to keep, so a bad one fails the whole read and
    // `skipped` stays 0.
    if (!EntryFromJson(*entry, "entry", data, error)) return std::nullopt;
    entries.push_back(std::move(data));
  }
  return entries;
}

}  // namespace velloran
