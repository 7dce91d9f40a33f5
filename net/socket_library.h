#pragma once

namespace velmo::net {

// Keeps the platform's socket library started for as long as it lives: the
// one place every program (the Windows application, the command-line runner,
// the tests) starts it.
class SocketLibrary {
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    // False when the library could not be started; requests then fail on
    // their own.
    bool started() const { return started_; }

private:
    bool started_;
};

}  // namespace velmo::net
