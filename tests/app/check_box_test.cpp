#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/check_box.h"
#include "resources/resource_ids.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"

namespace velmo::test {
namespace {

constexpr int kBoxId = 91;
constexpr int kWidth = 160;
constexpr int kHeight = 20;

class CheckBoxTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareDesktop();
        MoveCursor({5, 5});
        parent_ = std::make_unique<TestParent>();
        box_ = app::CreateCheckBox(parent_->Get(), L"Thursday", kBoxId, RECT{50, 60, 50 + kWidth, 60 + kHeight});
        PumpFor(milliseconds(20));
    }

    bool Checked() const { return SendMessageW(box_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // The parent's BN_CLICKED notices from the box.
    int Notices() const {
        int count = 0;
        for (const ParentEvent& event : parent_->Events()) {
            count += event.message == WM_COMMAND && event.id == kBoxId && event.code == BN_CLICKED;
        }
        return count;
    }

    std::unique_ptr<TestParent> parent_;
    HWND box_ = nullptr;
};

// Each way a player turns a box over, twice: it reports each time and ends
// as it began.
TEST_F(CheckBoxTest, AClickSpaceAndTheDefaultActionEachTurnTheBoxOverAndTellTheParent) {
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a click",
         [&] {
             MoveCursor(ScreenPoint(box_, 8, 10));
             PressLeftButton();
             ReleaseLeftButton();
         }},
        {"Space",
         [&] {
             SetFocus(box_);
             PressKey(VK_SPACE);
         }},
        {"the default action", [&] { EXPECT_EQ(reader.Press(box_), S_OK); }},
    };
    for (const auto& [way, turn] : ways) {
        SCOPED_TRACE(way);
        parent_->ClearEvents();
        turn();
        EXPECT_TRUE(PumpUntil([&] { return Notices() == 1; }, milliseconds(1000)));
        EXPECT_TRUE(Checked());
        turn();
        EXPECT_TRUE(PumpUntil([&] { return Notices() == 2; }, milliseconds(1000)));
        EXPECT_FALSE(Checked());
    }
}

TEST_F(CheckBoxTest, APressDraggedOffTheBoxOrLetGoWithEscapeLeavesItAsItWas) {
    MoveCursor(ScreenPoint(box_, 8, 10));
    PressLeftButton();
    PumpFor(milliseconds(30));
    MoveCursor(ScreenPoint(box_, 8, kHeight + 30));
    PumpFor(milliseconds(30));
    ReleaseLeftButton();
    PumpFor(milliseconds(30));
    SetFocus(box_);
    HoldKey(VK_SPACE);
    PumpFor(milliseconds(30), parent_->Get());
    PressKey(VK_ESCAPE);
    PumpFor(milliseconds(30), parent_->Get());
    ReleaseKey(VK_SPACE);
    PumpFor(milliseconds(30), parent_->Get());
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Notices(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CheckBoxTest, AScreenReaderHearsACheckButtonNamedByItsCaptionWithItsState) {
    ScreenReader reader;
    std::optional<Spoken> spoken = reader.Read(box_);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_TRUE(spoken->name == L"Thursday");
    EXPECT_TRUE(spoken->Has(STATE_SYSTEM_FOCUSABLE));
    EXPECT_FALSE(spoken->Has(STATE_SYSTEM_CHECKED));
    EXPECT_TRUE(spoken->default_action == L"Check");
    SendMessageW(box_, BM_SETCHECK, BST_CHECKED, 0);
    spoken = reader.Read(box_);
    ASSERT_TRUE(spoken);
    EXPECT_TRUE(spoken->Has(STATE_SYSTEM_CHECKED));
    EXPECT_TRUE(spoken->default_action == L"Uncheck");
    EXPECT_EQ(Notices(), 0) << "set by the program, not turned over by the player";
}

TEST_F(CheckBoxTest, ADisabledBoxRefusesItsDefaultAction) {
    EnableWindow(box_, FALSE);
    ScreenReader reader;
    EXPECT_EQ(reader.Press(box_), E_FAIL);
    PumpFor(milliseconds(100));
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Notices(), 0);
}

// The box at its left, vertically centred, is the skin's cell for its state:
// unchecked or checked, normal or pressed.
TEST_F(CheckBoxTest, TheBoxShowsItsCellOfTheSkin) {
    const Image skin = LoadSkin(VELMO_BITMAP_CHECK_BOX);
    constexpr int kCell = 16;
    const int top = (kHeight - kCell) / 2;
    const auto shows_cell = [&](int column, int row) {
        const Image shown = CaptureClient(box_);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                if (shown.At(x, top + y) != skin.At(column * kCell + x, row * kCell + y)) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(shows_cell(0, 0)) << "unchecked";
    SendMessageW(box_, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(shows_cell(1, 0)) << "checked";
    MoveCursor(ScreenPoint(box_, 8, 10));
    PressLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_TRUE(shows_cell(1, 2)) << "held down";
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_TRUE(shows_cell(0, 1)) << "turned over by the press, under the pointer";
    MoveCursor({5, 5});
    EXPECT_TRUE(PumpUntil([&] { return shows_cell(0, 0); }, milliseconds(1000))) << "the pointer gone";
}

}  // namespace
}  // namespace velmo::test
