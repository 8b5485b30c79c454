// The traceability records on the host link, as plain functions over the
// link's request and reply: the requests that get schemes, table names,
// records and carcass code data from a scale, the clear of the records, and
// the send of every row of a file's "Carcass Data" table. The caller
// connects a TraceLink to its link and record store.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tracehost {

// Results of the send besides the link's and the scale's.
inline constexpr int kDatabaseError = -102;
inline constexpr int kWrongData = -104; // a row of another byte order, or one that can be no request
inline constexpr int kUserCancel = -105;

// One request: the "Data" with its 21 bytes of header space (which the link
// fills), the fixed part of the record after them, and whether it goes as
// one block.
struct TraceRequest {
  WORD tableId = 0;
  WORD cvn = 0;
  char action = 'Q';
  std::vector<BYTE> data;
  std::size_t fixedLength = 0;
  bool singleBlock = false;
};

struct TraceLink {
  int generation = 0;       // of the object
  bool downgrading = false; // the object answers the versions of the generation below
  char byteOrder = 'N';     // the scale's
  long seriesCap = 0;       // the most records an open-ended series takes; 0: the index's range
  // Sends a request; the link's or the scale's result (0: a reply in reply).
  std::function<int(const TraceRequest& request, std::vector<BYTE>& reply)> send;
  // Adds a reply as a row of the file; 0 when it was added.
  std::function<int(const std::vector<BYTE>& reply, std::size_t fixedLength)> store;
  // The transfer error recorder: given a request's result, the result to go on with (null: as it is).
  std::function<int(WORD tableId, int result)> record;
  // Progress of a send (rows sent, rows in all, table id); false when the user quit.
  std::function<bool(long count, long total, WORD tableId)> progress;
  // Tells the user what a transfer left out.
  std::function<void(const std::string& text)> note;
};

// One row of the "Carcass Data" table of a file.
struct TraceFileRow {
  WORD tableId = 0;
  WORD cvn = 0;
  std::string byteOrder; // one character
  std::vector<BYTE> data;
};

// The request key of a record (88 bytes) and where it stands in a request.
inline constexpr std::size_t kTraceKeyLength = 88;
inline constexpr std::size_t kTraceKeyIndexAt = 83;
inline constexpr std::size_t kTraceRecFixedP6000 = 146;

// The fixed part of a record row (0 for P5000, 146 from P5200).
TZ418CNV_EXPORT std::size_t TraceRecFixedSize(int generation);
// Whether rows of a table id go as one block (table 118 to P5200).
TZ418CNV_EXPORT bool IsSingleBlock(WORD tableId, int generation);
// The record versions of a generation's requests.
TZ418CNV_EXPORT WORD TracSchemeCVN(int generation, bool downgrading);
TZ418CNV_EXPORT WORD TracRecordCVN(int generation, bool downgrading);
TZ418CNV_EXPORT WORD CarcassCodeDataCVN(int generation, bool downgrading);

// Fills the 88-byte key that asks for every record by lot number: lot range
// from none to the highest, GTIN range 0 to fourteen nines in the byte
// order's form, record index 0. Bytes of key beyond the 88 are zeroed.
TZ418CNV_EXPORT void SetTraceRecordKeyByLot(std::span<BYTE> key, char byteOrder);
// The whole request of a record: 109 bytes to P5300, 167 (a fixed part of
// 146) from P6000.
TZ418CNV_EXPORT std::vector<BYTE> TraceRecordRequest(int generation, char byteOrder);

// The requests of the receive. Each reply that comes is stored; the table
// names and schemes ask for every number and answer the first failure of
// the transfer among them; the code data answers its last request's result.
TZ418CNV_EXPORT int GetTracabilityTableName(TraceLink& link);
TZ418CNV_EXPORT int GetTracabilityScheme(TraceLink& link);
TZ418CNV_EXPORT int GetCarcassCodeData(TraceLink& link);
// Every record of the scale, until the first non-zero result of a request
// (the scale's end of data or an error) or of storing a reply, which it
// answers. A scale that still has records when the cap is reached gets no
// further request: the cap is told and answered as kSeriesCapReached.
TZ418CNV_EXPORT int GetCarcassRecord(TraceLink& link);

// The clear before a carcass send: clearOthers (the clears of the other
// carcass records) first; its failure is answered; else the records are
// cleared and that result answered.
TZ418CNV_EXPORT int ClearAllCarcassData(TraceLink& link, const std::function<int()>& clearOthers);

// 0 when every row can go to a scale of byteOrder from an object of
// generation; kWrongData when one is of another byte order, or too short for
// its header, its record's fixed part or its panel number.
TZ418CNV_EXPORT int CheckFileRows(std::span<const TraceFileRow> rows, int generation, char byteOrder);

// Sends every row, in order, as an update. The rows are checked first
// (CheckFileRows): a file that fails sends nothing and answers kWrongData.
// The result is that of the last row (0 for none); a user quit ends the send
// with kUserCancel.
TZ418CNV_EXPORT int HandleDR1067(TraceLink& link, std::span<const TraceFileRow> rows);

} // namespace tracehost
