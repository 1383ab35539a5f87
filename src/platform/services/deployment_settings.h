#pragma once
#include <memory>
#include <utility>

#include "platform/core/subsystem.h"
#include "platform/services/settings.h"

namespace platform {

/// The deployment settings the application loaded, for game code that needs a deployment value
/// (ad ids, the channel). Add it to the engine as a subsystem; reach it with
/// Engine::GetSubsystem<DeploymentSettings>(). Read-only; any thread.
class DeploymentSettings final : public Subsystem {
 public:
  explicit DeploymentSettings(std::shared_ptr<const Settings> settings)
      : settings_(settings ? std::move(settings) : std::make_shared<const Settings>()) {}
  const Settings& settings() const { return *settings_; }

 private:
  std::shared_ptr<const Settings> settings_;
};

}  // namespace platform
