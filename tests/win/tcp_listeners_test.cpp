#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "win/tcp_listeners.h"

namespace velmo::test {
namespace {

// Windows Sockets for the test's life.
struct Sockets {
    Sockets() { WSAStartup(MAKEWORD(2, 2), &data); }
    ~Sockets() { WSACleanup(); }
    WSADATA data{};
};

// A socket listening on `address`, its port the system's choice.
class Listening {
public:
    explicit Listening(const sockaddr_storage& address) : socket_(socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP)) {
        sockaddr_storage bound = address;
        int length = address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&bound), length), 0);
        EXPECT_EQ(listen(socket_, 1), 0);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port);
    }
    ~Listening() { closesocket(socket_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    int Port() const { return port_; }

private:
    SOCKET socket_;
    int port_ = 0;
};

sockaddr_storage Ipv4(ULONG address) {
    sockaddr_storage storage{};
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(storage);
    ipv4.sin_family = AF_INET;
    ipv4.sin_addr.s_addr = htonl(address);
    return storage;
}

sockaddr_storage Ipv6(const in6_addr& address) {
    sockaddr_storage storage{};
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(storage);
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_addr = address;
    return storage;
}

TEST(TcpListenersTest, ListsEachListeningSocketWithItsFamilyAddressPortAndOwner) {
    const Sockets sockets;
    const struct {
        const char* what;
        sockaddr_storage address;
        win::IpFamily family;
        win::BoundTo bound_to;
    } cases[] = {
        {"127.0.0.1", Ipv4(INADDR_LOOPBACK), win::IpFamily::kIpv4, win::BoundTo::kLoopback},
        {"0.0.0.0", Ipv4(INADDR_ANY), win::IpFamily::kIpv4, win::BoundTo::kAnyAddress},
        {"::1", Ipv6(in6addr_loopback), win::IpFamily::kIpv6, win::BoundTo::kLoopback},
        {"::", Ipv6(in6addr_any), win::IpFamily::kIpv6, win::BoundTo::kAnyAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Listening listening(c.address);
        const auto listeners = win::ListeningSockets();
        ASSERT_TRUE(listeners);
        const auto found = std::find_if(listeners->begin(), listeners->end(), [&](const win::TcpListener& listener) {
            return listener.port == listening.Port() && listener.family == c.family;
        });
        ASSERT_NE(found, listeners->end());
        EXPECT_EQ(found->address, c.bound_to);
        // Wine names no owner.
        EXPECT_TRUE(found->owner == GetCurrentProcessId() || found->owner == 0) << found->owner;
    }
}

}  // namespace
}  // namespace velmo::test
