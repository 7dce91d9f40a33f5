#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/app/stand_in_chrome.h"
#include "tests/driver/listening_as_chromedriver.h"
#include "win/environment.h"

// Takes driver.exe's place where no Windows browser driver exists: it answers
// --version as the driver made for the Chrome the tests record, listens as
// chromedriver does on the port --port= names, and relays every connection
// there on to the real chromedriver the tests start on the demo driver port.
// Two settings in its environment make it misbehave as a driver in the field
// may: VELMO_STAND_IN_LATE_ONCE names a file that the first copy to start
// makes before it binds its port late, as a driver held by an antivirus scan
// of its first start; VELMO_STAND_IN_HANG_EVENT names an event after which it
// passes nothing on any more, as a driver that hangs while its process runs.
// VELMO_STAND_IN_BROWSER names a program that it starts at the first
// connection, as chromedriver starts Chrome for the first session, writing
// its process id into the file VELMO_STAND_IN_BROWSER_PID names. With
// VELMO_STAND_IN_IPV6_PORT it listens on [::1] alone at that port, whatever
// port it is told, as chromedriver is left when Windows refuses its IPv4
// bind there.
namespace {

constexpr DWORD kLateMs = 4000;

std::atomic<bool> hung{false};

// Once the event was seen this copy stays hung: a new connection hangs too.
bool Hung() {
    if (!hung) {
        const std::wstring name = velmo::win::EnvironmentText(L"VELMO_STAND_IN_HANG_EVENT");
        HANDLE event = name.empty() ? nullptr : OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
        hung = event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
    return hung;
}

// The connection stays open and nothing more crosses it.
void HoldIfHung() {
    if (Hung()) {
        Sleep(INFINITE);
    }
}

void BindLateOnce() {
    const std::wstring marker = velmo::win::EnvironmentText(L"VELMO_STAND_IN_LATE_ONCE");
    if (marker.empty()) {
        return;
    }
    HANDLE made = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        Sleep(kLateMs);
    }
}

void StartBrowser() {
    const std::wstring browser = velmo::win::EnvironmentText(L"VELMO_STAND_IN_BROWSER");
    if (browser.empty()) {
        return;
    }
    std::wstring command_line = L"\"" + browser + L"\" --headless=new";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(browser.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started)) {
        return;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    const std::string pid = std::to_string(started.dwProcessId);
    HANDLE file = CreateFileW(velmo::win::EnvironmentText(L"VELMO_STAND_IN_BROWSER_PID").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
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
        HoldIfHung();
        for (int sent = 0, at = 0; at < read; at += sent) {
            if ((sent = send(to, chunk + at, read - at, 0)) <= 0) {
                return;
            }
        }
    }
    shutdown(to, SD_SEND);
}

void Relay(SOCKET client, int upstream_port) {
    HoldIfHung();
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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    const std::wstring given(arguments);
    const std::string about = std::string(velmo::test::kStandInChromeVersion) +
                              " (5c5bcbd9c9bdab0d01fd1a5d4f1b6ec5c6bd1a87-refs/branch-heads/6099@{#1626})";
    if (given == L"--version") {
        velmo::test::PrintLine("ChromeDriver " + about);
        return 0;
    }
    BindLateOnce();
    const std::wstring ipv6_port = velmo::win::EnvironmentText(L"VELMO_STAND_IN_IPV6_PORT");
    const SOCKET listener = ipv6_port.empty() ? velmo::test::ListenAsChromedriver(about, velmo::test::PortOption(given))
                                              : velmo::test::ListenAsChromedriver(about, std::stoi(ipv6_port),
                                                                                  velmo::test::ListenOn::kIpv6Alone);
    for (bool first = true;; first = false) {
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (first) {
            StartBrowser();
        }
        if (client != INVALID_SOCKET) {
            std::thread(Relay, client, VELMO_DEMO_DRIVER_PORT).detach();
        }
    }
}
