#pragma once

#include <optional>

namespace velmo::win {

// A TCP port on 127.0.0.1 that nothing listens on at this moment, as the
// system hands out for a bind to port 0; none when no socket can be made.
// Windows Sockets must be started. Another program may still take the port
// before the caller does, so the caller checks that what it starts there
// lives.
std::optional<int> FreeLoopbackPort();

}  // namespace velmo::win
