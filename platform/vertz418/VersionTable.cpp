// The generations and their texts (the project's own), with the lookups by
// index and by text.
//
// Texts follow one pattern so that each maps back to its own index:
//   version string  "v" + major "." + minor, as the scale reports it ("v75.01");
//                   the three rows of generation 00001 add a letter a, b, c;
//   long name       generation code, a blank, the version string ("P7501 v75.01"),
//                   so that a header's name shown "from its first v on" is the
//                   version string;
//   protocol text   "P" + four digits. Host-protocol generations use their code
//                   (P4000 to P7700); block-file generations numbers below 4000
//                   (P0010 to P0400), rising with the index like the rest.
#include "platform/vertz418/VersionTable.h"

#include "platform/types/TextTrim.h"
#include "platform/vertz418/VersionTables.h"

#include <cstring>
#include <string_view>

namespace vertz418 {
namespace {

constexpr VersionRow kRows[kVersionRowCount] = {
  {"00001", "00001a v0.01a", "v0.01a", "P0010", Storage::BlockFile}, // 0
  {"00001", "00001b v0.01b", "v0.01b", "P0011", Storage::BlockFile}, // 1
  {"00001", "00001c v0.01c", "v0.01c", "P0012", Storage::BlockFile}, // 2
  {"00002", "00002 v0.02", "v0.02", "P0020", Storage::BlockFile},    // 3
  {"00003", "00003 v0.03", "v0.03", "P0030", Storage::BlockFile},    // 4
  {"00004", "00004 v0.04", "v0.04", "P0040", Storage::BlockFile},    // 5
  {"00005", "00005 v0.05", "v0.05", "P0050", Storage::BlockFile},    // 6
  {"00006", "00006 v0.06", "v0.06", "P0060", Storage::BlockFile},    // 7
  {"00300", "00300 v3.00", "v3.00", "P0300", Storage::BlockFile},    // 8
  {"00310", "00310 v3.10", "v3.10", "P0310", Storage::BlockFile},    // 9
  {"00320", "00320 v3.20", "v3.20", "P0320", Storage::BlockFile},    // 10
  {"00330", "00330 v3.30", "v3.30", "P0330", Storage::BlockFile},    // 11
  {"00340", "00340 v3.40", "v3.40", "P0340", Storage::BlockFile},    // 12
  {"00350", "00350 v3.50", "v3.50", "P0350", Storage::BlockFile},    // 13
  {"00400", "00400 v4.00", "v4.00", "P0400", Storage::BlockFile},    // 14
  {"P4000", "P4000 v40.00", "v40.00", "P4000", Storage::Database},   // 15
  {"P4100", "P4100 v41.00", "v41.00", "P4100", Storage::Database},   // 16
  {"P5000", "P5000 v50.00", "v50.00", "P5000", Storage::Database},   // 17
  {"P5200", "P5200 v52.00", "v52.00", "P5200", Storage::Database},   // 18
  {"P5300", "P5300 v53.00", "v53.00", "P5300", Storage::Database},   // 19
  {"P6000", "P6000 v60.00", "v60.00", "P6000", Storage::Database},   // 20
  {"P6100", "P6100 v61.00", "v61.00", "P6100", Storage::Database},   // 21
  {"P6200", "P6200 v62.00", "v62.00", "P6200", Storage::Database},   // 22
  {"P6400", "P6400 v64.00", "v64.00", "P6400", Storage::Database},   // 23
  {"P7000", "P7000 v70.00", "v70.00", "P7000", Storage::Xml},        // 24
  {"P7100", "P7100 v71.00", "v71.00", "P7100", Storage::Xml},        // 25
  {"P7200", "P7200 v72.00", "v72.00", "P7200", Storage::Xml},        // 26
  {"P7300", "P7300 v73.00", "v73.00", "P7300", Storage::Xml},        // 27
  {"P7400", "P7400 v74.00", "v74.00", "P7400", Storage::Xml},        // 28
  {"P7500", "P7500 v75.00", "v75.00", "P7500", Storage::Xml},        // 29
  {"P7501", "P7501 v75.01", "v75.01", "P7501", Storage::Xml},        // 30
  {"P7600", "P7600 v76.00", "v76.00", "P7600", Storage::Xml},        // 31
  {"P7700", "P7700 v77.00", "v77.00", "P7700", Storage::Xml},        // 32
};
static_assert(kVersionRowCount == kMaxVersionIndex + 1);

// Scales and hand-made files may pad their texts with blanks.
std::string_view Trimmed(const char* text)
{
  return TrimBlanks(text);
}

} // namespace

const VersionRow* VersionRowAt(int index)
{
  if (index < 0 || index >= kVersionRowCount)
    return nullptr;
  return &kRows[index];
}

int RowProtocolNumber(int index)
{
  const VersionRow* row = VersionRowAt(index);
  return row ? GetProtocolNumber(row->protocol) : -1;
}

} // namespace vertz418

using vertz418::Storage;
using vertz418::VersionRowAt;

const char* GetAVersionLong(int index)
{
  const auto* row = VersionRowAt(index);
  return row ? row->longName : nullptr;
}

const char* GetAVersionShort(int index, VERTYPE kind)
{
  const auto* row = VersionRowAt(index);
  if (!row)
    return nullptr;
  switch (kind) {
  case VERTYPE_PROTOCOL: return row->protocol;
  case VERTYPE_VERSION: return row->version;
  }
  return nullptr;
}

int GetVersionStringIndex(const char* text)
{
  if (!text)
    return -1;
  const std::string_view wanted = vertz418::Trimmed(text);
  for (int index = 0; index < vertz418::kVersionRowCount; ++index) {
    const auto* row = VersionRowAt(index);
    if (wanted == row->version || wanted == row->longName)
      return index;
  }
  return -1;
}

int GetProtocolStringIndex(const char* text)
{
  if (!text)
    return -1;
  const std::string_view wanted = vertz418::Trimmed(text);
  for (int index = 0; index < vertz418::kVersionRowCount; ++index)
    if (wanted == VersionRowAt(index)->protocol)
      return index;
  return -1;
}

bool DCUHostCommsSupport(int index)
{
  const auto* row = VersionRowAt(index);
  return row && row->storage != Storage::BlockFile;
}

bool xmlFileSupport(int index)
{
  const auto* row = VersionRowAt(index);
  return row && row->storage == Storage::Xml;
}

bool WeightNeedsConverting(int fileIndex, int targetIndex)
{
  if (!VersionRowAt(fileIndex) || !VersionRowAt(targetIndex))
    return false;
  return (fileIndex < kFirstScaledWeightVersionIndex) != (targetIndex < kFirstScaledWeightVersionIndex);
}

std::string GetDCUVersionDetailsFromString(const std::string& replyText)
{
  // The reply is a C string: bytes after a NUL belong to the binary record.
  const std::string_view text(replyText.c_str());
  // The longest known version string wins, so that a reply is never read as a
  // shorter string that happens to lie inside it.
  const char* best = nullptr;
  std::size_t bestLength = 0;
  for (int index = 0; index < vertz418::kVersionRowCount; ++index) {
    const char* version = VersionRowAt(index)->version;
    const std::size_t length = std::strlen(version);
    if (length > bestLength && text.find(version) != std::string_view::npos) {
      best = version;
      bestLength = length;
    }
  }
  if (best)
    return best;
  return std::string(vertz418::Trimmed(replyText.c_str()));
}
