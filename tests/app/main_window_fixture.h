#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/app/desktop.h"

namespace velmo::test {

// A main window with stand-in jobs and a recording browser, over a clean
// credentials key.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window as the program does; call after arranging the registry.
    HWND Open();
    void Close();
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    std::wstring FieldText(int id) const;
    void SetField(int id, const std::wstring& text);

    app::MainWindowServices services_;
    std::vector<std::wstring> opened_urls_;
    std::atomic<int> jobs_run_{0};
    // What the last stand-in job received, copied on the worker thread.
    std::string job_user_name_;
    std::string job_password_;
    std::string job_result_ = "Gadgets update completed.";
    // While set, the stand-in job waits (ten seconds at most) for it to clear.
    std::atomic<bool> hold_job_{false};
    HWND window_ = nullptr;
};

void DeleteCredentialsKey();

}  // namespace velmo::test
