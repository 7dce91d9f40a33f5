/*
 * Implements the test peers' socket calls with POSIX sockets. The constructor leaves a listening
 * socket and its port behind, and Accept waits in ReadableWithin first so that it can give up. The
 * free functions borrow a handle and leave closing it to the owner.
 */
#include "tests/support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>

namespace velmo::test {
namespace {

int Native(net::SocketHandle socket) { return static_cast<int>(socket); }

}  // namespace

LoopbackListener::LoopbackListener() : socket_(net::CreateStreamSocket()) {
    if (!socket_) {
        throw std::runtime_error("cannot create a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, so bind picks a free one and getsockname writes it back into
    // address for port_.
    if (bind(Native(socket_.Get()), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(Native(socket_.Get()), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        listen(Native(socket_.Get()), 4) != 0) {
        // socket_ is already constructed, so its destructor closes the handle.
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port_ = ntohs(address.sin_port);
}

OwnedSocket LoopbackListener::Accept(std::chrono::milliseconds wait) const {
    if (!ReadableWithin(socket_.Get(), wait)) {
        return OwnedSocket();
    }
    const int connection = accept(Native(socket_.Get()), nullptr, nullptr);
    return OwnedSocket(connection < 0 ? net::kInvalidSocket : static_cast<net::SocketHandle>(connection));
}

bool ReadableWithin(net::SocketHandle socket, std::chrono::milliseconds wait) {
    pollfd entry{Native(socket), POLLIN, 0};
    // A timeout (0) and an error (-1) both give false.
    return poll(&entry, 1, static_cast<int>(wait.count())) > 0;
}

void ShutdownSending(net::SocketHandle socket) { shutdown(Native(socket), SHUT_WR); }

void ResetOnClose(net::SocketHandle socket) {
    // Lingering for zero seconds makes the later close drop unsent data and send a reset.
    const linger abort_on_close{1, 0};
    setsockopt(Native(socket), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
}

}  // namespace velmo::test
