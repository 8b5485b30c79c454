// The sentences of host transfer results and the report's advice texts, by
// code: translated texts come out as their default texts here.
#include "comms/report/HostErrorMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Runs tables of codes through HostErrorMsg and StatusToAdvice and compares the returned strings
// exactly, so one changed character in a text fails a row. One test covers codes that have a
// sentence, one covers codes that have none, and one covers the advice lookup, which can word the
// same code differently. The text below stands apart from its table because its tabs, line breaks
// and trailing dots must match byte for byte.
const std::string kEndianText =
  "File endian is not compatible with target, because:-\n\n"
  "1.\tYou may be sending a simulator derived file to the scale.\n"
  "2.\tYou may be sending a scale derived file to the simulator.\n"
  "3.\tYou have created/edited a file which is ALWAYS saved network\n"
  "\tendian, and you are trying to send the file to the simulator\n"
  "\twhich is always host endian.\n\n"
  "\tMaybe when time permits, this will be resolved.........\n";

// Several codes share a sentence, such as -1111 with -1112, -1115 with -1124 and -102 with -1141,
// so a text cannot be traced back to one code.
TEST(HostErrorMsg, TextsOfProgramAndScaleCodes)
{
  const std::pair<int, std::string> cases[] = {
    {0, "The transfer is complete."},
    {-100, "The scale's version has changed. Identify the scale again."},
    {-101, "The database file could not be created."},
    {-102, "The scale does not support this data."},
    {-103, "The database file could not be written."},
    {-104, kEndianText},
    {-105, "The transfer was cancelled."},
    {-106, "Function missing from conversion class."},
    {-107, "A bad parameter was passed to the database."},
    {-108, "No spreadsheet writer is available."},
    {-109, "The data was deleted."},
    {-110, "The data was reset."},
    {-111, "The scale does not support this command."},
    {-112, "The connection to the scale was lost."},
    {-1108, "The scale refused the data as invalid."},
    {-1109, "A bad parameter was passed. Possibly an index out of bounds."},
    {-1111, "The scale did not respond."},
    {-1112, "The scale did not respond."},
    {-1115, "The scale's server is off line."},
    {-1124, "The scale's server is off line."},
    {-1116, "Internal error: Scale does not support message."},
    {-1117, "Internal error: Data action (UPDATE, REQUEST, CLEAR) not supported."},
    {-1118, "Scale data cache lost. Possibly sequence number out of sync"},
    {-1120, "The scale holds no data of this kind."},
    {-1125, "No totals were found."},
    {-1141, "The scale does not support this data."},
    {-1143, "There is no room for the logo on the scale."},
    {-1146, "The operation is not valid on this scale series."},
    {-1151, "There is no space left on the scale."},
    {-1152, "The scale lacks the hardware for this."},
    {-1201, "The scale's PLU memory is full."},
    {-1202, "The PLU number is not allowed on the scale."},
    {-1203, "The scale holds no PLUs."},
  };
  // The streamed code names the failing row, and EXPECT carries on, so one run shows every wrong
  // row.
  for (const auto& [code, text] : cases)
    EXPECT_EQ(HostErrorMsg(code), text) << code;
}

// The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an int.
// -1200 has no sentence here although StatusToAdvice knows it.
TEST(HostErrorMsg, UnhandledCodesGiveTheirNumber)
{
  // Neighbours of handled codes, an advice-only code and the extremes.
  const std::pair<int, const char*> cases[] = {
    {-99, "-99"}, {-113, "-113"}, {-1200, "-1200"}, {-1110, "-1110"}, {1, "1"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [code, number] : cases)
    EXPECT_EQ(HostErrorMsg(code),
              std::string("Internal error: Unhandled host comms error message. Msg = ") + number + ".");
}

// Advice wins over the sentence where both exist: -1146 gives "The data is incomplete." here but a
// text about the scale series in HostErrorMsg. A result of 0 counts as an internal error, not as
// success.
TEST(StatusToAdvice, AdviceByResultCode)
{
  const std::pair<int, const char*> cases[] = {
    {-1146, "The data is incomplete."},
    {-1147, "The data is incomplete."},
    {-1200, "The scale's PLU memory is full."},
    {-1201, "The scale's PLU memory is full."},
    {-1151, "There is no space left on the scale."},
    {-1606, "There is no space left on the scale."},
    {-1610, "There is no space left on the scale."},
    {-1143, "There is no room for the logo on the scale."},
    {-1141, "The scale does not support this data."},
    {-1116, "The scale does not support this command."},
    {-1148, "Internal error."},
    {0, "Internal error."},
    // Without advice of its own a failure names its reason.
    {-1111, "The scale did not respond."},
    {-1108, "The scale refused the data as invalid."},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(StatusToAdvice(code), text) << code;
}

} // namespace
