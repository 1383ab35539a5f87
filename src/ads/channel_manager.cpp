/*
 * Turns the deployment setting's text into a Channel in Awake and turns a Channel back into text
 * for the ad service. Both directions read one table, so the accepted and the reported names stay
 * the same.
 */
#include "ads/channel_manager.h"

#include <array>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/deployment_settings.h"

namespace velloran {

platform::Ref<ChannelManager> ChannelManager::Instance;

namespace {

// A new Channel needs an entry here and a larger array size. Without the entry ParseChannel
// rejects its name and ChannelName answers "Test". The warning in Awake lists the names by hand
// and has to be extended too.
constexpr std::array<std::pair<Channel, const char*>, 6> kChannels{{
    {Channel::Taptap, "Taptap"},
    {Channel::Momoyu, "Momoyu"},
    {Channel::_4399, "_4399"},
    {Channel::Google, "Google"},
    {Channel::AppStore, "AppStore"},
    {Channel::Test, "Test"},
}};

}  // namespace

std::string ChannelManager::ChannelName(Channel channel) {
  for (const auto& [c, name] : kChannels) {
    if (c == channel) return name;
  }
  return "Test";
}

std::optional<Channel> ChannelManager::ParseChannel(std::string_view name) {
  for (const auto& [c, text] : kChannels) {
    if (name == text) return c;
  }
  return std::nullopt;
}

void ChannelManager::Awake() {
  Instance = platform::Ref<ChannelManager>(this);
  const auto* deployment = engine().GetSubsystem<platform::DeploymentSettings>();
  if (!deployment) return;
  const std::string& name = deployment->settings().channel;
  if (auto parsed = ParseChannel(name)) {
    channel = *parsed;
  } else {
    platform::Log::Warning("channel setting '", name,
                           "' is not one of Taptap, Momoyu, _4399, Google, AppStore, Test; "
                           "using Test");
    channel = Channel::Test;
  }
}

void ChannelManager::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("channel", channel);
}

}  // namespace velloran
