#include "schedule/task_xml.h"

#include <chrono>
#include <cstdio>

#include "build_settings.h"

namespace velmo::schedule {
namespace {

constexpr std::array<std::string_view, 7> kDayElements = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                          "Friday", "Saturday", "Sunday"};

// Element text and attribute values alike.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Local time without a zone, which Task Scheduler keeps as local time, so
// that the start stays at the chosen hour across daylight saving changes.
// Today's minute when it is still to come, else tomorrow's.
std::string FirstStart(TimeOfDay time, const LocalTime& now) {
    std::chrono::sys_days date =
        std::chrono::year_month_day{std::chrono::year{now.year}, std::chrono::month{static_cast<unsigned>(now.month)},
                                    std::chrono::day{static_cast<unsigned>(now.day)}};
    if (time.hour * 60 + time.minute <= now.hour * 60 + now.minute) {
        date += std::chrono::days{1};
    }
    const std::chrono::year_month_day first{date};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:00", static_cast<int>(first.year()),
                  static_cast<unsigned>(first.month()), static_cast<unsigned>(first.day()), time.hour, time.minute);
    return text;
}

std::string WeeklyTrigger(const Schedule& schedule, const LocalTime& now) {
    std::string trigger =
        "    <CalendarTrigger>\n"
        "      <StartBoundary>" +
        FirstStart(schedule.time, now) +
        "</StartBoundary>\n"
        "      <ScheduleByWeek>\n"
        "        <DaysOfWeek>\n";
    for (std::size_t day = 0; day < kDayElements.size(); ++day) {
        if (schedule.days[day]) {
            trigger += "          <" + std::string(kDayElements[day]) + " />\n";
        }
    }
    trigger +=
        "        </DaysOfWeek>\n"
        "        <WeeksInterval>1</WeeksInterval>\n"
        "      </ScheduleByWeek>\n"
        "    </CalendarTrigger>\n";
    return trigger;
}

std::string LogonTrigger(const std::string& user) {
    return "    <LogonTrigger>\n"
           "      <UserId>" +
           user +
           "</UserId>\n"
           "      <Delay>PT2M</Delay>\n"
           "    </LogonTrigger>\n";
}

}  // namespace

std::string TaskFolder() { return "\\" + std::string(build::kTaskFolder); }

std::string TaskName(std::string_view user_sid) { return build::kTaskNamePrefix + std::string(user_sid); }

std::string TaskXml(const Schedule& schedule, const TaskOwner& owner, const LocalTime& now) {
    const std::string user = Escaped(owner.user_sid);
    std::string xml =
        "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
        "  <RegistrationInfo>\n"
        "    <Description>Brings the VelmoAnalyzer gadget data up to date on its own.</Description>\n"
        "  </RegistrationInfo>\n"
        "  <Triggers>\n";
    if (ChoosesADay(schedule)) {
        xml += WeeklyTrigger(schedule, now);
    }
    if (schedule.at_logon) {
        xml += LogonTrigger(user);
    }
    xml +=
        "  </Triggers>\n"
        "  <Principals>\n"
        "    <Principal id=\"Author\">\n"
        "      <UserId>" +
        user +
        "</UserId>\n"
        "      <LogonType>InteractiveToken</LogonType>\n"
        "      <RunLevel>LeastPrivilege</RunLevel>\n"
        "    </Principal>\n"
        "  </Principals>\n"
        "  <Settings>\n"
        "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
        "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
        "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
        "    <StartWhenAvailable>true</StartWhenAvailable>\n"
        "    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>\n"
        "    <ExecutionTimeLimit>PT15M</ExecutionTimeLimit>\n"
        "  </Settings>\n"
        "  <Actions Context=\"Author\">\n"
        "    <Exec>\n"
        "      <Command>" +
        Escaped(owner.program) +
        "</Command>\n"
        "      <Arguments>" +
        Escaped(kScheduledUpdateArgument) +
        "</Arguments>\n"
        "    </Exec>\n"
        "  </Actions>\n"
        "</Task>\n";
    return xml;
}

}  // namespace velmo::schedule
