#pragma once

#include <string>
#include <vector>

namespace velmo::test {

// The command lines of the processes running now, as another program can
// read them: Wine's processes' from their process parameters, as Task
// Manager reads them on Windows; and the computer's own, Wine's among them
// and the browser and chromedriver that run beside Wine, from /proc.
std::vector<std::wstring> WineCommandLines();
std::vector<std::wstring> HostCommandLines();

}  // namespace velmo::test
