// Feeds arbitrary text to the deployment settings as a settings file. Whatever the file, applying
// it never fails, and no secret it sets ever reaches a log line: every line written while it is
// read, and a line quoting each secret afterwards, are checked for the secrets' values. (The
// defaults are the dev server's and no secret; a file may well name them.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace {

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Secrets shorter than this can occur in ordinary text by chance ("0", "a"); the check is about
// codes and keys, which are long.
constexpr size_t kCheckedSecretLength = 8;

std::vector<const std::string*> Secrets(const platform::Settings& settings) {
  return {&settings.challengePrivateCode, &settings.challengePublicCode, &settings.adsAppKey};
}

void CheckNoSecretIn(const platform::Settings& settings) {
  static const platform::Settings kDefaults;
  const auto defaults = Secrets(kDefaults);
  const auto secrets = Secrets(settings);
  for (size_t i = 0; i < secrets.size(); ++i) {
    const std::string* secret = secrets[i];
    if (secret->size() < kCheckedSecretLength || *secret == *defaults[i]) continue;
    for (const auto& line : Lines()) {
      if (line.find(*secret) != std::string::npos) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Log::SetSink(
      [](platform::LogLevel, const std::string& line) { Lines().push_back(line); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Log::ClearSecrets();
  Lines().clear();
  platform::Settings settings;
  settings.ApplyJson(text, "Fuzz/settings.json");
  settings.RegisterSecrets();
  for (const std::string* secret : Secrets(settings)) {
    platform::Log::Error("quoting a secret: ", *secret);
  }
  CheckNoSecretIn(settings);
  return 0;
}
