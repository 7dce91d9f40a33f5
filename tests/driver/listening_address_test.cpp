#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/listening_address.h"

namespace velmo::test {
namespace {

using win::BoundTo;
using win::IpFamily;
using win::TcpListener;

constexpr DWORD kDriver = 4120;
constexpr DWORD kOther = 2316;
constexpr int kPort = 37071;

TEST(ListeningAddressTest, TheDriverIsReachedOnTheLoopbackAddressWhoseSocketIsItsOwn) {
    const struct {
        const char* what;
        std::optional<std::vector<TcpListener>> listeners;
        std::optional<std::string> address;
    } cases[] = {
        {"both families, as chromedriver binds them",
         std::vector<TcpListener>{{IpFamily::kIpv6, BoundTo::kLoopback, kPort, kDriver},
                                  {IpFamily::kIpv4, BoundTo::kLoopback, kPort, kDriver}},
         "127.0.0.1:37071"},
        {"its IPv4 bind refused, another program's socket on 127.0.0.1",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kLoopback, kPort, kOther},
                                  {IpFamily::kIpv6, BoundTo::kLoopback, kPort, kDriver}},
         "[::1]:37071"},
        {"its IPv4 bind refused, nothing on 127.0.0.1",
         std::vector<TcpListener>{{IpFamily::kIpv6, BoundTo::kLoopback, kPort, kDriver}}, "[::1]:37071"},
        {"another program on both addresses",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kLoopback, kPort, kOther},
                                  {IpFamily::kIpv6, BoundTo::kLoopback, kPort, kOther}},
         std::nullopt},
        {"another program on 127.0.0.1, nothing on ::1",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kLoopback, kPort, kOther}}, std::nullopt},
        {"the driver's sockets only on other numbers and addresses",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kLoopback, kPort + 1, kDriver},
                                  {IpFamily::kIpv4, BoundTo::kOther, kPort, kDriver},
                                  {IpFamily::kIpv6, BoundTo::kOther, kPort, kDriver}},
         std::nullopt},
        {"another program bound to every IPv4 address, the driver to ::1",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kAnyAddress, kPort, kOther},
                                  {IpFamily::kIpv6, BoundTo::kLoopback, kPort, kDriver}},
         "[::1]:37071"},
        {"the driver bound to every address",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kAnyAddress, kPort, kDriver}}, "127.0.0.1:37071"},
        {"127.0.0.1 taken before every address: another program's socket on it takes the connections",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kAnyAddress, kPort, kDriver},
                                  {IpFamily::kIpv4, BoundTo::kLoopback, kPort, kOther}},
         std::nullopt},
        {"no owners named, as under Wine",
         std::vector<TcpListener>{{IpFamily::kIpv4, BoundTo::kLoopback, kPort, 0},
                                  {IpFamily::kIpv6, BoundTo::kLoopback, kPort, 0}},
         "127.0.0.1:37071"},
        {"no table", std::nullopt, "127.0.0.1:37071"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driver::ListeningAddress(c.listeners, kDriver, kPort), c.address) << c.what;
    }
}

}  // namespace
}  // namespace velmo::test
