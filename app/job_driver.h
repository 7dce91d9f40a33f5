#pragma once

#include <string>
#include <vector>

#include "app/background_work.h"

namespace velmo::app {

// A running driver's address, or why no driver runs.
struct DriverReady {
    // "127.0.0.1:<port>" or "[::1]:<port>"; empty when no driver runs.
    std::string address;
    // The message that tells the player why, when none runs.
    std::wstring failure;
    // The chrome.exe each session names, in UTF-8; empty where the driver
    // finds the installed Chrome itself.
    std::string browser;
};

// The browser driver as the jobs need it.
class JobDriver {
public:
    virtual ~JobDriver() = default;

    // On the job's worker thread, as the job starts: the steps it runs
    // before its own to get a driver, none while one runs.
    virtual std::vector<std::string> StepsBeforeJob() const = 0;

    // On the job's worker thread: the running driver, got and started first
    // when none runs, each step told to `report` as it starts.
    virtual DriverReady Ready(const StepReporter& report) = 0;

    // On the job's worker thread, once the job has found its driver gone:
    // ends it, so that the next job gets a new one as after a driver that
    // ended by itself. One that stopped answering while its process runs on
    // would otherwise hold every job after this one for a whole limit.
    virtual void End() = 0;
};

}  // namespace velmo::app
