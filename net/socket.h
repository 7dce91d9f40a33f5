#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The few socket operations the service connection needs, each hiding its own
// platform difference (socket_win32.cpp, socket_posix.cpp).
namespace velmo::net {

using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle kInvalidSocket = ~SocketHandle{0};

// An IPv4 address in network byte order.
using Ipv4Address = std::uint32_t;

// Starts and stops the platform's socket library (reference-counted where
// the platform counts); false when it cannot be started.
bool StartSocketLibrary();
void StopSocketLibrary();

// An IPv4 stream socket, or kInvalidSocket.
SocketHandle CreateStreamSocket();

// A dotted IPv4 text; nothing for anything else (and for 255.255.255.255,
// which the parser cannot tell from its error value).
std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host);
// The first IPv4 address of a host name.
std::optional<Ipv4Address> ResolveIpv4(const std::string& host);

// Connects without blocking for longer than the limit; the socket is left in
// blocking mode. False on refusal, error or when the limit passes first.
bool ConnectWithin(SocketHandle socket, Ipv4Address address, int port, std::chrono::milliseconds limit);

// One send once the socket is writable: the bytes sent, 0 when the limit
// passed first, negative on error.
std::ptrdiff_t SendWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds limit);

// Sends until every byte is out, each send once writable within the limit:
// the count of all bytes, 0 when a limit passed first, negative on error.
// For encrypted records, which are of no use to the peer cut short.
std::ptrdiff_t SendWholeWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds limit);

// One read once the socket is readable: the bytes read, 0 when the limit
// passed first or the peer closed, negative on error.
std::ptrdiff_t ReceiveWithin(SocketHandle socket, char* chunk, std::size_t size, std::chrono::milliseconds limit);

// Shuts the connection down and waits at most `wait` for the peer to close
// its side; reports whether the shutdown itself succeeded.
bool ShutdownAndWait(SocketHandle socket, std::chrono::milliseconds wait);

bool CloseSocket(SocketHandle socket);

}  // namespace velmo::net
