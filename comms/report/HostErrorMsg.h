// What a host transfer's result codes say to the user: the sentence for a
// transfer's result, and the advice the transfer report gives beside a table
// that failed. Texts of category 30, a few of them fixed English texts.
#pragma once
#include "TzComms_export.h"

#include <string>

// The text of a result: the program's codes (0, -100 to -111) and the scale's
// status codes (-1108 to -1203); any other code gives "Internal error:
// Unhandled host comms error message. Msg = <code>."
TZCOMMS_EXPORT std::string HostErrorMsg(int code);

// What to make of a table that failed with this result: the advice table's
// text, else the result's own text (HostErrorMsg), else "internalError".
TZCOMMS_EXPORT std::string StatusToAdvice(int code);
