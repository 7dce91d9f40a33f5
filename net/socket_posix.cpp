#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velmo::net {
namespace {

int Native(SocketHandle socket) { return static_cast<int>(socket); }

int ToTimeout(std::chrono::milliseconds limit) { return static_cast<int>(limit.count()); }

// poll for one socket: positive when ready, 0 on time-out, negative on error.
int WaitFor(SocketHandle socket, short events, std::chrono::milliseconds limit) {
    pollfd entry{Native(socket), events, 0};
    int ready;
    do {
        ready = poll(&entry, 1, ToTimeout(limit));
    } while (ready < 0 && errno == EINTR);
    return ready;
}

bool SetBlocking(SocketHandle socket, bool blocking) {
    const int flags = fcntl(Native(socket), F_GETFL);
    if (flags < 0) {
        return false;
    }
    return fcntl(Native(socket), F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

}  // namespace

bool StartSocketLibrary() { return true; }

void StopSocketLibrary() {}

SocketHandle CreateStreamSocket() {
    const int created = socket(AF_INET, SOCK_STREAM, 0);
    return created < 0 ? kInvalidSocket : static_cast<SocketHandle>(created);
}

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host) {
    const in_addr_t address = inet_addr(host.c_str());
    if (address == INADDR_NONE) {
        return std::nullopt;
    }
    return static_cast<Ipv4Address>(address);
}

std::optional<Ipv4Address> ResolveIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const Ipv4Address address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

bool ConnectWithin(SocketHandle socket, Ipv4Address address, int port, std::chrono::milliseconds limit) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = address;
    if (!SetBlocking(socket, false)) {
        return false;
    }
    if (connect(Native(socket), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 &&
        errno != EINPROGRESS) {
        return false;
    }
    // A refused connect also makes the socket writable; its error tells.
    bool connected = WaitFor(socket, POLLOUT, limit) > 0;
    if (connected) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    return SetBlocking(socket, true) && connected;
}

std::ptrdiff_t SendWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds limit) {
    const int ready = WaitFor(socket, POLLOUT, limit);
    if (ready <= 0) {
        return ready == 0 ? 0 : -1;
    }
    // A service that has gone must not end the program with SIGPIPE.
    return send(Native(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::ptrdiff_t ReceiveWithin(SocketHandle socket, char* chunk, std::size_t size, std::chrono::milliseconds limit) {
    const int ready = WaitFor(socket, POLLIN, limit);
    if (ready <= 0) {
        return ready == 0 ? 0 : -1;
    }
    return recv(Native(socket), chunk, size, 0);
}

bool ShutdownAndWait(SocketHandle socket, std::chrono::milliseconds wait) {
    // Shutting down the reading side here would make poll report the socket
    // readable at once; only the writing side is shut so that the wait sees
    // the peer's close. The socket is closed right after anyway.
    if (shutdown(Native(socket), SHUT_WR) != 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    char discarded[512];
    for (auto left = wait; left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())) {
        if (WaitFor(socket, POLLIN, left) <= 0 || recv(Native(socket), discarded, sizeof discarded, 0) <= 0) {
            break;
        }
    }
    return true;
}

bool CloseSocket(SocketHandle socket) { return close(Native(socket)) == 0; }

}  // namespace velmo::net
