#include "net/socket.h"

#include <winsock2.h>
#include <windows.h>

#include <cstring>

namespace velmo::net {
namespace {

SOCKET Native(SocketHandle socket) { return static_cast<SOCKET>(socket); }

timeval ToTimeval(std::chrono::milliseconds limit) {
    return timeval{static_cast<long>(limit.count() / 1000), static_cast<long>(limit.count() % 1000 * 1000)};
}

// select for one socket: positive when ready, 0 on time-out, negative on error.
int WaitFor(SocketHandle socket, bool writable, std::chrono::milliseconds limit) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(Native(socket), &ready);
    timeval time_limit = ToTimeval(limit);
    return select(0, writable ? nullptr : &ready, writable ? &ready : nullptr, nullptr, &time_limit);
}

bool SetBlocking(SocketHandle socket, bool blocking) {
    u_long non_blocking = blocking ? 0 : 1;
    return ioctlsocket(Native(socket), FIONBIO, &non_blocking) == 0;
}

class ScopedEvent {
public:
    ScopedEvent() : handle_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~ScopedEvent() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    ScopedEvent(const ScopedEvent&) = delete;
    ScopedEvent& operator=(const ScopedEvent&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

bool StartSocketLibrary() {
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

void StopSocketLibrary() { WSACleanup(); }

SocketHandle CreateStreamSocket() {
    const SOCKET created = socket(AF_INET, SOCK_STREAM, 0);
    return created == INVALID_SOCKET ? kInvalidSocket : static_cast<SocketHandle>(created);
}

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host) {
    const unsigned long address = inet_addr(host.c_str());
    if (address == INADDR_NONE) {
        return std::nullopt;
    }
    return static_cast<Ipv4Address>(address);
}

std::optional<Ipv4Address> ResolveIpv4(const std::string& host) {
    const hostent* entry = gethostbyname(host.c_str());
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr) {
        return std::nullopt;
    }
    in_addr address;
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return static_cast<Ipv4Address>(address.s_addr);
}

bool ConnectWithin(SocketHandle socket, Ipv4Address address, int port, std::chrono::milliseconds limit) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<u_short>(port));
    target.sin_addr.s_addr = address;
    if (!SetBlocking(socket, false)) {
        return false;
    }
    if (connect(Native(socket), reinterpret_cast<const sockaddr*>(&target), sizeof target) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        return false;
    }
    // A refused connect shows up among the failed sockets, never as writable.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Native(socket), &writable);
    FD_SET(Native(socket), &failed);
    timeval time_limit = ToTimeval(limit);
    const int ready = select(0, nullptr, &writable, &failed, &time_limit);
    const bool connected = ready > 0 && FD_ISSET(Native(socket), &writable);
    return SetBlocking(socket, true) && connected;
}

std::ptrdiff_t SendWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds limit) {
    const int ready = WaitFor(socket, true, limit);
    if (ready <= 0) {
        return ready == 0 ? 0 : -1;
    }
    return send(Native(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
}

std::ptrdiff_t ReceiveWithin(SocketHandle socket, char* chunk, std::size_t size, std::chrono::milliseconds limit) {
    const int ready = WaitFor(socket, false, limit);
    if (ready <= 0) {
        return ready == 0 ? 0 : -1;
    }
    return recv(Native(socket), chunk, static_cast<int>(size), 0);
}

bool ShutdownAndWait(SocketHandle socket, std::chrono::milliseconds wait) {
    ScopedEvent closed;
    if (closed.get() == nullptr) {
        return false;
    }
    WSAEventSelect(Native(socket), closed.get(), FD_CLOSE);
    const bool shut_down = shutdown(Native(socket), SD_BOTH) == 0;
    if (shut_down) {
        WaitForSingleObject(closed.get(), static_cast<DWORD>(wait.count()));
    }
    return shut_down;
}

bool CloseSocket(SocketHandle socket) { return closesocket(Native(socket)) == 0; }

}  // namespace velmo::net
