#include "collect/weather_forecast.h"

#include <string>

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo {
namespace {

constexpr std::size_t kFigureWidth = 3;
constexpr int kRaceFigures = 6;

std::size_t RequireDigit(std::string_view text, std::size_t from) {
    const auto digit = FirstDigit(text, from);
    if (!digit) {
        throw StepFailure("no digit");
    }
    return *digit;
}

std::size_t RequireMarker(std::string_view text, std::string_view marker, std::size_t from) {
    const auto position = FindMarker(text, marker, from);
    if (!position) {
        throw StepFailure("marker not found");
    }
    return *position;
}

struct ForecastColumn {
    std::int32_t value;
    std::int32_t rain;
};

// The column's first digit is part of its heading; its value is the number
// at the next digit.
ForecastColumn ReadForecastColumn(std::string_view text) {
    const std::size_t value_start = RequireDigit(text, RequireDigit(text, 0) + 1);
    return ForecastColumn{
        .value = ReadNumber(text, value_start, kFigureWidth),
        .rain = FindMarker(text, "Rain", value_start) ? 1 : 0,
    };
}

// Reads one period of the race forecast: the figure at a fixed distance
// after its label, then the one after the next dash. Returns where the next
// search starts.
std::size_t AddPeriod(std::string_view text, std::string_view label, std::size_t label_distance, std::size_t from,
                      std::int32_t& sum) {
    const std::size_t first = RequireMarker(text, label, from) + label_distance;
    sum += ReadNumber(text, first, kFigureWidth);
    const std::size_t second = RequireDigit(text, RequireMarker(text, "-", first));
    sum += ReadNumber(text, second, kFigureWidth);
    return second;
}

}  // namespace

void ReadWeather(const webdriver::Session& session, GadgetRecord& record) {
    const auto columns = session.FindElements(webdriver::ByCss("ion-col[class='raceForecast md']"));
    if (columns.size() < 4) {
        throw StepFailure("fewer than four forecast columns");
    }
    const ForecastColumn first = ReadForecastColumn(columns[0].GetText());
    record.forecast1_value = first.value;
    record.forecast1_rain = first.rain;
    const ForecastColumn second = ReadForecastColumn(columns[1].GetText());
    record.forecast2_value = second.value;
    record.forecast2_rain = second.rain;

    std::int32_t sum = 0;
    const std::string third = columns[2].GetText();
    AddPeriod(third, "0h30m - 1h", 11, AddPeriod(third, "Start - 0h30m", 14, 0, sum), sum);
    AddPeriod(columns[3].GetText(), "1h - 1h30m", 11, 0, sum);
    record.race_forecast_average = sum / kRaceFigures;
}

}  // namespace velmo
