/*
 * Checks how a list of network interface addresses is reduced to one InternetReachability value,
 * and how a setting string can replace that result. ClassifyReachability is tested with made-up
 * lists, so those cases do not depend on the machine. GetInternetReachability joins the parts: a
 * recognised override decides the answer, otherwise the machine's own interfaces are classified.
 */
#include "platform/net/reachability.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {
namespace {

using R = InternetReachability;

// Builds an address that passes every condition for being counted, leaving the name as the only
// thing that decides between local network and carrier.
NetworkInterfaceAddress Up(std::string name) {
  return {.name = std::move(name), .up = true, .loopback = false, .usable = true};
}

struct ClassifyCase {
  const char* what;
  std::vector<NetworkInterfaceAddress> addresses;
  R expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) {
  *os << c.what;
}

class ClassifyReachabilityTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyReachabilityTest, Classifies) {
  EXPECT_EQ(ClassifyReachability(GetParam().addresses), GetParam().expected) << GetParam().what;
}

// An interface counts only if it is up, usable and not loopback. Those that fail leave exactly one
// condition unmet: "Down" is usable but not up, and fields not named in an initialiser stay at
// their defaults. In the last case the radio is listed first, so the local network wins by kind
// and not by position.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, ClassifyReachabilityTest,
    ::testing::Values(
        ClassifyCase{"Nothing", {}, R::NotReachable},
        ClassifyCase{"LoopbackOnly",
                     {{.name = "lo", .up = true, .loopback = true, .usable = true}},
                     R::NotReachable},
        ClassifyCase{"Down", {{.name = "eth0", .up = false, .usable = true}}, R::NotReachable},
        ClassifyCase{"NoUsableAddress", {{.name = "eth0", .up = true}}, R::NotReachable},
        ClassifyCase{"Ethernet", {Up("eth0")}, R::ReachableViaLocalAreaNetwork},
        ClassifyCase{"Wifi", {Up("wlan0")}, R::ReachableViaLocalAreaNetwork},
        ClassifyCase{"Modem", {Up("wwan0")}, R::ReachableViaCarrierDataNetwork},
        ClassifyCase{"Qualcomm", {Up("rmnet_data0")}, R::ReachableViaCarrierDataNetwork},
        ClassifyCase{"Mediatek", {Up("ccmni1")}, R::ReachableViaCarrierDataNetwork},
        ClassifyCase{
            "WifiWinsOverRadio", {Up("rmnet0"), Up("wlan0")}, R::ReachableViaLocalAreaNetwork}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ReachabilityOverride, ParsesTheSetting) {
  EXPECT_EQ(ParseReachabilityOverride("none"), R::NotReachable);
  EXPECT_EQ(ParseReachabilityOverride("carrier"), R::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(ParseReachabilityOverride("LOCAL"), R::ReachableViaLocalAreaNetwork);
  // Both "no override" and "not understood" return nullopt, so the flag is needed to tell them
  // apart: "" and "auto" are valid, "wifi" is not.
  bool valid = false;
  EXPECT_EQ(ParseReachabilityOverride("", &valid), std::nullopt);
  EXPECT_TRUE(valid);
  EXPECT_EQ(ParseReachabilityOverride("auto", &valid), std::nullopt);
  EXPECT_TRUE(valid);
  EXPECT_EQ(ParseReachabilityOverride("wifi", &valid), std::nullopt);
  EXPECT_FALSE(valid);
}

TEST(ReachabilityOverride, WinsOverTheInterfaces) {
  EXPECT_EQ(GetInternetReachability("none"), R::NotReachable);
  EXPECT_EQ(GetInternetReachability("carrier"), R::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(GetInternetReachability("local"), R::ReachableViaLocalAreaNetwork);
}

TEST(Reachability, ReadsThisMachinesInterfaces) {
  const auto addresses = ListNetworkInterfaceAddresses();
  // Every Linux machine has a loopback interface, and it never counts.
  bool sawLoopback = false;
  for (const auto& a : addresses) sawLoopback |= a.loopback;
  EXPECT_TRUE(sawLoopback);
  // The actual value depends on the machine, so the test checks only that the default path agrees
  // with classifying the same list.
  EXPECT_EQ(GetInternetReachability(), ClassifyReachability(addresses));
}

}  // namespace
}  // namespace platform
