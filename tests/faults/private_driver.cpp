/*
 * Runs a chromedriver for one test through the fixture script and finds its processes by reading
 * /proc. The constructor makes a state folder, has the script start the driver, and reads the
 * process group and port that the script left there. Kill and Processes look the group up afresh
 * on each call, so they see what runs at that moment. Stop hands the state folder back to the
 * script, which is why the destructor calls it before deleting the folder.
 */
#include "tests/faults/private_driver.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velmo::test {
namespace {

struct Process {
    int pid;
    std::string name;
    int group;
};

// /proc/PID/stat: "pid (name) state ppid pgrp ..."; the name may hold
// blanks and parentheses, so it ends at the last ")".
std::vector<Process> AllProcesses() {
    std::vector<Process> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Only names made up of digits are processes; /proc also holds entries such as "meminfo".
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        // A process may end between the listing and this read, so one that cannot be read is left
        // out and is no error.
        if (!std::getline(file, stat)) {
            continue;
        }
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        // Reading resumes after the last ")". For "812 (a) b) S 1 640", the name is "a) b", the
        // state "S", the parent 1 and the group 640.
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int parent = 0;
        int group = 0;
        if (!(rest >> state >> parent >> group)) {
            continue;
        }
        processes.push_back({std::stoi(pid), stat.substr(open + 1, close - open - 1), group});
    }
    return processes;
}

std::vector<Process> GroupProcesses(int group) {
    std::vector<Process> members;
    for (Process& process : AllProcesses()) {
        if (process.group == group) {
            members.push_back(std::move(process));
        }
    }
    return members;
}

bool IsDriver(const Process& process) { return process.name == "chromedriver"; }

int ReadNumber(const std::string& path) {
    std::ifstream file(path);
    int number = 0;
    if (!(file >> number)) {
        throw std::runtime_error("the private chromedriver left no " + path);
    }
    return number;
}

void RunFixture(const std::string& action, const std::string& state) {
    const std::string command = "'" VELMO_CHROMEDRIVER_FIXTURE "' " + action + " '" + state + "'";
    // The single quotes keep blanks in either path from splitting it into several shell words. A
    // script that exits with anything but zero throws, naming the action.
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("the chromedriver fixture could not " + action);
    }
}

}  // namespace

PrivateDriver::PrivateDriver() {
    std::string state = (std::filesystem::temp_directory_path() / "velmo-private-driver-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the writable string.
    if (mkdtemp(state.data()) == nullptr) {
        throw std::runtime_error("cannot make the private driver's folder");
    }
    state_ = state;
    RunFixture("start", state_);
    // The files can be read only once the start action has returned. The driver leads a process
    // group of its own, so its process ID also serves as the group's number.
    group_ = ReadNumber(state_ + "/chromedriver.pid");
    port_ = ReadNumber(state_ + "/chromedriver.port");
}

PrivateDriver::~PrivateDriver() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(state_, ignored);
}

std::string PrivateDriver::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void PrivateDriver::Kill() {
    for (const Process& process : GroupProcesses(group_)) {
        if (IsDriver(process)) {
            kill(process.pid, SIGKILL);
        }
    }
    // Signals take effect after kill returns, so the group is looked at up to 100 times, 50 ms
    // apart, about 5 seconds in all. The browser's processes may stay; only chromedriver has to be
    // gone.
    for (int i = 0; i < 100; ++i) {
        if (std::ranges::none_of(GroupProcesses(group_), IsDriver)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the private chromedriver outlived SIGKILL");
}

void PrivateDriver::Stop() {
    if (stopped_) {
        return;
    }
    // Set before the script runs, so that if the script fails and throws, the destructor does not
    // run it a second time.
    stopped_ = true;
    RunFixture("stop", state_);
}

std::vector<std::string> PrivateDriver::Processes() const {
    std::vector<std::string> names;
    for (const Process& process : GroupProcesses(group_)) {
        names.push_back(process.name);
    }
    return names;
}

}  // namespace velmo::test
