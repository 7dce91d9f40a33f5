#include "net/socket.h"

namespace velmo::net {

std::ptrdiff_t SendWholeWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds limit) {
    const auto whole = static_cast<std::ptrdiff_t>(bytes.size());
    while (!bytes.empty()) {
        const std::ptrdiff_t sent = SendWithin(socket, bytes, limit);
        if (sent <= 0) {
            return sent;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return whole;
}

}  // namespace velmo::net
