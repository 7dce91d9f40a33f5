/*
 * Ties the platform socket library to an object's lifetime: construction starts it or throws,
 * destruction stops it.
 */
#include "service/socket_library.h"

#include <stdexcept>

#include "service/socket.h"

namespace velmo {

SocketLibrary::SocketLibrary() {
    if (!net::StartSocketLibrary()) {
        throw std::runtime_error("the socket library could not be started");
    }
}

SocketLibrary::~SocketLibrary() { net::StopSocketLibrary(); }

}  // namespace velmo
