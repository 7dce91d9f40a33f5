#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/car_parts.h"
#include "collect/race_identifiers.h"
#include "collect/staff_and_facilities.h"
#include "collect/step_frame.h"
#include "collect/technical_director.h"
#include "collect/tyre_and_driver_skills.h"
#include "collect/weather_forecast.h"
#include "tests/collect/browser_fixture.h"

namespace velmo::collect {
namespace {

using test::OpenBrowser;
using test::QuickSettings;
using test::ReplicaSite;

// Every byte 0xFF: integers read -1 and reals NaN until a step writes them,
// so a test sees exactly which fields a failed step left alone.
constexpr std::int32_t kUnwritten = -1;

// One browser session for the whole suite; each test opens its page of one
// of the replica's scenarios and runs a step on it in the step frame.
class PageStepTest : public testing::Test {
protected:
    // GoogleTest calls this once for each suite, the two derived fixtures included. They share the
    // one static pointer, and the teardown empties it before the next suite opens its browser.
    static void SetUpTestSuite() { browser_ = OpenBrowser(); }
    static void TearDownTestSuite() { browser_.reset(); }

    PageStepTest() { ResetRecord(); }

    // The cast to void* tells the compiler that writing raw bytes over the struct is meant. Tests
    // that loop over scenarios call this again, so that a value from the case before can't pass
    // for a new one.
    void ResetRecord() { std::memset(static_cast<void*>(&record_), 0xFF, sizeof record_); }

    // Loading a page drops the view chosen before, so ShowView has to follow Open. The path brings
    // its own leading slash.
    void Open(std::string_view scenario, std::string_view path) {
        browser_->Navigate(ReplicaSite(scenario) + std::string(path));
    }

    // Called directly it is mere preparation, and an exception fails the test. Called inside Run
    // it is the step under test, and the frame takes care of the exception.
    void ShowView(std::string_view segment) { ShowSegment(*browser_, settings_, segment); }

    // Runs the step as the jobs do; true when it succeeded.
    bool Run(std::string_view message,
             const std::function<void(const webdriver::Session&, records::GadgetRecord&)>& body) {
        // Set only after the body has returned. A step fails by throwing, which skips that line,
        // and as the frame may call the lambda again, a success on the second attempt counts as
        // well.
        bool succeeded = false;
        attempts_ = 0;
        RunPageStep(settings_, result_, message, [&] {
            ++attempts_;
            body(*browser_, record_);
            succeeded = true;
        });
        // Holds for failed steps too: the step's message has to be in the result text whatever the
        // outcome.
        EXPECT_EQ(result_.Utf8(), message);
        return succeeded;
    }

    // Static, so that it outlives the fixture object, which GoogleTest creates anew for each test.
    static inline std::unique_ptr<webdriver::WebDriver> browser_;
    JobSettings settings_ = QuickSettings();
    records::ResultText result_;
    // Has no initial value here; the constructor fills it before a test can read it.
    records::GadgetRecord record_;
    int attempts_ = 0;
};

// ReadManagerId returns its value and CheckNextRace has nothing to store, so lambdas fit them to
// the signature Run takes, while the other two steps are passed as they are. Division 0 is a real
// result and differs from the unwritten -1.
TEST_F(PageStepTest, TheOfficePageGivesTheIdentifiersOfTheCompleteTeam) {
    Open("complete", "/home");
    EXPECT_TRUE(Run(kNextRaceMessage, [](auto& session, auto&) { CheckNextRace(session); }));
    EXPECT_TRUE(
        Run(kManagerIdMessage, [](auto& session, auto& record) { record.manager_id = ReadManagerId(session); }));
    EXPECT_TRUE(Run(kStaffIdsMessage, ReadStaffIds));
    EXPECT_TRUE(Run(kDivisionMessage, ReadDivisionAndGroup));
    EXPECT_EQ(record_.manager_id, 123456);
    EXPECT_EQ(record_.driver_id, 4455);
    EXPECT_EQ(record_.technical_director_id, 7788);
    EXPECT_EQ(record_.division, 0);
    EXPECT_EQ(record_.group, 12);
}

// Two attempts are the frame's limit: the body ran twice and Run still came back normally with
// false.
TEST_F(PageStepTest, ACounterWithoutARaceNumberFailsBothAttempts) {
    Open("failing-steps", "/home");
    EXPECT_FALSE(Run(kNextRaceMessage, [](auto& session, auto&) { CheckNextRace(session); }));
    EXPECT_EQ(attempts_, 2);
}

// Eleven digits below the limit show the cut; fourteen, the limit as well.
TEST_F(PageStepTest, OverlongIdsAreCutToTenDigitsAndLimited) {
    Open("long-ids", "/home");
    EXPECT_TRUE(
        Run(kManagerIdMessage, [](auto& session, auto& record) { record.manager_id = ReadManagerId(session); }));
    EXPECT_TRUE(Run(kStaffIdsMessage, ReadStaffIds));
    EXPECT_EQ(record_.manager_id, 1234567890);
    EXPECT_EQ(record_.driver_id, 2030405060);
    EXPECT_EQ(record_.technical_director_id, 1112223334);

    Open("id-edges", "/home");
    EXPECT_TRUE(
        Run(kManagerIdMessage, [](auto& session, auto& record) { record.manager_id = ReadManagerId(session); }));
    EXPECT_EQ(record_.manager_id, 2147483647);
}

// A team without a technical director is no failure: the step succeeds and stores a 0, which the
// gadget job later sends.
TEST_F(PageStepTest, ASecondStaffLinkElsewhereGivesNoTechnicalDirector) {
    Open("no-td", "/home");
    EXPECT_TRUE(Run(kStaffIdsMessage, ReadStaffIds));
    EXPECT_EQ(record_.driver_id, 4455);
    EXPECT_EQ(record_.technical_director_id, 0);
}

// The counterpart to the 0 above: the link is there but holds no number, so the step fails. The
// driver's id was stored before that and stays, while the director's field remains unwritten.
TEST_F(PageStepTest, ATechnicalDirectorLinkWithoutDigitsFailsAndKeepsTheDriverId) {
    Open("id-edges", "/home");
    EXPECT_FALSE(Run(kStaffIdsMessage, ReadStaffIds));
    EXPECT_EQ(record_.driver_id, 4455);
    EXPECT_EQ(record_.technical_director_id, kUnwritten);
}

// The two numbers are what the record holds after the step, also when it fails, so a case can
// describe a half-written result.
struct BadgeCase {
    const char* scenario;
    bool succeeds;
    std::int32_t division;
    std::int32_t group;
};

class DivisionStepTest : public PageStepTest, public testing::WithParamInterface<BadgeCase> {};

// Checks the fields whether or not the step succeeded, because the jobs go on with whatever a
// failed step has left behind.
TEST_P(DivisionStepTest, ReadsTheDivisionAndGroupFromTheSecondBadge) {
    const BadgeCase& c = GetParam();
    Open(c.scenario, "/home");
    EXPECT_EQ(Run(kDivisionMessage, ReadDivisionAndGroup), c.succeeds);
    EXPECT_EQ(record_.division, c.division);
    EXPECT_EQ(record_.group, c.group);
}

// Without a usable badge the step still succeeds, with division 4 and group 0. In
// "badge-amateur-no-group" division 1 and group 0 are already stored when the search for a digit
// fails, which is why the gadget job uploads a4=1 in that situation. With a single badge nothing
// is stored.
INSTANTIATE_TEST_SUITE_P(Badges, DivisionStepTest,
                         testing::Values(BadgeCase{"badge-pro", true, 2, 3}, BadgeCase{"badge-master", true, 3, 1},
                                         BadgeCase{"badge-none", true, 4, 0}, BadgeCase{"badge-late", true, 4, 0},
                                         BadgeCase{"badge-amateur-late-group", true, 1, 27},
                                         BadgeCase{"badge-amateur-no-group", false, 1, 0},
                                         BadgeCase{"badge-one", false, kUnwritten, kUnwritten}));

struct WeatherCase {
    const char* scenario;
    std::int32_t forecast1_value;
    std::int32_t forecast1_rain;
    std::int32_t forecast2_value;
    std::int32_t forecast2_rain;
    // A whole number with the fraction dropped, not rounded: 81 / 6 = 13.5 is stored as 13 and 100
    // / 6 = 16.67 as 16.
    std::int32_t race_average;
};

class WeatherStepTest : public PageStepTest, public testing::WithParamInterface<WeatherCase> {};

// The change of view goes through Run here because it is a step of its own in the jobs; the tests
// of failures below call ShowView directly.
TEST_P(WeatherStepTest, TheForecastViewGivesBothColumnsAndTheRaceAverage) {
    const WeatherCase& c = GetParam();
    Open(c.scenario, "/practice");
    EXPECT_TRUE(Run(kForecastViewMessage, [this](auto&, auto&) { ShowView(kForecastSegment); }));
    EXPECT_TRUE(Run(kWeatherMessage, ReadWeather));
    EXPECT_EQ(record_.forecast1_value, c.forecast1_value);
    EXPECT_EQ(record_.forecast1_rain, c.forecast1_rain);
    EXPECT_EQ(record_.forecast2_value, c.forecast2_value);
    EXPECT_EQ(record_.forecast2_rain, c.forecast2_rain);
    EXPECT_EQ(record_.race_forecast_average, c.race_average);
}

// (10 + 15 + 11 + 16 + 12 + 17) / 6 for the complete team. In the edges the
// first column's value starts at its second digit, rain before the value
// does not count, a label without a figure after it counts 0, and periods
// and columns beyond the first three periods are ignored:
// (0 + 20 + 19 + 21 + 18 + 22) / 6.
INSTANTIATE_TEST_SUITE_P(Forecasts, WeatherStepTest,
                         testing::Values(WeatherCase{"complete", 23, 0, 19, 1, 13},
                                         WeatherCase{"weather-edges", 3, 1, 18, 0, 16}));

TEST_F(PageStepTest, WeatherWithoutFourColumnsOrASecondDigitStoresNothing) {
    // Both layouts must fail before the first store, so the first column's value and the average
    // are checked as unwritten. The trace names the scenario in a failure message.
    for (const char* scenario : {"weather-three-columns", "weather-one-digit"}) {
        SCOPED_TRACE(scenario);
        ResetRecord();
        Open(scenario, "/practice");
        ShowView(kForecastSegment);
        EXPECT_FALSE(Run(kWeatherMessage, ReadWeather));
        EXPECT_EQ(record_.forecast1_value, kUnwritten);
        EXPECT_EQ(record_.race_forecast_average, kUnwritten);
    }
}

// The two columns are stored before the average is worked out, and they stay. The average is
// stored only once its sum is complete, so the job sends a13=0 and not a figure that looks
// plausible but is too low.
TEST_F(PageStepTest, AWeatherStepThatFailsAfterTheRaceColumnStoresNoPartialAverage) {
    Open("failing-steps", "/practice");
    ShowView(kForecastSegment);
    EXPECT_FALSE(Run(kWeatherMessage, ReadWeather));
    EXPECT_EQ(record_.forecast1_value, 23);
    EXPECT_EQ(record_.forecast2_value, 19);
    EXPECT_EQ(record_.race_forecast_average, kUnwritten);
}

TEST_F(PageStepTest, TheTyreIconNamesTheSupplier) {
    struct Case {
        const char* scenario;
        std::int32_t supplier;
    };
    // An icon that isn't recognised is no failure: the step succeeds and leaves the field alone,
    // so success doesn't prove that a supplier was stored.
    for (const Case& c : {Case{"complete", 7}, Case{"text-edges", 1}, Case{"tyre-unknown", kUnwritten}}) {
        SCOPED_TRACE(c.scenario);
        ResetRecord();
        Open(c.scenario, "/profile/123456");
        EXPECT_TRUE(Run(kTyreSupplierMessage, ReadTyreSupplier));
        EXPECT_EQ(record_.tyre_supplier, c.supplier);
    }
}

// Compares the array as one vector, which also fixes the order: the first value goes out as a15
// and the thirteenth as a27.
TEST_F(PageStepTest, TheSkillsViewGivesTheThirteenDriverSkills) {
    Open("complete", "/driver/4455");
    EXPECT_TRUE(Run(kDriverSkillsViewMessage, [this](auto&, auto&) { ShowView(kSkillsSegment); }));
    EXPECT_TRUE(Run(kDriverSkillsMessage, ReadDriverSkills));
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(record_.driver_skills), std::end(record_.driver_skills)),
              (std::vector<std::int32_t>{100, 87, 112, 95, 64, 138, 71, 88, 59, 100, 45, 68, 27}));
}

// A cell without a number counts as 0 and the step goes on, whereas a missing row makes it fail.
TEST_F(PageStepTest, ASkillCellIsReadOverThreeBytesAndLettersGiveZero) {
    Open("text-edges", "/driver/4455");
    ShowView(kSkillsSegment);
    EXPECT_TRUE(Run(kDriverSkillsMessage, ReadDriverSkills));
    EXPECT_EQ(record_.driver_skills[records::kOverall], 100);
    EXPECT_EQ(record_.driver_skills[records::kCharisma], 0);
}

// The skills are stored one by one as their rows are read, so those ahead of the gap survive a
// failure.
TEST_F(PageStepTest, AMissingSkillRowKeepsTheSkillsReadBeforeIt) {
    Open("failing-steps", "/driver/4455");
    ShowView(kSkillsSegment);
    EXPECT_FALSE(Run(kDriverSkillsMessage, ReadDriverSkills));
    EXPECT_EQ(record_.driver_skills[records::kCharisma], 59);
    // Counts on the enumerators from kMotivation to kAge following one another without a gap, as
    // they index the array.
    for (int skill = records::kMotivation; skill <= records::kAge; ++skill) {
        EXPECT_EQ(record_.driver_skills[skill], kUnwritten) << "skill " << skill;
    }
}

// Index 10 is the last of the eleven parts. The average wear is a whole number, while the average
// level keeps its fraction: 72 / 11 = 6.545...
TEST_F(PageStepTest, TheCarPageGivesItsFiguresPartsAndAverages) {
    Open("complete", "/updatecar");
    EXPECT_TRUE(Run(kCarPartsMessage, ReadCarParts));
    EXPECT_EQ(record_.car_values[0], 138);
    EXPECT_EQ(record_.car_values[2], 117);
    EXPECT_EQ(record_.car_parts[0].level, 7);
    EXPECT_EQ(record_.car_parts[0].wear, 23);
    EXPECT_EQ(record_.car_parts[10].level, 5);
    EXPECT_EQ(record_.car_parts[10].wear, 9);
    EXPECT_EQ(record_.car_parts_wear_average, 24) << "264 / 11";
    EXPECT_DOUBLE_EQ(record_.car_parts_level_average, 72.0 / 11.0);
}

TEST_F(PageStepTest, CarFiguresAndAveragesFollowTheTextRules) {
    Open("text-edges", "/updatecar");
    EXPECT_TRUE(Run(kCarPartsMessage, ReadCarParts));
    EXPECT_EQ(record_.car_values[0], 45);
    EXPECT_EQ(record_.car_values[1], 123);
    EXPECT_EQ(record_.car_values[2], 0);
    EXPECT_EQ(record_.car_parts_level_average, 6.0);
    EXPECT_EQ(record_.car_parts_wear_average, 50);

    // The record isn't reset between the two pages. The average wear was 50, so a 4 can only come
    // from this page: 54 / 11 = 4.909, cut to 4.
    Open("wear-truncated", "/updatecar");
    EXPECT_TRUE(Run(kCarPartsMessage, ReadCarParts));
    EXPECT_EQ(record_.car_parts_wear_average, 4) << "54 / 11, truncated";
    EXPECT_DOUBLE_EQ(record_.car_parts_level_average, 54.0 / 11.0);
}

// The three figures above the table are stored first and stay. The parts are stored only from a
// full table of eleven, because an average over ten would be wrong without any sign of it.
TEST_F(PageStepTest, ATableOfTenPartsKeepsTheFiguresButNoPartsOrAverages) {
    Open("failing-steps", "/updatecar");
    EXPECT_FALSE(Run(kCarPartsMessage, ReadCarParts));
    EXPECT_EQ(record_.car_values[1], 124);
    EXPECT_EQ(record_.car_parts[0].level, kUnwritten);
    EXPECT_EQ(record_.car_parts_wear_average, kUnwritten);
    // NaN is unequal even to itself, so an unwritten real needs isnan where the integers compare
    // with kUnwritten.
    EXPECT_TRUE(std::isnan(record_.car_parts_level_average));
}

// The salary keeps its four decimals in the record; the shortening to 0.981 happens only when the
// query is built.
TEST_F(PageStepTest, TheStaffPageGivesSevenValuesAndTwoSalaries) {
    Open("complete", "/stafftraining");
    EXPECT_TRUE(Run(kStaffMessage, ReadStaff));
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(record_.staff_values), std::end(record_.staff_values)),
              (std::vector<std::int32_t>{18, 15, 20, 12, 17, 14, 16}));
    EXPECT_DOUBLE_EQ(record_.first_salary, 1.25);
    EXPECT_DOUBLE_EQ(record_.second_salary, 0.9805);
}

// The salaries come after the staff values, so index 6, the last of the seven, is already stored
// when the first salary turns out to have no digits.
TEST_F(PageStepTest, ASalaryWithoutDigitsKeepsTheStaffValues) {
    Open("failing-steps", "/stafftraining");
    EXPECT_FALSE(Run(kStaffMessage, ReadStaff));
    EXPECT_EQ(record_.staff_values[6], 16);
    EXPECT_TRUE(std::isnan(record_.first_salary));
}

TEST_F(PageStepTest, TheFacilitiesPageGivesSevenLevels) {
    Open("complete", "/facilities");
    EXPECT_TRUE(Run(kFacilitiesMessage, ReadFacilities));
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(record_.facility_levels), std::end(record_.facility_levels)),
              (std::vector<std::int32_t>{10, 8, 12, 6, 9, 7, 11}));

    // Levels are read from the start of the text, so "Level 5" gives 0 without failing the step.
    // The field held 10 from the page before, which shows that the 0 was really written.
    Open("text-edges", "/facilities");
    EXPECT_TRUE(Run(kFacilitiesMessage, ReadFacilities));
    EXPECT_EQ(record_.facility_levels[0], 0) << "Level 5";
}

// All or nothing, unlike the driver's skills: with one facility short, even the first level isn't
// stored.
TEST_F(PageStepTest, SixFacilitiesFailBothAttemptsAndStoreNothing) {
    Open("failing-steps", "/facilities");
    EXPECT_FALSE(Run(kFacilitiesMessage, ReadFacilities));
    EXPECT_EQ(attempts_, 2);
    EXPECT_EQ(record_.facility_levels[0], kUnwritten);
}

// Nine values are kept. As the ninth row is left out, the last of them, 18, comes from a row below
// it, and reading nine rows in sequence would put a wrong figure in that place.
TEST_F(PageStepTest, TheTechnicalDirectorSkillsSkipTheNinthRow) {
    Open("complete", "/techd/7788");
    EXPECT_TRUE(Run(kTechnicalDirectorSkillsViewMessage, [this](auto&, auto&) { ShowView(kSkillsSegment); }));
    EXPECT_TRUE(Run(kTechnicalDirectorSkillsMessage, ReadTechnicalDirectorSkills));
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(record_.technical_director_skills),
                                        std::end(record_.technical_director_skills)),
              (std::vector<std::int32_t>{14, 17, 9, 12, 15, 11, 13, 16, 18}));
}

// The same rule as for the driver's skills: letters give 0, and the values around them are still
// read.
TEST_F(PageStepTest, ATechnicalDirectorSkillInLettersGivesZero) {
    Open("text-edges", "/techd/7788");
    ShowView(kSkillsSegment);
    EXPECT_TRUE(Run(kTechnicalDirectorSkillsMessage, ReadTechnicalDirectorSkills));
    EXPECT_EQ(record_.technical_director_skills[0], 12);
    EXPECT_EQ(record_.technical_director_skills[1], 0);
}

// The short table is turned down before the first store. Otherwise the skill behind the skipped
// row would be missing while the others looked complete.
TEST_F(PageStepTest, ASkillsTableOfTenRowsStoresNothing) {
    Open("failing-steps", "/techd/7788");
    ShowView(kSkillsSegment);
    EXPECT_FALSE(Run(kTechnicalDirectorSkillsMessage, ReadTechnicalDirectorSkills));
    EXPECT_EQ(record_.technical_director_skills[0], kUnwritten);
}

// The car page has no such button, so the search throws inside the frame, and the test sees a
// failed step and not an escaping exception.
TEST_F(PageStepTest, AMissingSegmentButtonFailsTheViewStep) {
    Open("complete", "/updatecar");
    EXPECT_FALSE(Run(kForecastViewMessage, [this](auto&, auto&) { ShowView(kForecastSegment); }));
}

}  // namespace
}  // namespace velmo::collect
