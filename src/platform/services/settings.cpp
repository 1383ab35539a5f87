/*
 * Fills a Settings object from a JSON file and from environment variables, with one table of keys
 * steering both. Each row ties a key name to a Settings member, a value kind and an optional
 * check. File values and environment texts both end up as JSON values that pass through the same
 * assignment step, so the same checks hold for either source. The environment is applied after the
 * file and therefore wins. Secret values are registered with the log before any line that might
 * quote them, and a rejected value is logged and leaves the member as it was.
 */
#include "platform/services/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {
namespace {

using nlohmann::json;

// Picks the branch in both FromEnvironmentText and Assign as well as the wording in KindName, so a
// new kind needs a case in all three and a member pointer in KeyDef.
enum class Kind { Text, Number, Integer, Boolean };

/// One documented key. Exactly one member pointer is set, matching `kind`. `check` may normalise
/// a value of the right type and returns why it is unusable ("" when it is fine).
struct KeyDef {
  std::string_view name;
  Kind kind;
  // Has the value registered with Log for masking, besides hiding it in error lines.
  // RegisterSecrets reads such keys through `text`, so a secret key must be of kind Text.
  bool secret = false;
  /// A board code: a bad value is never shown, secret or not.
  bool code = false;
  std::string Settings::*text = nullptr;
  double Settings::*number = nullptr;
  std::int64_t Settings::*integer = nullptr;
  bool Settings::*boolean = nullptr;
  // Takes the string by reference so that its edits are what gets stored. Null accepts any string.
  std::string (*checkText)(std::string&) = nullptr;
  std::string (*checkNumber)(double) = nullptr;
};

// substr clamps to the length of the text, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change, whatever the locale; the bytes of multi-byte UTF-8 characters
    // pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An empty address is allowed: it switches its service off.
std::string CheckHttpUrl(std::string& url) {
  if (url.empty()) return "";
  const std::string lower = Lower(url);
  if (!StartsWith(lower, "http://") && !StartsWith(lower, "https://")) {
    return "must be an http:// or https:// URL";
  }
  return "";
}

// Codes and paths are appended directly, so the base must end with a slash.
std::string CheckBaseUrlWithSlash(std::string& url) {
  std::string why = CheckHttpUrl(url);
  if (why.empty() && !url.empty() && url.back() != '/') url += '/';
  return why;
}

// Request paths are appended as "{0}/PlayerCount/...", so the base must not end with a slash.
std::string CheckBaseUrlWithoutSlash(std::string& url) {
  std::string why = CheckHttpUrl(url);
  while (why.empty() && !url.empty() && url.back() == '/') url.pop_back();
  return why;
}

std::string CheckNotEmpty(std::string& text) {
  return text.empty() ? "must not be empty" : "";
}

// Board codes go straight into request paths, so only the forms the service issues pass.
bool AllOf(std::string_view text, bool (*ok)(char)) {
  // An empty text passes, so callers rely on their own length test to refuse it.
  for (char c : text) {
    if (!ok(c)) return false;
  }
  return true;
}
std::string CheckWriteCode(std::string& code) {
  const bool fits = code.size() == 44 && AllOf(code, [](char c) {
                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
                    });
  return fits ? "" : "must be 44 letters, digits, '_' or '-'";
}
std::string CheckReadCode(std::string& code) {
  // Upper-case hex is refused rather than converted, so the stored code is exactly what was
  // written.
  const bool fits = code.size() == 24 && AllOf(code, [](char c) {
                      return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9');
                    });
  return fits ? "" : "must be 24 lower-case hex digits";
}

std::string CheckReachability(std::string& text) {
  const std::string t = Lower(text);
  // The comparison ignores case and the lower-case form is stored: "Local" ends up as "local", so
  // code reading the setting meets a single spelling. Empty is kept as empty, not turned into
  // "auto".
  if (t.empty() || t == "auto" || t == "none" || t == "carrier" || t == "local") {
    text = t;
    return "";
  }
  return "must be one of \"auto\", \"none\", \"carrier\", \"local\" (or empty)";
}

std::string CheckRenderQuality(std::string& text) {
  const std::string t = Lower(text);
  if (t.empty() || t == "auto" || t == "low" || t == "high") {
    text = t;
    return "";
  }
  return "must be one of \"auto\", \"low\", \"high\" (or empty)";
}

std::string CheckFraction(double v) {
  // Both ends are allowed. The test is phrased as what must hold, so a NaN would fail it too.
  return v >= 0 && v <= 1 ? "" : "must be between 0 and 1";
}
std::string CheckPositive(double v) {
  return v > 0 ? "" : "must be greater than 0";
}
std::string CheckNotNegative(double v) {
  return v >= 0 ? "" : "must not be negative";
}

KeyDef Text(std::string_view name, std::string Settings::*member,
            std::string (*check)(std::string&) = nullptr, bool secret = false) {
  // Members not named here keep the defaults from KeyDef, which leaves the other member pointers
  // null. Designated initializers must follow the declaration order of KeyDef.
  return {.name = name, .kind = Kind::Text, .secret = secret, .text = member, .checkText = check};
}
// Being a code and being secret are separate: the version code is hidden when it is rejected, yet
// it is not registered for masking in other log lines.
KeyDef Code(std::string_view name, std::string Settings::*member,
            std::string (*check)(std::string&), bool secret) {
  KeyDef key = Text(name, member, check, secret);
  key.code = true;
  return key;
}
KeyDef Secret(std::string_view name, std::string Settings::*member) {
  return Text(name, member, nullptr, true);
}
KeyDef Number(std::string_view name, double Settings::*member, std::string (*check)(double)) {
  return {.name = name, .kind = Kind::Number, .number = member, .checkNumber = check};
}
// Takes no check because Assign holds every integer key to the same rule, greater than 0.
KeyDef Integer(std::string_view name, std::int64_t Settings::*member) {
  return {.name = name, .kind = Kind::Integer, .integer = member};
}
KeyDef Boolean(std::string_view name, bool Settings::*member) {
  return {.name = name, .kind = Kind::Boolean, .boolean = member};
}

const std::vector<KeyDef>& Table() {
  // Built on first use and constant afterwards, so pointers from FindKey stay valid. The row order
  // is the order Keys returns and the order in which environment variables are applied.
  static const std::vector<KeyDef> table = {
      Text("dreamlo.baseUrl", &Settings::dreamloBaseUrl, CheckBaseUrlWithSlash),
      Code("dreamlo.challengePrivateCode", &Settings::challengePrivateCode, CheckWriteCode, true),
      Code("dreamlo.challengePublicCode", &Settings::challengePublicCode, CheckReadCode, true),
      Code("dreamlo.versionPublicCode", &Settings::versionPublicCode, CheckReadCode, false),
      Text("playerCount.baseUrl", &Settings::playerCountBaseUrl, CheckBaseUrlWithoutSlash),
      Text("playerCount.testUrl", &Settings::playerCountTestUrl, CheckBaseUrlWithoutSlash),
      Text("playerCount.appId", &Settings::playerCounterAppId, CheckNotEmpty),
      Text("download.baseUrl", &Settings::downloadBaseUrl, CheckBaseUrlWithSlash),
      Text("ads.appId", &Settings::adsAppId),
      Secret("ads.appKey", &Settings::adsAppKey),
      Text("ads.rewardedVideoPlacementId", &Settings::adsRewardedVideoPlacementId),
      Text("ads.interstitialPlacementId", &Settings::adsInterstitialPlacementId),
      Text("ads.bannerPlacementId", &Settings::adsBannerPlacementId),
      Number("testAds.fillRate", &Settings::testAdsFillRate, CheckFraction),
      Number("testAds.loadLatencySeconds", &Settings::testAdsLoadLatencySeconds, CheckNotNegative),
      Number("testAds.videoSeconds", &Settings::testAdsVideoSeconds, CheckPositive),
      Boolean("testAds.failInitialization", &Settings::testAdsFailInitialization),
      Boolean("testAds.failLoad", &Settings::testAdsFailLoad),
      Boolean("testAds.failShow", &Settings::testAdsFailShow),
      Boolean("testAds.duplicateReward", &Settings::testAdsDuplicateReward),
      Boolean("testAds.failAfterStart", &Settings::testAdsFailAfterStart),
      Text("channel", &Settings::channel, CheckNotEmpty),
      Number("http.connectTimeoutSeconds", &Settings::httpConnectTimeoutSeconds, CheckPositive),
      Number("http.totalTimeoutSeconds", &Settings::httpTotalTimeoutSeconds, CheckPositive),
      Integer("http.maxBodyBytes", &Settings::httpMaxBodyBytes),
      Text("reachability", &Settings::reachability, CheckReachability),
      Text("font.path", &Settings::fontPath),
      Text("language", &Settings::language),
      Text("render.quality", &Settings::renderQuality, CheckRenderQuality),
  };
  return table;
}

// Matches the exact spelling, case included; null means the key is unknown.
const KeyDef* FindKey(std::string_view name) {
  for (const auto& k : Table()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// The phrases are written to follow "must be" in an error line.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a string";
    case Kind::Number:
      return "a number";
    case Kind::Integer:
      return "an integer";
    case Kind::Boolean:
      return "true or false";
  }
  return "?";
}

/// Stores `value` under `key`; returns why it cannot ("" when stored).
std::string Assign(Settings& s, const KeyDef& key, const json& value) {
  switch (key.kind) {
    case Kind::Text: {
      if (!value.is_string()) return std::string("must be ") + KindName(key.kind);
      // The check works on a copy, and the member is written only after it passes, so a refused
      // value leaves no half-normalised text behind.
      std::string v = value.get<std::string>();
      if (key.checkText) {
        if (std::string why = key.checkText(v); !why.empty()) return why;
      }
      s.*key.text = std::move(v);
      return "";
    }
    case Kind::Number: {
      // Whole numbers count as numbers too, so 5 is as good as 5.0 here.
      if (!value.is_number()) return std::string("must be ") + KindName(key.kind);
      const double v = value.get<double>();
      if (!std::isfinite(v)) return "must be a finite number";
      if (key.checkNumber) {
        if (std::string why = key.checkNumber(v); !why.empty()) return why;
      }
      s.*key.number = v;
      return "";
    }
    case Kind::Integer: {
      // A JSON number with a fraction part is refused even when it is whole: 1024 passes, 1024.0
      // does not.
      if (!value.is_number_integer()) return std::string("must be ") + KindName(key.kind);
      // Must come before the signed conversion: 9223372036854775808, one above INT64_MAX, would
      // otherwise turn into a negative number and be reported as not greater than 0.
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) {
        return "is too large";
      }
      const std::int64_t v = value.get<std::int64_t>();
      if (v <= 0) return "must be greater than 0";
      s.*key.integer = v;
      return "";
    }
    case Kind::Boolean: {
      if (!value.is_boolean()) return std::string("must be ") + KindName(key.kind);
      s.*key.boolean = value.get<bool>();
      return "";
    }
  }
  return "has an unknown kind";
}

/// An environment text as the JSON value of the key's kind; null when it does not read as one.
json FromEnvironmentText(Kind kind, const std::string& text) {
  switch (kind) {
    case Kind::Text:
      return text;
    case Kind::Number: {
      if (text.empty()) return nullptr;
      char* end = nullptr;
      // strtod sets errno on a range error but does not clear it on success, so a leftover value
      // would make a good number look bad.
      errno = 0;
      const double v = std::strtod(text.c_str(), &end);
      // The whole text must be consumed: "10s" stops at the "s" and is refused, and so is a text
      // with no digits, where `end` stays at the start.
      if (errno != 0 || *end != '\0') return nullptr;
      return v;
    }
    case Kind::Integer: {
      if (text.empty()) return nullptr;
      char* end = nullptr;
      errno = 0;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      if (errno != 0 || *end != '\0') return nullptr;
      return static_cast<std::int64_t>(v);
    }
    case Kind::Boolean: {
      // More spellings are accepted than in the file, where only a JSON true or false will do,
      // since an environment variable is always text.
      const std::string t = Lower(text);
      if (t == "1" || t == "true" || t == "yes" || t == "on") return true;
      if (t == "0" || t == "false" || t == "no" || t == "off") return false;
      return nullptr;
    }
  }
  return nullptr;
}

/// Registers the secret values the environment sets, before any line that could echo one (a
/// secret pasted into the wrong key is still a secret).
void RegisterEnvironmentSecrets(const Settings::Environment& environment) {
  // Calling an empty std::function would throw, so no environment means nothing to register.
  if (!environment) return;
  for (const auto& key : Table()) {
    if (!key.secret) continue;
    if (const std::optional<std::string> text = environment(Settings::EnvironmentName(key.name)))
      Log::AddSecret(*text);
  }
}

/// The offending value for an error line; secrets and codes are never shown. Masked before it
/// is cut: a cut secret would no longer be found whole.
std::string Shown(const KeyDef& key, const json& value) {
  if (key.secret || key.code) return "(hidden)";
  // dump writes the value as JSON, so a string appears in its quotes and a number without them.
  // Beyond 80 bytes, the first 77 and "..." are kept.
  std::string text = Log::Redact(value.dump());
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  return text;
}

}  // namespace

void Settings::ApplyJson(std::string_view jsonText, std::string_view source) {
  json document;
  try {
    document = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    // Only the position: the parser's own message quotes the text around it, which may be a
    // secret.
    Log::Error("settings file \"", source, "\" is not valid JSON (parse error at byte ", e.byte,
               "); every setting keeps its default");
    // Nothing has been assigned yet, so a document that fails to parse changes no setting at all.
    return;
  } catch (const json::exception&) {
    // A number beyond any type's range is reported apart from syntax errors, without a position.
    Log::Error("settings file \"", source,
               "\" is not valid JSON (a number out of range); every setting keeps its default");
    return;
  }
  if (!document.is_object()) {
    Log::Error("settings file \"", source,
               "\" must hold a JSON object of \"key\": value pairs; every setting keeps its "
               "default");
    return;
  }
  // Every secret of the file is masked before the first line about any key.
  for (const auto& [name, value] : document.items()) {
    const KeyDef* key = FindKey(name);
    // Registered before any check, so a secret that Assign later refuses is masked as well.
    if (key && key->secret && value.is_string()) Log::AddSecret(value.get<std::string>());
  }
  for (const auto& [name, value] : document.items()) {
    // Keys are flat names with dots: {"dreamlo": {"baseUrl": "..."}} is reported as the unknown
    // key "dreamlo".
    const KeyDef* key = FindKey(name);
    if (!key) {
      Log::Error("settings file \"", source, "\": unknown key \"", name,
                 "\" ignored (the keys are listed in docs/settings.md)");
      continue;
    }
    // Each key stands alone: one bad value is reported, and the remaining keys are still applied.
    if (std::string why = Assign(*this, *key, value); !why.empty()) {
      Log::Error("settings file \"", source, "\": key \"", name, "\" ", why, ", got ",
                 Shown(*key, value), "; the key keeps its default");
    }
  }
}

void Settings::ApplyEnvironment(const Environment& environment) {
  if (!environment) return;
  // Load has already done this, but the method can also be called on its own, and the masking must
  // then still come before its first error line.
  RegisterEnvironmentSecrets(environment);
  for (const auto& key : Table()) {
    const std::string variable = EnvironmentName(key.name);
    const std::optional<std::string> text = environment(variable);
    if (!text) continue;
    const json value = FromEnvironmentText(key.kind, *text);
    // Null marks a text that does not read as the key's kind. Text keys do not get here, since any
    // string, even an empty one, is a valid text value.
    if (value.is_null()) {
      Log::Error("settings: environment variable ", variable, " (key \"", key.name, "\") must be ",
                 KindName(key.kind), ", got ",
                 key.secret || key.code ? std::string("(hidden)") : "\"" + *text + "\"",
                 "; ignored");
      continue;
    }
    // The value has the right kind by now, so what remains is mostly the range or format check. On
    // refusal the member keeps what the file or the default gave it.
    if (std::string why = Assign(*this, key, value); !why.empty()) {
      Log::Error("settings: environment variable ", variable, " (key \"", key.name, "\") ", why,
                 ", got ", Shown(key, value), "; ignored");
    }
  }
}

void Settings::RegisterSecrets() const {
  for (const auto& key : Table()) {
    if (key.secret) Log::AddSecret(this->*key.text);
  }
}

Settings Settings::Load(const std::filesystem::path& file, bool fileRequired) {
  return Load(file, fileRequired, ProcessEnvironment());
}

Settings Settings::Load(const std::filesystem::path& file, bool fileRequired,
                        const Environment& environment) {
  Settings settings;
  // The environment is applied last, but its secrets must be masked in the file's lines too.
  RegisterEnvironmentSecrets(environment);
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as absent and
  // falls to the branches below.
  if (!file.empty() && std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad() || !in.is_open()) {
      Log::Error("settings file \"", file.string(), "\" cannot be read; using the defaults");
    } else {
      // An empty file gets this far and is reported as invalid JSON, not as missing.
      settings.ApplyJson(text.str(), file.string());
    }
  } else if (fileRequired) {
    Log::Error("settings file \"", file.string(), "\" not found; using the defaults");
  } else {
    Log::Debug("no settings file at \"", file.string(), "\"; using the defaults");
  }
  settings.ApplyEnvironment(environment);
  // Runs last to cover the values finally in force, including defaults that neither the file nor
  // the environment replaced.
  settings.RegisterSecrets();
  return settings;
}

std::filesystem::path Settings::DefaultPath(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "settings.json";
}

std::vector<std::string_view> Settings::Keys() {
  std::vector<std::string_view> keys;
  for (const auto& key : Table()) keys.push_back(key.name);
  return keys;
}

// "http.maxBodyBytes" becomes "VELLORAN_HTTP_MAXBODYBYTES": inner capitals get no underscore, so
// two keys differing only in case would share one variable.
std::string Settings::EnvironmentName(std::string_view key) {
  std::string out = "VELLORAN_";
  for (char c : key) {
    if (c == '.') {
      out += '_';
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else {
      out += c;
    }
  }
  return out;
}

Settings::Environment Settings::ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    // A variable set to nothing yields an empty string, not nullopt, so it overrides the file: for
    // an address key, that switches the service off. The value is copied because later changes to
    // the environment may invalidate the pointer.
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

}  // namespace platform
