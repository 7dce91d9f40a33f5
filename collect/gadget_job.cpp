#include "collect/gadget_job.h"

#include <string_view>

#include "collect/car_parts.h"
#include "collect/game_site_pages.h"
#include "collect/race_identifiers.h"
#include "collect/sign_in.h"
#include "collect/staff_and_facilities.h"
#include "collect/step_frame.h"
#include "collect/technical_director.h"
#include "collect/tyre_and_driver_skills.h"
#include "collect/weather_forecast.h"
#include "records/text_field.h"
#include "service/gadget_update_request.h"
#include "service/local_clock.h"
#include "webdriver/client.h"

namespace velmo::collect {
bool CollectGadgets(records::GadgetRecord& record, const JobSettings& settings, records::ResultText& result,
                    JobProgress& progress) {
    auto driver =
        SignIn(settings, records::FieldText(record.user_name), records::FieldText(record.password), result, progress);
    if (!driver) {
        return false;
    }
    const webdriver::Session& session = *driver;
    const auto step = [&](std::string_view name, std::string_view message, const std::function<void()>& body) {
        progress.Begin(name);
        RunPageStep(settings, result, message, body);
    };
    const auto open = [&](std::string_view name, const GamePage& page, const std::string& path) {
        progress.Begin(name);
        return OpenPage(driver, settings, result, page.message, path);
    };

    step("Next race", kNextRaceMessage, [&] { CheckNextRace(session); });
    step("Manager ID", kManagerIdMessage, [&] { record.manager_id = ReadManagerId(session); });
    step("Driver and technical director IDs", kStaffIdsMessage, [&] { ReadStaffIds(session, record); });
    step("Division and group", kDivisionMessage, [&] { ReadDivisionAndGroup(session, record); });

    if (!open("Practice page", kPracticePage, std::string(kPracticePage.path))) {
        return false;
    }
    step("Weather forecast view", kForecastViewMessage, [&] { ShowSegment(session, settings, kForecastSegment); });
    step("Weather forecast", kWeatherMessage, [&] { ReadWeather(session, record); });

    if (!open("Profile page", kProfilePage, PathWithId(kProfilePage, record.manager_id))) {
        return false;
    }
    step("Tyre supplier", kTyreSupplierMessage, [&] { ReadTyreSupplier(session, record); });

    if (!open("Driver page", kDriverPage, PathWithId(kDriverPage, record.driver_id))) {
        return false;
    }
    step("Driver skills view", kDriverSkillsViewMessage, [&] { ShowSegment(session, settings, kSkillsSegment); });
    step("Driver skills", kDriverSkillsMessage, [&] { ReadDriverSkills(session, record); });

    if (!open("Car page", kCarPage, std::string(kCarPage.path))) {
        return false;
    }
    step("Car parts", kCarPartsMessage, [&] { ReadCarParts(session, record); });

    if (!open("Staff page", kStaffPage, std::string(kStaffPage.path))) {
        return false;
    }
    step("Staff", kStaffMessage, [&] { ReadStaff(session, record); });

    if (!open("Facilities page", kFacilitiesPage, std::string(kFacilitiesPage.path))) {
        return false;
    }
    step("Facilities", kFacilitiesMessage, [&] { ReadFacilities(session, record); });

    if (record.technical_director_id == 0) {
        return true;
    }
    if (!open("Technical director page", kTechnicalDirectorPage,
              PathWithId(kTechnicalDirectorPage, record.technical_director_id))) {
        return false;
    }
    step("Technical director skills view", kTechnicalDirectorSkillsViewMessage,
         [&] { ShowSegment(session, settings, kSkillsSegment); });
    step("Technical director skills", kTechnicalDirectorSkillsMessage,
         [&] { ReadTechnicalDirectorSkills(session, record); });
    return true;
}

std::uint32_t GadgetJob(std::unique_ptr<records::GadgetRecord> record, records::ResultText& result,
                        const JobSettings& settings) {
    if (!record) {
        result.Write(kNoRecordMessage);
        return kJobEndedEarly;
    }
    JobProgress progress(settings.progress, kGadgetJobSteps);
    if (!CollectGadgets(*record, settings, result, progress)) {
        return kJobEndedEarly;
    }
    progress.Begin("Upload to the analyzer service");
    return service::SendGadgetUpdate(std::move(record), result, settings.service, service::CurrentLocalDayAndHour())
        .Code();
}

}  // namespace velmo::collect
