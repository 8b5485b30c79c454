// The texts of a worker's failure reports.
#pragma once
#include "comms/workers/ThreadStatus.h"
#include "convert/framework/NetFileStat.h"

#include <string>

namespace workertext {

// The text a THREAD_ERROR reports (not the socket failures, see below).
std::string ThreadErrorText(THREAD_ERROR error);
// One socket's failure: format holds "%s" for the reason and "%d" for the
// socket error number.
std::string SocketFailure(const char* format, const std::string& reason, int error);
// A job's failure followed by the "not all data" note and one line per table
// that failed (its number, command, result and advice, as the transfer report
// gives them).
std::string FailedTablesText(const std::string& failure, const CommsErrorMap& failed);

} // namespace workertext
