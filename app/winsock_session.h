#pragma once

namespace velmo::app {

// Windows Sockets, version 1.1, started for the service requests of the jobs
// and cleaned up when this goes. A failed start is not reported: the requests
// then fail on their own.
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

}  // namespace velmo::app
