/*
 * Turns a numeric transfer result into a sentence for the user by searching constant tables.
 * HostErrorMsg looks only in the result table and puts an unknown number into its fallback text.
 * StatusToAdvice tries the advice table first, then the result table, and ends with a general
 * text. Most entries hold a language key rather than a finished string, so their text is fetched
 * through GetLangString on each call.
 */
#include "comms/report/HostErrorMsg.h"

#include "core/app/AppCore.h"

#include <cstddef>

namespace {

constexpr int kTextCategory = 30;

// A code's text: translated by key, or a fixed text when key is null.
struct CodeText {
  int code;
  const char* key;
  UINT defaultId;
  // Must be set when key is null, because Text builds a std::string from it.
  const char* fixed;
};

constexpr const char* kEndianText =
  "File endian is not compatible with target, because:-\n\n"
  "1.\tYou may be sending a simulator derived file to the scale.\n"
  "2.\tYou may be sending a scale derived file to the simulator.\n"
  "3.\tYou have created/edited a file which is ALWAYS saved network\n"
  "\tendian, and you are trying to send the file to the simulator\n"
  "\twhich is always host endian.\n\n"
  "\tMaybe when time permits, this will be resolved.........\n";

// Find returns the first match, so a second entry for a code would never be reached. Codes may
// share a text, as -1111 and -1112 do.
constexpr CodeText kResultTexts[] = {
  // The program's own results.
  {0, "transferComplete", 9000, nullptr},
  {-100, "scaleVersionChanged", 9005, nullptr},
  {-101, "couldNotCreateDBFile", 9007, nullptr},
  {-102, "unsupportedData", 9023, nullptr},
  {-103, "couldNotWriteDBFile", 9003, nullptr},
  {-104, nullptr, 0, kEndianText},
  {-105, "transferCancelled", 9006, nullptr},
  {-106, nullptr, 0, "Function missing from conversion class."},
  {-107, "sqlBadParam", 9030, nullptr},
  {-108, "noExcelDriver", 9031, nullptr},
  {-109, "dataDeleted", 9032, nullptr},
  {-110, "dataReset", 9033, nullptr},
  {-111, "unsupportedCmd", 9022, nullptr},
  {-112, "connectionLost", 9036, nullptr},
  // The scale's status codes.
  {-1108, "invalidData", 9014, nullptr},
  {-1109, nullptr, 0, "A bad parameter was passed. Possibly an index out of bounds."},
  {-1111, "noResponse", 9009, nullptr},
  {-1112, "noResponse", 9009, nullptr},
  {-1115, "serverOffLine", 9015, nullptr},
  {-1124, "serverOffLine", 9015, nullptr},
  {-1116, nullptr, 0, "Internal error: Scale does not support message."},
  {-1117, nullptr, 0, "Internal error: Data action (UPDATE, REQUEST, CLEAR) not supported."},
  {-1118, nullptr, 0, "Scale data cache lost. Possibly sequence number out of sync"},
  {-1120, "noData", 9010, nullptr},
  {-1125, "noTotalsFound", 9029, nullptr},
  {-1141, "unsupportedData", 9023, nullptr},
  {-1143, "noLogoSpace", 9016, nullptr},
  {-1146, "invalidHNOp", 9028, nullptr},
  {-1151, "noSpace", 9027, nullptr},
  {-1152, "noHardware", 9035, nullptr},
  {-1201, "pluMemoryFull", 9001, nullptr},
  {-1202, "pluNumberIllegal", 9008, nullptr},
  {-1203, "noPlus", 9002, nullptr},
};

// An entry here wins over the result table: -1146 gives "invalidHNOp" as a result but
// "dataIncomplete" as advice. Codes such as -1147 and -1606 have a text only here, so HostErrorMsg
// calls them unhandled.
constexpr CodeText kAdviceTexts[] = {
  {-1146, "dataIncomplete", 9024, nullptr},
  {-1147, "dataIncomplete", 9024, nullptr},
  {-1200, "pluMemoryFull", 9001, nullptr},
  {-1201, "pluMemoryFull", 9001, nullptr},
  {-1151, "noSpace", 9027, nullptr},
  {-1606, "noSpace", 9027, nullptr},
  {-1610, "noSpace", 9027, nullptr},
  {-1143, "noLogoSpace", 9016, nullptr},
  {-1141, "unsupportedData", 9023, nullptr},
  {-1116, "unsupportedCmd", 9022, nullptr},
};

std::string Text(const CodeText& entry)
{
  return entry.key ? GetLangString(kTextCategory, entry.key, entry.defaultId) : std::string(entry.fixed);
}

// N is deduced from the array, so a table can grow without a count to keep in step. Null means the
// code is not listed.
template <std::size_t N> const CodeText* Find(const CodeText (&table)[N], int code)
{
  for (const CodeText& entry : table)
    if (entry.code == code)
      return &entry;
  return nullptr;
}

} // namespace

std::string HostErrorMsg(int code)
{
  if (const CodeText* entry = Find(kResultTexts, code))
    return Text(*entry);
  return "Internal error: Unhandled host comms error message. Msg = " + std::to_string(code) + ".";
}

std::string StatusToAdvice(int code)
{
  if (const CodeText* entry = Find(kAdviceTexts, code))
    return Text(*entry);
  // Without advice of its own a failure still names its reason: "Internal
  // error." only where no text says more.
  if (const CodeText* entry = Find(kResultTexts, code); entry && code != 0)
    return Text(*entry);
  // Code 0 ends here too, since its result text, "transferComplete", gives no reason for a
  // failure.
  return GetLangString(kTextCategory, "internalError", 9025);
}
