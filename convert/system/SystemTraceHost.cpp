// Traceability records on the host link (SystemTraceHost.h).
#include "convert/system/SystemTraceHost.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemRows.h"
#include "convert/system/SystemTraceRows.h"
#include "convert/system/SystemTraceability.h"

#include <algorithm>

namespace tracehost {

namespace {

// Builds the requests that fetch, clear and update traceability records on a scale and hands each
// to link.send, which must be set; the other callbacks may be empty. Table names, schemes and code
// data are asked for in short fixed series, records in an open-ended one driven by an index in the
// request key. Replies go to link.store. A file is checked as a whole before its first row is
// sent. Request data starts with header space, so key offsets count from kHeader.
constexpr std::size_t kHeader = sysdata::kRowHeaderSpace;
constexpr WORD kCodeDataTable = 83;
constexpr WORD kTableNameVersion = 5000; // every generation asks with it
constexpr BYTE kTableNames = 7;
constexpr BYTE kSchemes = 9;
constexpr std::size_t kHighestLotAt = 31;
constexpr std::size_t kLotChars = 30;
constexpr std::size_t kHighestGtinAt = 70;
constexpr ULONGLONG kHighestGtin = 99'999'999'999'999ULL; // 14 digits
// An index of 16 bits names this many records.
constexpr long kRecordIndexRange = 65536;

int Record(TraceLink& link, WORD tableId, int result)
{
  return link.record ? link.record(tableId, result) : result;
}

// Takes the data by value, so GetCarcassRecord can keep its request for the next round while the
// other callers move theirs in. The reply is cleared first so that a failed send does not leave
// the bytes of the one before.
int Query(TraceLink& link, WORD tableId, WORD cvn, std::vector<BYTE> data, std::size_t fixedLength,
          std::vector<BYTE>& reply)
{
  TraceRequest request;
  request.tableId = tableId;
  request.cvn = cvn;
  request.action = 'Q';
  request.data = std::move(data);
  request.fixedLength = fixedLength;
  reply.clear();
  return link.send(request, reply);
}

// One request per number of a small fixed series; each reply stored.
int NumberedSeries(TraceLink& link, WORD tableId, WORD cvn, BYTE count, std::size_t requestLength, BYTE extra)
{
  int first = 0;
  std::vector<BYTE> reply;
  // A failed number does not end the series; the ones after it are still asked for. count must
  // stay below 255, because a BYTE counter wraps to 0 before it can pass that.
  for (BYTE number = 1; number <= count; ++number) {
    std::vector<BYTE> data(requestLength, 0);
    data[kHeader] = number;
    if (requestLength > kHeader + 1)
      data[kHeader + 1] = extra;
    int result = Query(link, tableId, cvn, std::move(data), 0, reply);
    if (result == 0 && link.store)
      result = link.store(reply, 0);
    // Other non-zero results are passed over, so a number the scale merely refuses does not make
    // the series fail.
    if (first == 0 && syshost::IsTransferFailure(result))
      first = result;
  }
  return first;
}

// The fixed part of a row as it is sent.
std::size_t FixedOf(const TraceFileRow& row, int generation)
{
  return row.tableId == sysdata::kTraceRecordTable ? TraceRecFixedSize(generation) : 0;
}

} // namespace

std::size_t TraceRecFixedSize(int generation)
{
  return generation >= gen::kP5200 ? kTraceRecFixedP6000 : 0;
}

bool IsSingleBlock(WORD tableId, int generation)
{
  return tableId == sysdata::kTraceRecordTable && generation <= gen::kP5200;
}

WORD TracSchemeCVN(int generation, bool downgrading)
{
  // One generation lower is enough, since TraceRowVersion works by thresholds: P5200 gives 5200,
  // but when downgrading it falls below the threshold and gives 5000.
  return sysdata::TraceRowVersion(sysdata::kTraceSchemeTable, downgrading ? generation - 1 : generation);
}

WORD TracRecordCVN(int generation, bool downgrading)
{
  return sysdata::TraceRowVersion(sysdata::kTraceRecordTable, downgrading ? generation - 1 : generation);
}

WORD CarcassCodeDataCVN(int generation, bool downgrading)
{
  // In the same way P6000 gives 6000, and 11 when downgrading.
  return sysdata::TraceRowVersion(kCodeDataTable, downgrading ? generation - 1 : generation);
}

void SetTraceRecordKeyByLot(std::span<BYTE> key, char byteOrder)
{
  // The zeros serve as the low ends of the ranges and as the record index. A key too short for the
  // layout stays all zero rather than half filled.
  std::fill(key.begin(), key.end(), BYTE{0});
  if (key.size() < kTraceKeyLength)
    return;
  std::fill_n(key.begin() + kHighestLotAt, kLotChars, BYTE{0xFF});
  for (std::size_t i = 0; i < 8; ++i) {
    // For 'N' the highest byte comes first, so the fourteen nines become 00 00 5A F3 10 7A 3F FF
    // in hexadecimal; for other orders the same bytes run backwards.
    const std::size_t shift = byteOrder == 'N' ? 8 * (7 - i) : 8 * i;
    key[kHighestGtinAt + i] = static_cast<BYTE>(kHighestGtin >> shift);
  }
}

std::vector<BYTE> TraceRecordRequest(int generation, char byteOrder)
{
  const std::size_t fixed = generation >= gen::kP6000 ? kTraceRecFixedP6000 : kTraceKeyLength;
  std::vector<BYTE> request(kHeader + fixed, 0);
  SetTraceRecordKeyByLot(std::span<BYTE>(request).subspan(kHeader), byteOrder);
  return request;
}

int GetTracabilityTableName(TraceLink& link)
{
  return NumberedSeries(link, sysdata::kTraceTableNameTable, kTableNameVersion, kTableNames, kHeader + 1, 0);
}

int GetTracabilityScheme(TraceLink& link)
{
  // Each scheme request carries two bytes after the header, its own number and then 9: 1 and 9, 2
  // and 9, up to 9 and 9.
  return NumberedSeries(link, sysdata::kTraceSchemeTable, TracSchemeCVN(link.generation, link.downgrading), kSchemes,
                        kHeader + 2, kSchemes);
}

int GetCarcassCodeData(TraceLink& link)
{
  const std::size_t count = sysdata::NumberOfDataNames(link.generation, link.downgrading);
  const std::span<const char[2]> refs = sysdata::DataNameRefs();
  const WORD cvn = CarcassCodeDataCVN(link.generation, link.downgrading);
  int result = 0;
  std::vector<BYTE> reply;
  // The generation sets how many names are asked for; the size of the reference table bounds the
  // loop as well, so a larger count cannot index past it.
  for (std::size_t i = 0; i < count && i < refs.size(); ++i) {
    std::vector<BYTE> data(kHeader + 2, 0);
    data[kHeader] = static_cast<BYTE>(refs[i][0]);
    data[kHeader + 1] = static_cast<BYTE>(refs[i][1]);
    result = Query(link, kCodeDataTable, cvn, std::move(data), 0, reply);
    if (result == 0 && link.store)
      link.store(reply, 0);
  }
  return result;
}

int GetCarcassRecord(TraceLink& link)
{
  const WORD cvn = TracRecordCVN(link.generation, link.downgrading);
  std::vector<BYTE> request = TraceRecordRequest(link.generation, link.byteOrder);
  // P5200 and P5300 ask with the 88-byte key alone, shorter than their rows'
  // fixed part: the fixed part of a request is never more than it holds.
  const std::size_t fixed = std::min(TraceRecFixedSize(link.generation), request.size() - kHeader);
  // Without a cap of its own the series stops at 65536 records, where the index has no new value
  // left to ask with.
  const long cap = link.seriesCap > 0 ? link.seriesCap : kRecordIndexRange;
  std::vector<BYTE> reply;
  for (long received = 0;; ++received) {
    if (received >= cap) {
      if (link.note)
        link.note("The scale still had traceability records after " + std::to_string(received) +
                  "; the receive stops there.");
      return Record(link, sysdata::kTraceRecordTable, syshost::kSeriesCapReached);
    }
    int result = Query(link, sysdata::kTraceRecordTable, cvn, request, fixed, reply);
    // Query was given a copy, so the same request serves the next round with just its index moved
    // on.
    syshost::AdvanceIndex(request, kHeader + kTraceKeyIndexAt, link.byteOrder);
    if (result == 0)
      result = link.store ? link.store(reply, fixed) : 0;
    if (result != 0)
      return result;
  }
}

int ClearAllCarcassData(TraceLink& link, const std::function<int()>& clearOthers)
{
  if (clearOthers) {
    const int cleared = clearOthers();
    if (cleared != 0)
      return cleared;
  }
  TraceRequest request;
  request.tableId = sysdata::kTraceRecordTable;
  request.cvn = TracRecordCVN(link.generation, link.downgrading);
  request.action = 'C';
  // The clear sends the 88-byte key alone for every generation, while TraceRecordRequest widens
  // its request from P6000.
  request.data.assign(kHeader + kTraceKeyLength, 0);
  SetTraceRecordKeyByLot(std::span<BYTE>(request.data).subspan(kHeader), link.byteOrder);
  request.singleBlock = IsSingleBlock(request.tableId, link.generation);
  std::vector<BYTE> reply;
  return Record(link, request.tableId, link.send(request, reply));
}

int CheckFileRows(std::span<const TraceFileRow> rows, int generation, char byteOrder)
{
  for (const TraceFileRow& row : rows) {
    // The length is tested first, so an empty byte order is refused before its first character is
    // looked at.
    if (row.byteOrder.size() != 1 || row.byteOrder[0] != byteOrder)
      return kWrongData;
    std::size_t least = kHeader + FixedOf(row, generation);
    // Before P5200 the fixed part counts as 0, and a row with little more than its header would
    // pass. HandleDR1067 reads two panel bytes from each record row, so they must be there.
    if (row.tableId == sysdata::kTraceRecordTable)
      least = std::max(least, sysdata::kTracePanelAt + 2);
    if (row.data.size() < least)
      return kWrongData;
  }
  return 0;
}

int HandleDR1067(TraceLink& link, std::span<const TraceFileRow> rows)
{
  // Every row is checked before the first goes: a file for another scale
  // sends nothing rather than part of itself.
  if (const int refused = CheckFileRows(rows, link.generation, link.byteOrder); refused != 0)
    return refused;
  const long total = static_cast<long>(rows.size());
  long count = 0;
  int result = 0;
  std::vector<BYTE> reply;
  for (const TraceFileRow& row : rows) {
    TraceRequest request;
    request.tableId = row.tableId;
    request.cvn = row.cvn;
    request.action = 'U';
    // A copy, because the panel flag may be set in it below; the caller's rows stay as they were.
    request.data = row.data;
    request.fixedLength = FixedOf(row, link.generation);
    request.singleBlock = IsSingleBlock(row.tableId, link.generation);
    if (row.tableId == sysdata::kTraceRecordTable) {
      const BYTE* panel = request.data.data() + sysdata::kTracePanelAt;
      // CheckFileRows has made sure that the row's byte order is the scale's. Bytes 01 02 are
      // panel 258 for 'N' and 513 otherwise.
      const WORD number = link.byteOrder == 'N' ? sysdata::GetBig16(panel) : static_cast<WORD>(panel[0] | (panel[1] << 8));
      // A record with panel number 0xFFFF goes out with the flag byte it has in the file.
      if (number != 0xFFFF)
        request.data[sysdata::kTracePanelFlagAt] = 1;
    }
    reply.clear();
    // A row that fails does not stop the rows after it.
    result = Record(link, row.tableId, link.send(request, reply));
    ++count;
    // Asked after the row has gone, so a quit leaves the rows sent so far on the scale.
    if (link.progress && !link.progress(count, total, row.tableId))
      return kUserCancel;
  }
  return result;
}

} // namespace tracehost
