#pragma once
#include <cstdint>
#include <string>

namespace velloran {

/// What a rewarded ad pays; the values are fixed (callers and reports use them).
enum class RewardType : std::int32_t {
  None = 0,
  SkipLevel = 1,
  CoinMultiply = 2,
  AddCoin = 3,
  RefreshLevel = 4,
  SimpleSkipLevel = 5,
  GetRoom = 6,
  AddReplayCount = 7,
};

/// The enumerator's name ("CoinMultiply"), as analytics reports it; the number for any other
/// value.
std::string RewardTypeName(RewardType type);

}  // namespace velloran
