// Why a scale was not served, in the words its row and the question after it
// use: a connection that failed, a block-file link that ended with a link
// error, a host job that ended with a result, a transfer given up by a bound.
#pragma once
#include "Tz418L2_export.h"

#include <string>

namespace transferreason {

// A connection that could not be made, by the system's error number (10061
// refused, 10060 timed out, others by their socket error text).
TZ418L2_EXPORT std::string ConnectionFailed(int socketError);
// A scale that took the connection but gave no answer in time.
TZ418L2_EXPORT std::string NoAnswer();
// A block-file transfer that ended with the link error; done of total bytes
// had reached the scale (total 0: unknown).
TZ418L2_EXPORT std::string LinkFailed(int linkError, unsigned long long done, unsigned long long total);
// A host job that ended with the result; done of total records had gone
// (total 0: unknown).
TZ418L2_EXPORT std::string HostFailed(int result, int done, int total);
// A host transfer that would not finish in time at its pace: done of total
// records after seconds.
TZ418L2_EXPORT std::string TooSlow(int done, int total, long long seconds);
// "1.2 MB", "850 KB", "512 bytes".
TZ418L2_EXPORT std::string Amount(unsigned long long bytes);

} // namespace transferreason
