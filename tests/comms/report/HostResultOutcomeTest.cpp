// What the user is told after a host job, by its result and failed tables.
#include "comms/report/HostErrorMsg.h"
#include "comms/report/HostResultOutcome.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

#include <gtest/gtest.h>

namespace {

// Passes DescribeHostResult a job result with a map of failed tables and checks the text, icon and
// report flag that come back.
TEST(HostResultOutcome, CriticalFailuresFailedTablesAndTheRest)
{
  const CommsErrorMap none;
  const CommsErrorMap oneFailed{{17, NETFILESTAT{17, -1201}}};
  struct Case {
    int result;
    const CommsErrorMap* tables;
    std::string text;
    unsigned icon;
    bool report;
  };
  // The first two rows share one map, yet -1115 keeps its own sentence, a stop icon and no report,
  // while -1201 gets the general text and the report. With an empty map, -105 stays informational.
  const Case cases[] = {
    {-1115, &oneFailed, HostErrorMsg(-1115), TZ_MB_ICONSTOP, false},
    {-1201, &oneFailed, GetLangString(30, "notAllData", 9026), TZ_MB_ICONINFORMATION, true},
    {0, &none, HostErrorMsg(0), TZ_MB_ICONINFORMATION, false},
    {-105, &none, HostErrorMsg(-105), TZ_MB_ICONINFORMATION, false},
  };
  for (const Case& c : cases) {
    const HostResultOutcome outcome = DescribeHostResult(c.result, *c.tables);
    EXPECT_EQ(outcome.text, c.text) << c.result;
    EXPECT_EQ(outcome.icon, c.icon) << c.result;
    EXPECT_EQ(outcome.showReport, c.report) << c.result;
  }
}

} // namespace
