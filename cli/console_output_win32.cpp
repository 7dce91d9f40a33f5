#include <windows.h>

#include "cli/console_output.h"

#include <iostream>
#include <streambuf>
#include <string>

#include "win/wide_text.h"

namespace velmo::cli {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Collects the text until it is flushed, then writes it to the console as
// wide text. The program flushes only at the ends of what it prints, never
// inside a character, so each piece converts on its own.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}
    ~ConsoleBuffer() override { sync(); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            pending_ += traits_type::to_char_type(character);
        }
        return traits_type::not_eof(character);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override {
        if (pending_.empty()) {
            return 0;
        }
        const std::wstring wide = win::WideFromUtf8(pending_);
        pending_.clear();
        DWORD written = 0;
        return WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

// One standard handle: a console gets the text as wide characters; anything
// else the C runtime's stream, which writes the UTF-8 bytes as they are,
// with its CR LF line ends.
class StandardStream {
public:
    StandardStream(DWORD which, std::ostream& redirected)
        : handle_(GetStdHandle(which)),
          buffer_(handle_),
          console_stream_(&buffer_),
          stream_(IsConsole(handle_) ? console_stream_ : redirected) {
        // As its standard stream: std::cerr is unbuffered, so that the
        // password prompt and the progress lines show at once.
        console_stream_.flags(redirected.flags());
    }

    std::ostream& Stream() { return stream_; }

private:
    HANDLE handle_;
    ConsoleBuffer buffer_;
    std::ostream console_stream_;
    std::ostream& stream_;
};

}  // namespace

std::ostream& StandardOutput() {
    static StandardStream out(STD_OUTPUT_HANDLE, std::cout);
    return out.Stream();
}

std::ostream& StandardError() {
    static StandardStream err(STD_ERROR_HANDLE, std::cerr);
    return err.Stream();
}

}  // namespace velmo::cli
