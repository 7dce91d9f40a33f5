#pragma once

#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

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

// Which loopback address a stand-in listens on: 127.0.0.1, or ::1 alone, as
// chromedriver is left when its IPv4 bind fails other than for a port in use
// (a port in a range Windows keeps for Hyper-V, WSL or Docker).
enum class ListenOn { kIpv4, kIpv6Alone };

// Binds a listener on 127.0.0.1:`port` (or [::1]:`port`), 0 for one the
// system picks, and says so as chromedriver does, `about` being what its
// --version line says after "ChromeDriver ". A port another program holds
// ends the process with 1, as it ends chromedriver, once it has said that the
// port is not available.
inline SOCKET ListenAsChromedriver(const std::string& about, int port, ListenOn on = ListenOn::kIpv4) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        ExitProcess(1);
    }
    PrintLine("Starting ChromeDriver " + about + " on port " + std::to_string(port));
    PrintLine("Only local connections are allowed.");
    PrintLine(
        "Please see https://chromedriver.chromium.org/security-considerations for suggestions on keeping ChromeDriver "
        "safe.");
    sockaddr_storage address{};
    int length = 0;
    if (on == ListenOn::kIpv4) {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(static_cast<u_short>(port));
        ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(ipv4);
    } else {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(static_cast<u_short>(port));
        ipv6.sin6_addr = in6addr_loopback;
        length = sizeof(ipv6);
    }
    const SOCKET listener = socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        PrintLine("IPv4 port not available. Exiting...");
        ExitProcess(1);
    }
    // Both families keep the port at the same place.
    const u_short bound = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    PrintLine("ChromeDriver was started successfully on port " + std::to_string(bound) + ".");
    return listener;
}

}  // namespace velmo::test
