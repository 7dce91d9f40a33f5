#include <winsock2.h>
#include <windows.h>

#include <string>
#include <thread>

#include "tests/app/stand_in_chrome.h"

// Takes driver.exe's place where no Windows browser driver exists: it answers
// --version as the driver made for the Chrome the tests record, and relays
// every connection to the port given by --port= on to the real chromedriver
// the tests start on the demo driver port.
namespace {

void Print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Copies one direction until its end, then passes the end on.
void Pump(SOCKET from, SOCKET to) {
    char chunk[16 * 1024];
    for (int read = 0; (read = recv(from, chunk, sizeof(chunk), 0)) > 0;) {
        for (int sent = 0, at = 0; at < read; at += sent) {
            if ((sent = send(to, chunk + at, read - at, 0)) <= 0) {
                return;
            }
        }
    }
    shutdown(to, SD_SEND);
}

void Relay(SOCKET client, int upstream_port) {
    SOCKET upstream = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = Loopback(upstream_port);
    if (connect(upstream, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        std::thread back(Pump, upstream, client);
        Pump(client, upstream);
        back.join();
    }
    closesocket(upstream);
    closesocket(client);
}

int Serve(int port) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return 1;
    }
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = Loopback(port);
    // A port another program holds ends the driver, as it ends chromedriver.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
        return 1;
    }
    for (;;) {
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client != INVALID_SOCKET) {
            std::thread(Relay, client, VELMO_DEMO_DRIVER_PORT).detach();
        }
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    const std::wstring given(arguments);
    if (given == L"--version") {
        Print(std::string("ChromeDriver ") + velmo::test::kStandInChromeVersion +
              " (5c5bcbd9c9bdab0d01fd1a5d4f1b6ec5c6bd1a87-refs/branch-heads/6099@{#1626})\n");
        return 0;
    }
    constexpr wchar_t kPortOption[] = L"--port=";
    if (given.rfind(kPortOption, 0) != 0) {
        return 1;
    }
    return Serve(std::stoi(given.substr(wcslen(kPortOption))));
}
