#include "collect/weather_forecast.h"

#include <string>

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;

namespace {

constexpr int kRaceFigures = 6;

struct ForecastColumn {
    std::int32_t value;
    std::int32_t rain;
};

// The column's first digit is part of its heading; its value is the number
// at the next digit.
ForecastColumn ReadForecastColumn(std::string_view text) {
    const std::size_t value_start = RequiredDigit(text, RequiredDigit(text) + 1);
    return ForecastColumn{
        .value = ReadFigure(text, value_start),
        .rain = FindMarker(text, "Rain", value_start) ? 1 : 0,
    };
}

// Reads one period of the race forecast: the figure at a fixed distance
// after its label, then the one after the next dash. Returns where the next
// search starts.
std::size_t AddPeriod(std::string_view text, std::string_view label, std::size_t label_distance, std::size_t from,
                      std::int32_t& sum) {
    const std::size_t first = RequiredMarker(text, label, from) + label_distance;
    sum += ReadFigure(text, first);
    const std::size_t second = RequiredDigit(text, RequiredMarker(text, "-", first));
    sum += ReadFigure(text, second);
    return second;
}

}  // namespace

void ReadWeather(const webdriver::Session& session, GadgetRecord& record) {
    const auto columns = session.FindElements(webdriver::ByCss("ion-col[class='raceForecast md']"));
    FailUnless(columns.size() >= 4, "fewer than four forecast columns");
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

}  // namespace velmo::collect
