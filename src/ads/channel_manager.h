#pragma once
// Names the store this build is distributed through: the ad service is told, and the replay
// allowance depends on it. The channel comes from the deployment settings ("channel").
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace velloran {

enum class Channel { Taptap = 0, Momoyu = 1, _4399 = 2, Google = 3, AppStore = 4, Test = 5 };

class ChannelManager final : public platform::Behaviour {
 public:
  Channel channel = Channel::Test;
  static platform::Ref<ChannelManager> Instance;

  /// Registers, then takes the settings' channel; a name that is not a channel falls back to
  /// Test with a log line. Without settings the scene's value stays.
  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;

  /// The channel's name exactly as the ad service expects it ("_4399").
  static std::string ChannelName(Channel channel);
  /// The channel of a name, or nullopt for any other text (case matters).
  static std::optional<Channel> ParseChannel(std::string_view name);
};

}  // namespace velloran
