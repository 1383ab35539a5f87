#pragma once
// Whether the device has a network, and of which kind, as the game's online features ask it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InternetReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

/// One address of one network interface, as the system lists it.
struct NetworkInterfaceAddress {
  std::string name;  ///< e.g. "eth0", "wlan0", "rmnet_data0"
  bool up = false;   ///< the interface is up
  bool loopback = false;
  bool usable = false;  ///< an IPv4 or IPv6 address other than a link-local one
};

/// Pure rule: any up, non-loopback interface with a usable address counts; a carrier-named one
/// (wwan*, rmnet*, ccmni*, pdp_ip*, v4-rmnet*) gives the carrier network unless some other
/// interface gives a local area network, which wins.
InternetReachability ClassifyReachability(const std::vector<NetworkInterfaceAddress>& addresses);

/// The machine's interfaces (getifaddrs); empty when they cannot be read.
std::vector<NetworkInterfaceAddress> ListNetworkInterfaceAddresses();

/// "none", "carrier" or "local" (any case) → the value; "" or "auto" → nullopt (read the
/// interfaces); anything else → nullopt and `valid` (when given) false.
std::optional<InternetReachability> ParseReachabilityOverride(std::string_view text,
                                                              bool* valid = nullptr);

/// Any thread. The override (the "reachability" setting) wins when it names a value; otherwise
/// the interfaces are read now. Cheap enough to call once per request, not every frame.
InternetReachability GetInternetReachability(std::string_view overrideSetting = {});

const char* ToString(InternetReachability reachability);

}  // namespace platform
