#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace velmo::win {

enum class IpFamily { kIpv4, kIpv6 };

// Where a listening socket is bound: the loopback address of its family
// (127.0.0.1, ::1), any address of it (0.0.0.0, ::), or another one.
enum class BoundTo { kLoopback, kAnyAddress, kOther };

// One listening TCP socket, as Windows lists it.
struct TcpListener {
    IpFamily family = IpFamily::kIpv4;
    BoundTo address = BoundTo::kLoopback;
    int port = 0;
    // The process that holds it; 0 where Windows names none (Wine names none
    // for any socket).
    DWORD owner = 0;
};

// Every listening TCP socket of both families; nothing when Windows cannot
// list them.
std::optional<std::vector<TcpListener>> ListeningSockets();

}  // namespace velmo::win
