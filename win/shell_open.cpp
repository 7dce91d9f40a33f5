/*
 * Hands the address to ShellExecuteW as the thing to open, without an owner window.
 */
#include "win/shell_open.h"

#include <windows.h>
#include <shellapi.h>

namespace velmo::win {

void OpenInBrowser(const std::wstring& url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace velmo::win
