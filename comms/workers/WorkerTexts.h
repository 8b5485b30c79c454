// The texts of a worker's failure reports.
#pragma once
#include "comms/workers/ThreadStatus.h"

#include <string>

namespace workertext {

// The text a THREAD_ERROR reports (not the socket failures, see below).
std::string ThreadErrorText(THREAD_ERROR error);
// One socket's failure: format holds "%s" for the reason and "%d" for the
// socket error number.
std::string SocketFailure(const char* format, const std::string& reason, int error);

} // namespace workertext
