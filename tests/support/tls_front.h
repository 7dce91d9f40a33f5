#pragma once

#include <string>

#include "tests/support/owned_socket.h"

namespace velmo::test {

// A TLS front (tls_front.py, the CTest fixture tls_front) before a fake
// service of the test's own: on its own loopback port it ends TLS with the
// certificate of `kind` and relays the plain bytes to and from
// 127.0.0.1:target_port, until this goes.
class TlsFront {
public:
    // Throws std::runtime_error when the fixture does not answer.
    TlsFront(const std::string& kind, int target_port);
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    int port() const { return port_; }

private:
    OwnedSocket control_;
    int port_ = 0;
};

}  // namespace velmo::test
