#include "driver/listening_address.h"

namespace velmo::driver {
namespace {

using win::BoundTo;
using win::IpFamily;
using win::TcpListener;

// The socket a connection to the family's loopback address on `port` reaches:
// one bound to that address rather than one bound to any.
const TcpListener* Reached(const std::vector<TcpListener>& listeners, IpFamily family, int port) {
    const TcpListener* reached = nullptr;
    for (const TcpListener& listener : listeners) {
        if (listener.family != family || listener.port != port || listener.address == BoundTo::kOther) {
            continue;
        }
        if (listener.address == BoundTo::kLoopback) {
            return &listener;
        }
        reached = &listener;
    }
    return reached;
}

bool Holds(const TcpListener* listener, DWORD driver) {
    return listener && (listener->owner == driver || listener->owner == 0);
}

}  // namespace

std::optional<std::string> ListeningAddress(const std::optional<std::vector<TcpListener>>& listeners, DWORD driver,
                                            int port) {
    const std::string number = std::to_string(port);
    if (!listeners || Holds(Reached(*listeners, IpFamily::kIpv4, port), driver)) {
        return "127.0.0.1:" + number;
    }
    if (Holds(Reached(*listeners, IpFamily::kIpv6, port), driver)) {
        return "[::1]:" + number;
    }
    return std::nullopt;
}

}  // namespace velmo::driver
