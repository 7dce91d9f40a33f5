#pragma once

#include <string>

namespace velmo::win {

// Asks the shell to "open" a web address in the user's default browser;
// a failure is not reported.
void OpenInBrowser(const std::wstring& url);

}  // namespace velmo::win
