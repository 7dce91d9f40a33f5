#include "net/socket_library.h"

#include "net/socket.h"

namespace velmo::net {

SocketLibrary::SocketLibrary() : started_(StartSocketLibrary()) {}

SocketLibrary::~SocketLibrary() {
    if (started_) {
        StopSocketLibrary();
    }
}

}  // namespace velmo::net
