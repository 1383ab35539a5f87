#pragma once
// Keeps this installation registered as online on the player-count server and reads how many
// players of the app are online: first the reporting period, then reports and counts forever.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/time/routine.h"
#include "platform/ui/text.h"

namespace velloran {

class GetOnlinePlayerCount final : public platform::Behaviour {
 public:
  static platform::Ref<GetOnlinePlayerCount> Instance;
  int onlinePlayerCount = 0;
  /// Set from the online settings at creation; the product name and "-" go in front at start.
  std::string appId;
  std::string playerId;
  std::string url;
  /// The reporting period told by the server, seconds; 0 until it has told a usable one.
  int refreshSeconds = 0;
  /// After each fresh count.
  platform::Signal<> onGetData;
  /// After a failed report or count, or an answer that cannot be used.
  platform::Signal<> onGetDataError;
  bool isTest = false;
  std::string testUrl;
  /// Seconds of real time before the period is asked again after a failure.
  float retrySeconds = 60;
  /// Optional label that shows the count.
  platform::Ref<platform::Text> countText;

  void Awake() override;
  void Start() override;
  void Stop();

  /// A decimal 32-bit integer and nothing else (surrounding white space allowed).
  static std::optional<int> ParseNumber(std::string_view body);

  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine GetRefreshTime();
  platform::Routine GetPlayerCountRepeat();
  std::string Request(std::string_view kind, bool withPlayer) const;
};

}  // namespace velloran
