#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/driver/listening_as_chromedriver.h"

// Stands in for a Windows chromedriver: answers --version with a line shaped
// as the real one's, and otherwise listens as the real one does on the port
// --port= names and answers every request there with its version, so a test
// can tell which driver runs. The fixture script writes each copy's version
// over the text after the marker before signing it; a copy whose version is
// "silent" never says or answers anything, as a hung driver, one whose
// version is "endless" writes without end, and one whose version is "chatty"
// writes far more than a pipe holds before each answer. One whose version
// follows "scanned:" answers --version only once its file is a while old, as
// while an antivirus program scans a file just written.
namespace {

using velmo::test::PrintToOutput;

volatile char kVersionSlot[64] = "VELMO-STAND-IN-VERSION:0.0.0.0";
constexpr std::size_t kMarkerLength = 23;
constexpr char kScanned[] = "scanned:";
constexpr ULONGLONG kScanMs = 800;

std::string Version() {
    std::string version;
    for (std::size_t i = kMarkerLength; i < sizeof(kVersionSlot) && kVersionSlot[i] != '\0'; ++i) {
        version += kVersionSlot[i];
    }
    return version;
}

// "156.0.7000.12 (<commit>-refs/branch-heads/7000@{#12})": the real driver
// names the branch of its build, the version's third part.
std::string About(const std::string& version) {
    const std::size_t build = version.find('.', version.find('.') + 1) + 1;
    const std::size_t patch = version.find('.', build);
    return version + " (0b9d1f3e5a7c2486e0f1a3b5c7d9e2f4a6b8c0d1-refs/branch-heads/" +
           version.substr(build, patch - build) + "@{#" + version.substr(patch + 1) + "})";
}

std::string Block(std::size_t size) {
    std::string block;
    while (block.size() < size) {
        block += "ChromeDriver ";
    }
    return block;
}

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void AwaitScan() {
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA file{};
    FILETIME now{};
    GetFileAttributesExW(own, GetFileExInfoStandard, &file);
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond intervals.
    const ULONGLONG age_ms = (Ticks(now) - std::min(Ticks(now), Ticks(file.ftLastWriteTime))) / 10'000;
    if (age_ms < kScanMs) {
        Sleep(static_cast<DWORD>(kScanMs - age_ms));
    }
}

// Several writers, so that while one waits for room another's write is
// queued and its reader never finds the pipe empty.
[[noreturn]] void WriteWithoutEnd() {
    const auto write = [] {
        const std::string block = Block(64 * 1024);
        while (PrintToOutput(block)) {
        }
    };
    for (int i = 0; i < 3; ++i) {
        std::thread(write).detach();
    }
    write();
    ExitProcess(1);
}

void Answer(SOCKET client, const std::string& version) {
    char request[4096];
    recv(client, request, sizeof(request), 0);
    if (version == "chatty") {
        PrintToOutput(Block(1024 * 1024));
    }
    const std::string body = "{\"value\":{\"ready\":true,\"message\":\"stand-in " + version + "\"}}";
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    send(client, reply.data(), static_cast<int>(reply.size()), 0);
    closesocket(client);
}

}  // namespace

int main(int argc, char** argv) {
    std::string version = Version();
    if (version == "silent") {
        Sleep(INFINITE);
    }
    const bool scanned = version.starts_with(kScanned);
    if (scanned) {
        version.erase(0, sizeof(kScanned) - 1);
    }
    const std::string argument = argc > 1 ? argv[1] : "";
    if (argument == "--version") {
        if (scanned) {
            AwaitScan();
        }
        if (version == "endless") {
            WriteWithoutEnd();
        }
        PrintToOutput("ChromeDriver " + About(version) + "\r\n");
        return 0;
    }
    const SOCKET listener = velmo::test::ListenAsChromedriver(
        About(version), velmo::test::PortOption(std::wstring(argument.begin(), argument.end())));
    for (;;) {
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client != INVALID_SOCKET) {
            Answer(client, version);
        }
    }
}
