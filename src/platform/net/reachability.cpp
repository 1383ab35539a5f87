/*
 * Works out the kind of network from the system's interface list, without sending anything.
 * GetInternetReachability lets the override text decide first; otherwise it lists the interface
 * addresses and ClassifyReachability reduces them to one value. No state is kept between calls, so
 * each answer reflects that moment. A reachable result read this way means the system reports a
 * network, not that a server answers.
 */
#include "platform/net/reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>

namespace platform {
namespace {

// Matches from the start of the name and is case-sensitive: "rmnet_data0" matches "rmnet", while
// "v4-rmnet0" needs its own prefix.
bool IsCarrierName(std::string_view name) {
  // Linux modems (wwan), Qualcomm and MediaTek phone radios (rmnet, ccmni), iOS (pdp_ip) and
  // Android's IPv4-over-IPv6 translation on a radio (v4-rmnet).
  constexpr std::array<std::string_view, 5> prefixes = {"wwan", "rmnet", "ccmni", "pdp_ip",
                                                        "v4-rmnet"};
  for (auto prefix : prefixes) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool IsUsableAddress(const sockaddr* address) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    // s_addr is in network byte order, so b[0] is the first octet on any host: 169.254.x.x is
    // refused whatever the CPU's endianness.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&in.s_addr);
    return !(b[0] == 169 && b[1] == 254);  // link-local: no DHCP answer, no network
  }
  if (address->sa_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    // Every interface that is up gets an fe80:: address, network or not.
    return !IN6_IS_ADDR_LINKLOCAL(&in6) && !IN6_IS_ADDR_LOOPBACK(&in6);
  }
  return false;  // AF_PACKET and friends are not addresses
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

InternetReachability ClassifyReachability(const std::vector<NetworkInterfaceAddress>& addresses) {
  bool carrier = false;
  for (const auto& a : addresses) {
    if (!a.up || a.loopback || !a.usable) continue;
    // A local network settles the answer at once, but a carrier is only remembered, since a later
    // entry may outrank it: rmnet_data0 followed by wlan0 gives the local area network.
    if (!IsCarrierName(a.name)) return InternetReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? InternetReachability::ReachableViaCarrierDataNetwork
                 : InternetReachability::NotReachable;
}

std::vector<NetworkInterfaceAddress> ListNetworkInterfaceAddresses() {
  std::vector<NetworkInterfaceAddress> out;
#ifdef __EMSCRIPTEN__
  // A page cannot list the device's interfaces; the browser says only whether it is online.
  const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
  // "browser" matches no carrier prefix, so an online page is classified as a local area network,
  // even on a phone's mobile data.
  out.push_back({.name = "browser", .up = online, .loopback = false, .usable = online});
  return out;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // The list has an entry per address, so an interface may appear several times. The name is
    // copied into a std::string because freeifaddrs releases the original.
    out.push_back({.name = it->ifa_name ? it->ifa_name : "",
                   .up = (it->ifa_flags & IFF_UP) != 0,
                   .loopback = (it->ifa_flags & IFF_LOOPBACK) != 0,
                   .usable = IsUsableAddress(it->ifa_addr)});
  }
  freeifaddrs(list);
  return out;
#endif
}

// An empty result means either "read the interfaces" or "not understood"; only `valid` tells them
// apart.
std::optional<InternetReachability> ParseReachabilityOverride(std::string_view text, bool* valid) {
  if (valid) *valid = true;
  const std::string t = Lower(text);
  if (t.empty() || t == "auto") return std::nullopt;
  if (t == "none") return InternetReachability::NotReachable;
  if (t == "carrier") return InternetReachability::ReachableViaCarrierDataNetwork;
  if (t == "local") return InternetReachability::ReachableViaLocalAreaNetwork;
  if (valid) *valid = false;
  return std::nullopt;
}

InternetReachability GetInternetReachability(std::string_view overrideSetting) {
  // `valid` is not asked for here, so an unknown word quietly falls back to the interfaces.
  if (auto forced = ParseReachabilityOverride(overrideSetting)) return *forced;
  return ClassifyReachability(ListNetworkInterfaceAddresses());
}

const char* ToString(InternetReachability reachability) {
  switch (reachability) {
    case InternetReachability::NotReachable:
      return "NotReachable";
    case InternetReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case InternetReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "?";
}

}  // namespace platform
