#include <gtest/gtest.h>

#include <windows.h>

#include <process.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/browser_driver.h"
#include "app/cue_edit.h"
#include "app/driver_refusal.h"
#include "app/message_box.h"
#include "app/wait_window.h"
#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "tests/app/shown_message.h"
#include "win/display_scale.h"
#include "win/fonts.h"

namespace velmo::test {
namespace {

using namespace app;
using win::Scaled;

// The DPI this run of the program checks; 0 in the run that starts one
// run per scale.
int CheckedDpi() {
    const char* dpi = std::getenv("VELMO_TEST_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 0;
}

struct WindowSize {
    int dpi;
    int width;
    int height;
};

constexpr std::array<WindowSize, 4> kScales{{{96, 300, 437}, {120, 375, 546}, {144, 450, 656}, {192, 600, 874}}};

std::size_t Occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A run passes on its report: its exit code is 0 as well when its filter
// matched nothing or every case skipped.
testing::AssertionResult EveryCaseRanAndPassed(const std::filesystem::path& report) {
    std::ifstream file(report);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t cases = Occurrences(xml, "<testcase ");
    const std::size_t completed = Occurrences(xml, "result=\"completed\"");
    const std::size_t failed = Occurrences(xml, "<failure ");
    if (cases == 0 || completed != cases || failed != 0) {
        return testing::AssertionFailure() << cases << " cases, " << completed << " run to their end, " << failed
                                           << " failures in " << report.string();
    }
    return testing::AssertionSuccess();
}

// Wine takes the prefix's scale when a program starts, so each scale is
// checked by a run of this program of its own.
TEST(DisplayScale, AtEachScaleTheWindowsAreDrawnForIt) {
    std::array<wchar_t, MAX_PATH> self{};
    GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    for (const WindowSize& scale : kScales) {
        SCOPED_TRACE(scale.dpi);
        const PrefixScale prefix_scale(scale.dpi);
        _wputenv_s(L"VELMO_TEST_DPI", std::to_wstring(scale.dpi).c_str());
        // Beside the test's own report, in the build folder where it runs.
        const std::filesystem::path report =
            std::filesystem::path("test-results") / ("app_display_scale_test-" + std::to_string(scale.dpi) + ".xml");
        std::filesystem::remove(report);
        const std::wstring output = L"--gtest_output=xml:" + report.wstring();
        EXPECT_EQ(_wspawnl(_P_WAIT, self.data(), L"display_scale_test", L"--gtest_filter=ScaledWindows.*",
                           output.c_str(), nullptr),
                  0);
        EXPECT_TRUE(EveryCaseRanAndPassed(report));
    }
    _wputenv_s(L"VELMO_TEST_DPI", L"");
}

class ScaledWindows : public MainWindowTest {
protected:
    void SetUp() override {
        if (Dpi() == 0) {
            GTEST_SKIP() << "run for each scale by DisplayScale";
        }
        MainWindowTest::SetUp();
    }

    static int Dpi() { return CheckedDpi(); }
    static bool AtOneAndAHalf() { return Dpi() == 144; }
};

void ExpectNear(const RECT& shown, const RECT& expected) {
    EXPECT_NEAR(shown.left, expected.left, 1);
    EXPECT_NEAR(shown.top, expected.top, 1);
    EXPECT_NEAR(shown.right, expected.right, 1);
    EXPECT_NEAR(shown.bottom, expected.bottom, 1);
}

// What a click on each control does, and where the control is at 96 DPI.
struct ControlCase {
    int id;
    RECT place;
    // The page it opens, or else the message that follows its click.
    const wchar_t* page;
    const wchar_t* message;
};

constexpr wchar_t kNotAvailable[] = L"This feature is not available in the current version.";
constexpr wchar_t kJobDone[] = L"Gadgets update completed.";

const std::array<ControlCase, 9> kControls{{
    {kUserNameId, {70, 161, 230, 194}, nullptr, nullptr},
    {kPasswordId, {70, 198, 230, 231}, nullptr, nullptr},
    {kLoginId, {49, 259, 149, 292}, L"/login.php", nullptr},
    {kSignUpId, {151, 259, 251, 292}, nullptr, kJobDone},
    {kPreRaceId, {49, 297, 149, 330}, nullptr, kNotAvailable},
    {kPostRaceId, {151, 297, 251, 330}, nullptr, kNotAvailable},
    {kGadgetsId, {49, 335, 149, 368}, L"/gadgets.php", nullptr},
    {kHelpId, {151, 335, 251, 368}, L"/updates.php", nullptr},
    {kUpdateGadgetsId, {49, 380, 251, 413}, nullptr, kJobDone},
}};
constexpr RECT kCloseButtonPlace{244, 1, 289, 21};
constexpr RECT kClockPlace{212, 1, 242, 21};

TEST_F(ScaledWindows, TheMainWindowAndItsControlsAreSizedAndPlacedForTheScale) {
    Open();
    ASSERT_EQ(win::WindowDpi(window_), Dpi()) << "the prefix's scale reached the program";
    const auto size = std::find_if(kScales.begin(), kScales.end(), [](const WindowSize& s) { return s.dpi == Dpi(); });
    ASSERT_NE(size, kScales.end());
    const RECT window = WindowRect(window_);
    EXPECT_NEAR(window.right - window.left, size->width, 1);
    EXPECT_NEAR(window.bottom - window.top, size->height, 1);
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.id);
        ExpectNear(ChildRect(Control(c.id)), Scaled(c.place, Dpi()));
    }
    ExpectNear(ChildRect(Control(kCloseButtonId)), Scaled(kCloseButtonPlace, Dpi()));
    ExpectNear(ChildRect(Control(kScheduleButtonId)), Scaled(kClockPlace, Dpi()));
    if (AtOneAndAHalf()) {
        SavePng(CaptureScreen(window), "screenshots/scaled_150_main_window.png");
    }
}

// The clock is the picture drawn for the scale, not another one stretched.
TEST_F(ScaledWindows, TheClockShowsThePictureDrawnForTheScale) {
    Open();
    const auto scale = std::find(resources::kSkinDpis.begin(), resources::kSkinDpis.end(), Dpi());
    ASSERT_NE(scale, resources::kSkinDpis.end());
    const Image skin = LoadSkin(VELMO_SKIN_AT_SCALE(VELMO_BITMAP_CLOCK_BUTTON, scale - resources::kSkinDpis.begin()));
    const Image shown = CaptureClient(Control(kScheduleButtonId));
    ASSERT_GT(skin.width, 0);
    const int width = std::min(shown.width, skin.width);
    const int height = std::min(shown.height, skin.height / 3);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            differing += shown.At(x, y) != skin.At(x, y);
        }
    }
    EXPECT_EQ(differing, 0) << "of " << width * height << " pixels";
    EXPECT_NEAR(shown.width, skin.width, 1);
    EXPECT_NEAR(shown.height, skin.height / 3, 1);
}

TEST_F(ScaledWindows, AClickAtEachButtonsScaledCentrePressesIt) {
    Open();
    const auto centre_of = [&](const RECT& place) {
        const RECT scaled = Scaled(place, Dpi());
        return ScreenPoint(window_, (scaled.left + scaled.right) / 2, (scaled.top + scaled.bottom) / 2);
    };
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.id);
        if (c.page != nullptr) {
            const std::size_t opened = opened_urls_.size();
            ClickAt(centre_of(c.place));
            ASSERT_TRUE(PumpUntil([&] { return opened_urls_.size() == opened + 1; }));
            EXPECT_TRUE(opened_urls_.back().ends_with(c.page));
        } else if (c.message != nullptr) {
            const std::wstring shown = MessageShownBy([&] {
                ClickAt(centre_of(c.place));
                PumpFor(milliseconds(500));
            });
            EXPECT_TRUE(shown == c.message);
        }
    }
    EXPECT_EQ(jobs_run_, 2);
    ClickAt(centre_of(kCloseButtonPlace));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window_); })) << "the close box";
}

// Where a screen reader says a control is, and where it finds one at a
// point, are where it is drawn: a click from the reader lands on it.
TEST_F(ScaledWindows, AScreenReaderFindsEachControlWhereItIsDrawnAtTheScale) {
    Open();
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    std::vector<std::pair<int, RECT>> places{{kCloseButtonId, kCloseButtonPlace}, {kScheduleButtonId, kClockPlace}};
    for (const ControlCase& c : kControls) {
        places.emplace_back(c.id, c.place);
    }
    for (const auto& [id, place] : places) {
        SCOPED_TRACE(id);
        const RECT scaled = Scaled(place, Dpi());
        const POINT top_left = ScreenPoint(window_, scaled.left, scaled.top);
        const POINT bottom_right = ScreenPoint(window_, scaled.right, scaled.bottom);
        const std::optional<Spoken> spoken = reader.Read(Control(id));
        ASSERT_TRUE(spoken);
        ExpectNear(spoken->location, RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y});
        const POINT centre{(top_left.x + bottom_right.x) / 2, (top_left.y + bottom_right.y) / 2};
        // A field's edit is shown while it holds text or the focus.
        const bool edit_shown = IsWindowVisible(GetDlgItem(Control(id), kInnerEditId)) != FALSE;
        EXPECT_TRUE(reader.HitTest(Control(id), centre) == (edit_shown ? L"other" : L"self"));
        EXPECT_TRUE(reader.HitTest(Control(id), POINT{top_left.x - 2, centre.y}) == L"none");
    }
}

// ERROR_VIRUS_INFECTED, which this toolchain's headers do not name.
constexpr DWORD kVirusInfected = 225;

// The longest messages of the program: one with a web address, one with a
// path, as long words.
TEST_F(ScaledWindows, TheLongestMessagesWrapInsideTheMessageWindow) {
    const std::wstring messages[] = {
        DriverDownloadFailure(156),
        DriverStartFailure(kVirusInfected, L"C:\\Program Files\\VelmoAnalyzer\\driver.exe"),
    };
    const win::Font font = win::CreateTahoma(13, FW_NORMAL, PROOF_QUALITY, Dpi());
    for (const std::wstring& message : messages) {
        std::wstring shown;
        SIZE client{};
        std::thread reader([&] {
            if (HWND box = WaitForWindow(kMessageBoxClass)) {
                shown = TextOf(box);
                RECT area{};
                GetClientRect(box, &area);
                client = SIZE{area.right, area.bottom};
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(kOkId, 0), 0);
            }
        });
        ShowMessage(nullptr, message.c_str());
        reader.join();

        ASSERT_NE(shown.find(L'\n'), std::wstring::npos) << "the message is wrapped";
        std::vector<std::wstring> lines;
        for (std::size_t start = 0; start <= shown.size();) {
            const std::size_t end = std::min(shown.find(L'\n', start), shown.size());
            lines.push_back(shown.substr(start, end - start));
            start = end + 1;
        }
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font.Get());
        int height = 0;
        for (const std::wstring& line : lines) {
            RECT extent{};
            DrawTextW(dc, line.c_str(), -1, &extent, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
            EXPECT_LE(extent.right, client.cx - 2 * Scaled(31, Dpi())) << "a line fits between the side margins";
            height += extent.bottom + Scaled(5, Dpi());
        }
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        EXPECT_LE(height - Scaled(5, Dpi()), client.cy - Scaled(45, Dpi()) - Scaled(67, Dpi()))
            << "the lines fit between the title area and the button";
    }
}

TEST_F(ScaledWindows, TheWaitWindowSitsAtItsScaledPlaceOverTheMainWindow) {
    Open();
    RECT wait_place{};
    UpdateWhileTheJobHolds([&](HWND wait) { wait_place = WindowRect(wait); });
    const RECT main = WindowRect(window_);
    const RECT expected{main.left + Scaled(40, Dpi()), main.top + Scaled(254, Dpi()),
                        main.left + Scaled(40, Dpi()) + Scaled(220, Dpi()),
                        main.top + Scaled(254, Dpi()) + Scaled(160, Dpi())};
    ExpectNear(wait_place, expected);
}

}  // namespace
}  // namespace velmo::test
