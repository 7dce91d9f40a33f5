#include "tests/app/screen_reader.h"

#include <deque>
#include <mutex>
#include <thread>

#include "tests/app/desktop.h"
#include "tests/cli/cli_process.h"
#include "win/child_process.h"
#include "win/wide_text.h"

namespace velmo::test {

using std::chrono::milliseconds;

struct ScreenReader::Pipes {
    win::ScopedHandle job = win::KillOnCloseJob();
    Pipe input = MakePipe(true);
    Pipe output = MakePipe(false);
    std::optional<win::ChildProcess> process;
    std::thread listener;
    std::mutex mutex;
    bool ready = false;
    std::deque<std::wstring> answers;
    std::deque<std::wstring> events;

    // Sorts the reader's lines as they come, until it ends.
    void Listen() {
        std::string pending;
        char chunk[4096];
        DWORD read = 0;
        while (ReadFile(output.read.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) {
            pending.append(chunk, read);
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                const std::wstring line = win::WideFromUtf8(std::string_view(pending).substr(0, end));
                pending.erase(0, end + 1);
                const std::lock_guard lock(mutex);
                if (line == L"ready") {
                    ready = true;
                } else if (line.starts_with(L"event\t")) {
                    events.push_back(line);
                } else {
                    answers.push_back(line);
                }
            }
        }
    }
};

namespace {

Spoken SpokenFrom(const std::vector<std::wstring>& fields, std::size_t first) {
    Spoken spoken;
    if (fields.size() < first + 7) {
        return spoken;
    }
    spoken.role = std::stol(fields[first]);
    spoken.state = static_cast<long>(std::stoul(fields[first + 1], nullptr, 16));
    spoken.name = fields[first + 2];
    spoken.default_action = fields[first + 3];
    spoken.value = fields[first + 4];
    spoken.other_texts = fields[first + 5];
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    swscanf(fields[first + 6].c_str(), L"%ld %ld %ld %ld", &x, &y, &width, &height);
    spoken.location = RECT{x, y, x + width, y + height};
    return spoken;
}

HeardEvent EventFrom(const std::wstring& line) {
    const std::vector<std::wstring> fields = SplitFields(line);
    HeardEvent heard;
    if (fields.size() > 2) {
        heard.event = fields[1];
        heard.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(fields[2])));
        heard.object = SpokenFrom(fields, 3);
    }
    return heard;
}

std::wstring HandleText(HWND window) { return std::to_wstring(reinterpret_cast<UINT_PTR>(window)); }

}  // namespace

ScreenReader::ScreenReader(DWORD process_id) : pipes_(std::make_unique<Pipes>()) {
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipes_->input.read.Get();
    startup.hStdOutput = pipes_->output.write.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    pipes_->process =
        win::StartInJob({pipes_->job.Get()}, BuiltProgram(L"screen_reader.exe"), std::to_wstring(process_id), startup);
    // Only the reader may hold its ends now, so that its output ends with it.
    pipes_->input.read = win::ScopedHandle();
    pipes_->output.write = win::ScopedHandle();
    if (!pipes_->process) {
        return;
    }
    pipes_->listener = std::thread([pipes = pipes_.get()] { pipes->Listen(); });
    listening_ = PumpUntil(
        [&] {
            const std::lock_guard lock(pipes_->mutex);
            return pipes_->ready;
        },
        milliseconds(10000));
    // Wine's threads learn of a hook set in another process with the next
    // message they take, and raise none of its events before: one is taken
    // here, by the thread whose windows the tests read.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    PumpFor(milliseconds(0));
}

// Ended at once: it may be reading a window whose thread no longer takes
// messages, and it keeps nothing worth waiting for.
ScreenReader::~ScreenReader() {
    if (pipes_->process) {
        const HANDLE process = pipes_->process->process.Get();
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    if (pipes_->listener.joinable()) {
        pipes_->listener.join();
    }
}

std::vector<std::wstring> ScreenReader::Ask(const std::wstring& command) {
    const std::string line = win::Utf8FromWide(command) + "\n";
    DWORD written = 0;
    if (!listening_ ||
        !WriteFile(pipes_->input.write.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
        return {};
    }
    std::wstring answer;
    PumpUntil(
        [&] {
            const std::lock_guard lock(pipes_->mutex);
            if (pipes_->answers.empty()) {
                return false;
            }
            answer = pipes_->answers.front();
            pipes_->answers.pop_front();
            return true;
        },
        milliseconds(10000));
    return SplitFields(answer);
}

std::optional<Spoken> ScreenReader::Read(HWND window) {
    const std::vector<std::wstring> answer = Ask(L"read " + HandleText(window));
    if (answer.empty() || answer[0] != L"object") {
        return std::nullopt;
    }
    return SpokenFrom(answer, 2);
}

HRESULT ScreenReader::Press(HWND window) {
    const std::vector<std::wstring> answer = Ask(L"press " + HandleText(window));
    return answer.size() == 3 && answer[0] == L"pressed" ? static_cast<HRESULT>(std::stoul(answer[2], nullptr, 16))
                                                         : E_UNEXPECTED;
}

std::wstring ScreenReader::HitTest(HWND window, POINT screen) {
    const std::vector<std::wstring> answer =
        Ask(L"hit " + HandleText(window) + L" " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y));
    return answer.size() == 3 && answer[0] == L"hit" ? answer[2] : std::wstring();
}

bool ScreenReader::GivesText(HWND window) {
    const std::vector<std::wstring> answer = Ask(L"text " + HandleText(window));
    return answer.size() == 3 && answer[2] == L"given";
}

std::optional<HeardEvent> ScreenReader::WaitToHear(const std::function<bool(const HeardEvent&)>& wanted,
                                                   milliseconds timeout, std::vector<HeardEvent>* passed) {
    std::optional<HeardEvent> found;
    PumpUntil(
        [&] {
            const std::lock_guard lock(pipes_->mutex);
            while (!pipes_->events.empty()) {
                HeardEvent heard = EventFrom(pipes_->events.front());
                pipes_->events.pop_front();
                if (wanted(heard)) {
                    found = std::move(heard);
                    return true;
                }
                if (passed != nullptr) {
                    passed->push_back(std::move(heard));
                }
            }
            return false;
        },
        timeout);
    return found;
}

std::vector<HeardEvent> ScreenReader::TakeHeard() {
    const std::lock_guard lock(pipes_->mutex);
    std::vector<HeardEvent> heard;
    for (const std::wstring& line : pipes_->events) {
        heard.push_back(EventFrom(line));
    }
    pipes_->events.clear();
    return heard;
}

}  // namespace velmo::test
