/*
 * Weighs the result code before the failed tables, so a critical failure is reported as an error
 * without the report even when tables failed too.
 */
#include "comms/report/HostResultOutcome.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "platform/prompt/UserPrompt.h"

HostResultOutcome DescribeHostResult(int result, const CommsErrorMap& failedTables)
{
  if (CHComms::IsCriticalFailure(result))
    return {HostErrorMsg(result), TZ_MB_ICONSTOP, false};
  if (!failedTables.empty())
    return {GetLangString(30, "notAllData", 9026), TZ_MB_ICONINFORMATION, true};
  return {HostErrorMsg(result), TZ_MB_ICONINFORMATION, false};
}
