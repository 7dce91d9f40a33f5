#pragma once

#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

inline constexpr std::string_view kForecastViewMessage = "ERROR: Unable to load the 'Weather Forecast' page.";
inline constexpr std::string_view kWeatherMessage = "ERROR: Could not find or load... <Weather>.";
inline constexpr std::string_view kForecastSegment = "forecast";

// Body of the weather step on the practice page's forecast view. The first
// two columns are stored as soon as they are read; the race forecast average
// only when all six of its figures were found, so that a partial sum is never
// uploaded as an average.
void ReadWeather(const webdriver::Session& session, records::GadgetRecord& record);

}  // namespace velmo::collect
