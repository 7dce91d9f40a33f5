#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

// How the stand-ins for the Windows chromedriver start listening: in its
// words, line by line as its console output ends them, on its port
// options.
namespace velmo::test {

// chromedriver's default port, taken without --port=.
inline constexpr int kChromedriverDefaultPort = 9515;

inline bool PrintToOutput(const std::string& text) {
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                     nullptr) != 0;
}

inline void PrintLine(const std::string& line) { PrintToOutput(line + "\r\n"); }

// The port an argument "--port=N" names; chromedriver's default without one.
inline int PortOption(const std::wstring& argument) {
    constexpr wchar_t kPortOption[] = L"--port=";
    return argument.rfind(kPortOption, 0) == 0 ? std::stoi(argument.substr(wcslen(kPortOption)))
                                               : kChromedriverDefaultPort;
}

// Binds a listener on 127.0.0.1:`port`, 0 for one the system picks, and says
// so as chromedriver does, `about` being what its --version line says after
// "ChromeDriver ". A port another program holds ends the process with 1, as
// it ends chromedriver, once it has said that the port is not available.
inline SOCKET ListenAsChromedriver(const std::string& about, int port) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        ExitProcess(1);
    }
    PrintLine("Starting ChromeDriver " + about + " on port " + std::to_string(port));
    PrintLine("Only local connections are allowed.");
    PrintLine(
        "Please see https://chromedriver.chromium.org/security-considerations for suggestions on keeping ChromeDriver "
        "safe.");
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        PrintLine("IPv4 port not available. Exiting...");
        ExitProcess(1);
    }
    PrintLine("ChromeDriver was started successfully on port " + std::to_string(ntohs(address.sin_port)) + ".");
    return listener;
}

}  // namespace velmo::test
