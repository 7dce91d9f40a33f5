/*
 * Hands an address to the shell, which opens it in the registered program.
 */
#include "app/shell_open.h"

#include <windows.h>

#include <shellapi.h>

namespace velmo::app {

void OpenInBrowser(const std::wstring& url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace velmo::app
