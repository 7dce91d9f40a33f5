#include <windows.h>

#include <string>

#include "tests/app/stand_in_chrome.h"

// Takes driver.exe's place where no Windows browser driver exists: it answers
// --version as the driver for the Chrome the tests record, and otherwise only
// waits until it is terminated.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    if (std::wstring(arguments) == L"--version") {
        const std::string answer = std::string("ChromeDriver ") + velmo::test::kStandInChromeVersion + " (stand-in)\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr);
        return 0;
    }
    Sleep(INFINITE);
    return 0;
}
