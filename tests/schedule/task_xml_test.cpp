#include "schedule/task_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::schedule {
namespace {

constexpr bool X = true;
constexpr bool _ = false;

constexpr char kSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

// The texts of every <name> element, in document order.
std::vector<std::string> Texts(const std::string& xml, const std::string& name) {
    std::vector<std::string> texts;
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        texts.push_back(xml.substr(start, xml.find(close, start) - start));
    }
    return texts;
}

bool Has(const std::string& xml, const std::string& piece) { return xml.find(piece) != std::string::npos; }

// Written by hand from the Task Scheduler schema: the triggers' children in
// the order their sequences fix.
constexpr char kMondayAndThursdayAtSignIn[] =
    R"(<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <RegistrationInfo>
    <Description>Brings the VelmoAnalyzer gadget data up to date on its own.</Description>
  </RegistrationInfo>
  <Triggers>
    <CalendarTrigger>
      <StartBoundary>2027-01-04T18:30:00</StartBoundary>
      <ScheduleByWeek>
        <DaysOfWeek>
          <Monday />
          <Thursday />
        </DaysOfWeek>
        <WeeksInterval>1</WeeksInterval>
      </ScheduleByWeek>
    </CalendarTrigger>
    <LogonTrigger>
      <UserId>S-1-5-21-1004336348-1177238915-682003330-1001</UserId>
      <Delay>PT2M</Delay>
    </LogonTrigger>
  </Triggers>
  <Principals>
    <Principal id="Author">
      <UserId>S-1-5-21-1004336348-1177238915-682003330-1001</UserId>
      <LogonType>InteractiveToken</LogonType>
      <RunLevel>LeastPrivilege</RunLevel>
    </Principal>
  </Principals>
  <Settings>
    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>
    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>
    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>
    <StartWhenAvailable>true</StartWhenAvailable>
    <RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>
    <ExecutionTimeLimit>PT15M</ExecutionTimeLimit>
  </Settings>
  <Actions Context="Author">
    <Exec>
      <Command>C:\Users\Zoë Brontë\AppData\Local\Programs\VelmoAnalyzer\VelmoAnalyzer.exe</Command>
      <Arguments>--scheduled-update</Arguments>
    </Exec>
  </Actions>
</Task>
)";

TEST(TaskXmlTest, RunsTheProgramAsTheUserByWeekAndAtSignIn) {
    const Schedule schedule{{X, _, _, X, _, _, _}, {18, 30}, true};
    const TaskOwner owner{kSid,
                          "C:\\Users\\Zo\xc3\xab Bront\xc3\xab\\AppData\\Local\\Programs\\VelmoAnalyzer\\"
                          "VelmoAnalyzer.exe"};
    EXPECT_EQ(TaskXml(schedule, owner, LocalTime{2027, 1, 4, 9, 15, 0, 60}), kMondayAndThursdayAtSignIn);
}

TEST(TaskXmlTest, EveryTextIsEscaped) {
    const TaskOwner owner{"S-1-5-21-1&2<3>", "D:\\Tom & Jerry's <\"Games\">\\VelmoAnalyzer.exe"};
    const std::string xml = TaskXml(Schedule{{X}, {18, 30}, true}, owner, LocalTime{});
    EXPECT_EQ(Texts(xml, "Command"),
              std::vector<std::string>{"D:\\Tom &amp; Jerry&apos;s &lt;&quot;Games&quot;&gt;\\VelmoAnalyzer.exe"});
    EXPECT_EQ(Texts(xml, "UserId"),
              (std::vector<std::string>{"S-1-5-21-1&amp;2&lt;3&gt;", "S-1-5-21-1&amp;2&lt;3&gt;"}));
}

struct TriggerCase {
    const char* what;
    Schedule schedule;
    LocalTime now;
    std::vector<std::string> start;  // the CalendarTrigger's StartBoundary, none without one
    std::vector<std::string> days;   // the DaysOfWeek elements
    bool logon;
};

TEST(TaskXmlTest, StartsOnTheChosenDaysFromTheFirstChosenMinuteToCome) {
    const TriggerCase cases[] = {
        {"later today",
         {{X, _, _, _, _, _, _}, {18, 30}},
         {2027, 1, 4, 18, 29, 59},
         {"2027-01-04T18:30:00"},
         {"Monday"},
         false},
        {"this very minute",
         {{X, _, _, _, _, _, _}, {18, 30}},
         {2027, 1, 4, 18, 30, 0},
         {"2027-01-05T18:30:00"},
         {"Monday"},
         false},
        {"earlier today",
         {{_, _, _, _, _, X, X}, {7, 5}},
         {2027, 1, 4, 9, 0, 0},
         {"2027-01-05T07:05:00"},
         {"Saturday", "Sunday"},
         false},
        {"over the year's end",
         {{X, X, X, X, X, X, X}, {0, 0}},
         {2027, 12, 31, 23, 0, 0},
         {"2028-01-01T00:00:00"},
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
         false},
        {"over a leap day",
         {{_, _, X, _, _, _, _}, {6, 0}, true},
         {2028, 2, 28, 7, 0, 0},
         {"2028-02-29T06:00:00"},
         {"Wednesday"},
         true},
        {"at sign-in only", {{}, {18, 30}, true}, {2027, 1, 4, 9, 0, 0}, {}, {}, true},
    };
    const std::string days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (const TriggerCase& c : cases) {
        const std::string xml = TaskXml(c.schedule, TaskOwner{kSid, "C:\\VelmoAnalyzer.exe"}, c.now);
        EXPECT_EQ(Texts(xml, "StartBoundary"), c.start) << c.what;
        EXPECT_EQ(Has(xml, "<CalendarTrigger>"), !c.start.empty()) << c.what;
        std::vector<std::string> chosen;
        for (const std::string& day : days) {
            if (Has(xml, "<" + day + " />")) {
                chosen.push_back(day);
            }
        }
        EXPECT_EQ(chosen, c.days) << c.what;
        EXPECT_EQ(Texts(xml, "Delay"), c.logon ? std::vector<std::string>{"PT2M"} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(Has(xml, "<LogonTrigger>"), c.logon) << c.what;
    }
}

TEST(TaskXmlTest, TheTaskIsNamedForItsUserInTheProgramsFolder) {
    EXPECT_EQ(TaskFolder(), "\\VelmoAnalyzer");
    EXPECT_EQ(TaskName(kSid), "Gadgets update S-1-5-21-1004336348-1177238915-682003330-1001");
}

}  // namespace
}  // namespace velmo::schedule
