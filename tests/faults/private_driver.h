#pragma once

#include <string>
#include <vector>

namespace velmo::test {

// A chromedriver of the test's own, started like the suite's shared one (by
// the chromedriver fixture's script, in a process group of its own), so that
// a test can kill it without disturbing the others.
class PrivateDriver {
public:
    PrivateDriver();
    // Stops whatever is left of the process group.
    ~PrivateDriver();
    PrivateDriver(const PrivateDriver&) = delete;
    PrivateDriver& operator=(const PrivateDriver&) = delete;

    // "127.0.0.1:PORT".
    std::string Address() const;

    // Kills chromedriver alone, as a crash would, and waits until it is gone.
    void Kill();

    // Ends the driver the way its owner does: the whole process group.
    void Stop();

    // The processes of the driver's group that still run, with their names.
    std::vector<std::string> Processes() const;

private:
    std::string state_;
    int group_ = 0;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace velmo::test
