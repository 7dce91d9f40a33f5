#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "win/handles.h"
#include "win/output_pipe.h"

namespace velmo::test {
namespace {

// A pipe whose write end the test keeps, as a child that writes into it.
struct TestPipe {
    TestPipe() {
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        EXPECT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
        reader = win::ScopedHandle(read_end);
        writer = win::ScopedHandle(write_end);
    }

    bool Write(const std::string& text) const {
        DWORD written = 0;
        return WriteFile(writer.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
               written == text.size();
    }

    win::ScopedHandle reader;
    win::ScopedHandle writer;
};

TEST(OutputDrainTest, KeepsTheFirstBytesAndReadsOnSoThatTheWriterNeverWaits) {
    TestPipe pipe;
    const win::OutputDrain drain(std::move(pipe.reader), 16);
    EXPECT_EQ(WaitForSingleObject(drain.Arrival(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "nothing came yet";
    ASSERT_TRUE(pipe.Write("Starting ChromeDriver on port 0\r\n"));
    EXPECT_EQ(WaitForSingleObject(drain.Arrival(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Far more than the pipe holds: each write returns only once read.
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(pipe.Write(block)) << i;
    }
    EXPECT_EQ(drain.Text(), "Starting ChromeD");
}

TEST(OutputDrainTest, SleepsWhileTheChildIsSilentAndEndsWhileAnotherProgramStillHoldsThePipe) {
    TestPipe pipe;
    auto drain = std::make_unique<win::OutputDrain>(std::move(pipe.reader), 16);
    // Long enough for a drain that looked into its pipe now and then to have
    // looked several times.
    Sleep(500);
    EXPECT_EQ(drain->Wakeups(), 0) << "it woke while nothing came";
    ASSERT_TRUE(pipe.Write("line\n"));
    ASSERT_EQ(WaitForSingleObject(drain->Arrival(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(drain->Text(), "line\n");
    EXPECT_EQ(drain->Wakeups(), 1);

    // The test keeps the write end open, as a grandchild of the driver may.
    win::ScopedHandle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread ending([ended = ended.Get(), drain = std::move(drain)]() mutable {
        drain.reset();
        SetEvent(ended);
    });
    if (WaitForSingleObject(ended.Get(), 30000) != WAIT_OBJECT_0) {
        // Left to the hung thread, which would set it.
        ended.Release();
        ending.detach();
        FAIL() << "the drain did not end while the pipe was still open";
    }
    ending.join();
}

}  // namespace
}  // namespace velmo::test
