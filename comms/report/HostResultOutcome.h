// What the window that ran a host job tells the user once the job's final
// status has come: a critical result as an error, failed tables as the
// "not all data" note followed by the transfer report, anything else as the
// result's sentence.
#pragma once
#include "TzComms_export.h"
#include "convert/framework/NetFileStat.h"

#include <string>

struct HostResultOutcome {
  std::string text;
  unsigned icon = 0;        // TZ_MB_ICONSTOP or TZ_MB_ICONINFORMATION
  bool showReport = false;  // the transfer report follows the message
};

TZCOMMS_EXPORT HostResultOutcome DescribeHostResult(int result, const CommsErrorMap& failedTables);
