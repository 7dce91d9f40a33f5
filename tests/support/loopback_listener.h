#pragma once

#include <chrono>

#include "net/socket.h"
#include "tests/support/owned_socket.h"

// The socket calls a test peer makes beyond those of net/, each hiding its
// own platform difference (loopback_listener_posix.cpp,
// loopback_listener_win32.cpp).
namespace velmo::test {

// A stream socket listening on 127.0.0.1 and an ephemeral port.
class LoopbackListener {
public:
    // Throws std::runtime_error when it cannot listen.
    LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }

    // The next connection, or an empty owner when none came within the wait.
    OwnedSocket Accept(std::chrono::milliseconds wait) const;

private:
    OwnedSocket socket_;
    int port_ = 0;
};

// Whether the socket can be read (or its peer has closed) within the wait.
bool ReadableWithin(net::SocketHandle socket, std::chrono::milliseconds wait);

// Ends the sending side only: the peer reads the end, and can still send.
void ShutdownSending(net::SocketHandle socket);

// Makes the close reset the connection, as a peer that dies does.
void ResetOnClose(net::SocketHandle socket);

}  // namespace velmo::test
