#pragma once

#include "net/socket.h"

namespace velmo::test {

// Closes the socket it holds when it goes; empty when it holds none.
class OwnedSocket {
public:
    explicit OwnedSocket(net::SocketHandle socket = net::kInvalidSocket) : socket_(socket) {}
    ~OwnedSocket() {
        if (socket_ != net::kInvalidSocket) {
            net::CloseSocket(socket_);
        }
    }
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;

    net::SocketHandle Get() const { return socket_; }
    explicit operator bool() const { return socket_ != net::kInvalidSocket; }

private:
    net::SocketHandle socket_;
};

}  // namespace velmo::test
