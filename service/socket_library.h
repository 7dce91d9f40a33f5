#pragma once

namespace velmo {

// Keeps the platform's socket library started for programs other than the
// Windows application, which starts it itself: tests and the command-line
// runner.
class SocketLibrary {
public:
    // Throws std::runtime_error when the library cannot be started.
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;
};

}  // namespace velmo
