#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win/tcp_listeners.h"

namespace velmo::driver {

// Where the jobs reach the driver, process `driver`, that said it listens on
// `port`, as `listeners` (the system's table) has it: "127.0.0.1:N" when the
// socket that takes connections to 127.0.0.1:N is the driver's, else
// "[::1]:N" when the one that takes them to [::1]:N is; none when neither
// is, as when the driver was left on ::1 alone and another program holds
// the number on 127.0.0.1. A socket whose owner is not named counts as the
// driver's, and without a table the answer is 127.0.0.1, as before the
// table was read.
std::optional<std::string> ListeningAddress(const std::optional<std::vector<win::TcpListener>>& listeners, DWORD driver,
                                            int port);

}  // namespace velmo::driver
