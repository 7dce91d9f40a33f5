/*
 * Implements the test peers' socket calls with Windows Sockets. The library is started on the way
 * to the first listener's socket; after that the constructor binds and listens, and Accept waits
 * in ReadableWithin so that it can give up.
 */
#include "tests/support/loopback_listener.h"

#include <winsock2.h>

#include <stdexcept>

#include "net/socket_library.h"

namespace velmo::test {
namespace {

SOCKET Native(net::SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Windows Sockets must be started before a socket is made. Started once and
// kept for the rest of the test program, as the clients under test use it too.
net::SocketHandle CreateSocketOnceStarted() {
    // A function-local static is constructed once, on the first call, even when several threads
    // get here together.
    static const net::SocketLibrary sockets;
    return net::CreateStreamSocket();
}

}  // namespace

LoopbackListener::LoopbackListener() : socket_(CreateSocketOnceStarted()) {
    if (!socket_) {
        throw std::runtime_error("cannot create a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The port is still zero here, so bind picks a free one and getsockname writes it back into
    // address for port_.
    if (bind(Native(socket_.Get()), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(Native(socket_.Get()), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        listen(Native(socket_.Get()), 4) != 0) {
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port_ = ntohs(address.sin_port);
}

OwnedSocket LoopbackListener::Accept(std::chrono::milliseconds wait) const {
    if (!ReadableWithin(socket_.Get(), wait)) {
        return OwnedSocket();
    }
    const SOCKET connection = accept(Native(socket_.Get()), nullptr, nullptr);
    // SOCKET is unsigned, so failure is found by comparing with INVALID_SOCKET and not by a test
    // for less than zero.
    return OwnedSocket(connection == INVALID_SOCKET ? net::kInvalidSocket : static_cast<net::SocketHandle>(connection));
}

bool ReadableWithin(net::SocketHandle socket, std::chrono::milliseconds wait) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(Native(socket), &ready);
    // Splits the wait into seconds and microseconds: 1500 ms becomes 1 and 500000.
    timeval interval{static_cast<long>(wait.count() / 1000), static_cast<long>(wait.count() % 1000 * 1000)};
    // Windows ignores the first argument. A timeout (0) and an error (-1) both give false.
    return select(0, &ready, nullptr, nullptr, &interval) > 0;
}

void ShutdownSending(net::SocketHandle socket) { shutdown(Native(socket), SD_SEND); }

void ResetOnClose(net::SocketHandle socket) {
    const linger abort_on_close{1, 0};
    setsockopt(Native(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort_on_close),
               sizeof abort_on_close);
}

}  // namespace velmo::test
