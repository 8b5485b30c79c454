/*
 * Builds the texts for a worker's failures from error codes, socket errors and the map of failed
 * tables. Most thread errors are looked up in one constant table, whose rows supply the arguments
 * for GetLangString; the few others have their text in code.
 */
#include "comms/workers/WorkerTexts.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "core/text/TextHelpers.h"

#include <cstdio>
#include <iterator>

namespace workertext {
namespace {

struct ErrorText {
  THREAD_ERROR error;
  int category;
  const char* key;
  unsigned defaultId;
};

constexpr ErrorText kErrorTexts[] = {
  {TERR_USER_CANCELLED, 3, "userCancelledTransfer", 5587},
  {TERR_SERVER_OFF_LINE, 4, "serverOffLine", 6128},
  {TERR_FLASH_PROGRAM, 4, "flashProgramFailure", 6072},
  {TERR_CANT_DETERMINE_MODE, 4, "cantDetermineMode", 6062},
  {TERR_TFTP, 4, "tftpError", 6052},
  {TERR_DCU_SCALE, 4, "dcuScaleError", 6046},
  {TERR_FAILED_TO_RESTORE, 4, "failedToRestore", 6070},
  {TERR_NOT_A_VALID_DCU_FILE, 3, "notAValidDCUFile", 5516},
  {TERR_COULD_NOT_OPEN_FILE, 4, "couldNotOpenFile", 6073},
  {TERR_FAILED_TO_BACKUP, 4, "failedToBackup", 6071},
};

} // namespace

std::string ThreadErrorText(THREAD_ERROR error)
{
  // The first matching row wins. A code without a row falls through to the special cases, and an
  // unknown one still yields a text.
  for (const ErrorText& entry : kErrorTexts)
    if (entry.error == error)
      return GetLangString(entry.category, entry.key, entry.defaultId);
  if (error == TERR_LAST_ERROR)
    return GetLastErrorString();
  if (error == TERR_INTERNAL)
    return "Internal Error # 1";
  return "Unhandled Wizard Thread Error";
}

std::string SocketFailure(const char* format, const std::string& reason, int error)
{
  // A longer message is cut to 511 characters and stays terminated. The format must take the
  // string first and the number second.
  char text[512];
  std::snprintf(text, sizeof text, format, reason.c_str(), error);
  return text;
}

std::string FailedTablesText(const std::string& failure, const CommsErrorMap& failed)
{
  std::string text = failure + "\r\n" + GetLangString(30, "notAllData", 9026);
  // Each line brings its own line break in front, so an empty map leaves just the failure and the
  // note.
  for (const auto& entry : failed) {
    const NETFILESTAT& stat = entry.second;
    text += "\r\n" + std::to_string(stat.tableId) + ' ' + CHComms::GetNetCmdString(stat.tableId) + ": " +
            std::to_string(stat.result) + ' ' + StatusToAdvice(stat.result);
  }
  return text;
}

} // namespace workertext
