// What the system-data family of the database generations asks a scale for
// and clears on it, as data: the record versions and request sizes of each
// generation, the series of requests per table of the file (table id, request
// size, where the running key goes, how many keys, what ends a series well),
// the clears of an overwriting send, and the few records whose keys or
// replies need more than a number in a byte (carcass list key, account range,
// the one AI-table reply). Series and clears name the generations they serve;
// the traceability series are run by SystemTraceHost.h. The link itself is
// SystemHostLink.cpp.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/system/SystemRowKinds.h"

#include <array>
#include <climits>
#include <cstddef>
#include <span>
#include <vector>

namespace syshost {

// Results of our own besides the link's and the scale's.
inline constexpr int kNothingSent = -9999;     // a count of 0, or nothing in a send
inline constexpr int kBadAIReply = -1108;      // an AI-table reply that is no whole number of entries
inline constexpr int kSeriesCapReached = -1150; // an open-ended series met its cap (as the PLU receive)
inline constexpr int kWrongByteOrder = -2;     // a file row of another byte order than the scale's

// The scale's answers that end a request without a record: not failures of
// the transfer (the per-table failure record leaves them out as well).
inline constexpr int kNoRecord = -1120;
inline constexpr int kEndOfAccounts = -1203;
inline constexpr int kEndOfRecordPanel = -1609;

// True for a result that fails the transfer; 0, the link's ending codes
// (no record, end of a store) and kNothingSent are none.
TZ418CNV_EXPORT bool IsTransferFailure(int result);
// True when the link can carry no further request: the scale stopped
// answering or gave a result that ends every transfer.
TZ418CNV_EXPORT bool LinkIsLost(int result);

// ---- Record versions and sizes by generation ------------------------------------

enum class Version : BYTE {
  SysParam,
  BarcodeFormats,
  AIAll,
  AI,
  NutrientMsg,
  NutrientDataMsg,
  SalesSecurity,
  PackRunStore,
  PackRunDataName,
  AddLabel,
  PaymentKeyRecords,
  StoredTares,
  CarcassCodeData,
  ScrollMessage,
  CurrencyRate,
  RecordPanel,
  ManagerSecurity,
  Voucher,
  TotalsBatch,
  EmailDetails,
  AlertSetup,
  PluDataPrint,
  Count
};

// What an object of a generation asks with: the record versions its rows
// carry (saving down, those it writes for the generation below) and its
// request sizes and counts.
struct GenerationConstants {
  int generation;
  bool downgrading;
  std::array<WORD, static_cast<std::size_t>(Version::Count)> versions;
  BYTE nutriMsgSendSize;
  BYTE nutriDataSendSize;
  BYTE numberOfDataNames;
  BYTE numberOfSalesSecurities;

  WORD Of(Version version) const { return versions[static_cast<std::size_t>(version)]; }
};

// The constants of an object of generation (an older one than the first
// database generation gets the first's).
TZ418CNV_EXPORT GenerationConstants ConstantsOf(int generation, bool downgrading = false);

// A record version: one of the generation's, or a number every generation uses.
struct RecordVersion {
  bool named;
  Version version;
  WORD fixed;
};
constexpr RecordVersion Named(Version version) { return {true, version, 0}; }
constexpr RecordVersion Fixed(WORD value) { return {false, Version::Count, value}; }
TZ418CNV_EXPORT WORD VersionOf(const RecordVersion& version, const GenerationConstants& constants);

// ---- The series of the receive ---------------------------------------------------

// How the running number goes into a request.
enum class KeyForm : BYTE {
  None,         // one request with the header (and zero bytes) alone
  Byte,         // one byte
  PCWord,       // 16 bits, low byte first, whatever the scale's order
  ScaleWord,    // 16 bits in the scale's byte order
  DataNameCode, // the first character of the n-th carcass data-name code
};

// Where the last number of a series comes from.
enum class CountFrom : BYTE {
  Fixed,               // last as given
  LabelBarcodeFormats, // first + the limit's label barcode formats - 1
  Operators,
  PaymentKeys,
  CarcassRecords,
  DataNames,           // the generation's number of data names
};

// A switch of the limits (or the conversion action) that a series or clear
// needs on.
enum class Gate : BYTE {
  Always,
  PackRunStore,
  PackRunDataNames,
  AccountFile,
  Vouchers,
  PluDataPrint,
  NotHNOutput, // a conversion action that writes for no HN-series scale
};

// The series a named function runs: keys or replies that are no running
// number, and the traceability requests (SystemTraceHost.h).
enum class Special : BYTE {
  None,
  AccountRecords,
  CarcassLists,
  AITable,
  TraceSchemes,
  TraceTableNames,
  TraceRecords,
  TraceCodeData,
};

// When a series stops before its last key.
enum class StopAt : BYTE {
  Never,        // every key is asked for
  Failure,      // at a result that is neither a record nor "no record"
  FirstNonZero, // at the first answer without a record: the scale has no more
};

inline constexpr int kLaterGenerations = INT_MAX;

struct Series {
  sysdata::SystemTable table;
  WORD tableId;
  RecordVersion version;
  BYTE requestSize;     // header included; 0: the generation's nutrient sizes (by table id)
  BYTE keyLength;       // the request's prefix, which the scale echoes before the record
  KeyForm key;
  BYTE keyAt;
  int first;
  int last;
  CountFrom count;
  BYTE innerAt;         // a second number (0: none), first to last of inner*
  BYTE innerFirst;
  BYTE innerLast;
  Gate gate;
  int noKeysResult;     // when the gate is off or there is no key to ask
  int endCode;          // besides "no record", the scale's answer that ends the kind well
  Special special;
  int firstGeneration = 0; // of the object, inclusive
  int lastGeneration = kLaterGenerations;
  StopAt stop = StopAt::Never;
  std::array<BYTE, 2> lead{}; // bytes 21 and 22 of a request whose key comes after them
};

// What the gates look at: the converter's limits (null: every limit 0) and
// its conversion action.
struct HostScope {
  const EDIT_LIMITS* limits = nullptr;
  int action = -1;
};

// Every series in the order of the receive, table by table.
TZ418CNV_EXPORT std::span<const Series> Catalogue();
// The series of a table that an object of generation asks, in order.
TZ418CNV_EXPORT std::vector<const Series*> SeriesOf(sysdata::SystemTable table, int generation);

// One request's running numbers.
struct SeriesKey {
  int number;
  int inner;
};

// The keys a series asks for, in order; empty when its gate is off or its
// count is 0.
TZ418CNV_EXPORT std::vector<SeriesKey> KeysOf(const Series& series, const GenerationConstants& constants,
                                              const HostScope& scope);
TZ418CNV_EXPORT bool GateIsOpen(Gate gate, const HostScope& scope);
// True when a request's result ends its series before the last key.
TZ418CNV_EXPORT bool StopsSeries(StopAt stop, int result);
TZ418CNV_EXPORT std::size_t RequestSizeOf(const Series& series, const GenerationConstants& constants);
// The whole request of one key: the header space zero, the key in place.
TZ418CNV_EXPORT std::vector<BYTE> MakeRequest(const Series& series, const GenerationConstants& constants,
                                              const SeriesKey& key, char scaleOrder);

// The carcass data-name codes the code-data series asks for, in order.
TZ418CNV_EXPORT std::span<const char* const> DataNameCodes();

// ---- Keys of the open-ended series -----------------------------------------------

// A carcass list request: 29 bytes; list type at 21, numbers 0 to 9999 at
// 22-25 and the running index (0) at 26-27, all in the scale's order.
inline constexpr std::size_t kCarcassRequestSize = 29;
inline constexpr std::size_t kCarcassIndexAt = 26;
TZ418CNV_EXPORT std::vector<BYTE> CarcassListRequest(BYTE listType, char scaleOrder);
// An account request: 41 bytes; the range " " to eight 0xFF at 21-38 (18 key
// bytes), the running index (0) at 39-40 in the scale's order.
inline constexpr std::size_t kAccountRequestSize = 41;
inline constexpr std::size_t kAccountKeyLength = 18;
inline constexpr std::size_t kAccountIndexAt = 39;
TZ418CNV_EXPORT std::vector<BYTE> AccountRequest();
// Adds one to the 16-bit number at `at`, kept in the scale's order.
TZ418CNV_EXPORT void AdvanceIndex(std::vector<BYTE>& request, std::size_t at, char scaleOrder);

// Caps of the open-ended series: a carcass list holds numbers 0 to 9999, an
// account index has 16 bits.
inline constexpr long kCarcassListCap = 10000;
inline constexpr long kAccountCap = 65535;

// The AI-table reply (header, then 33-byte entries) as the "Data" of rows of
// table 87 (54 bytes each: the reply's header, then the entry); false, and
// no row, when the reply is no header and a whole number of entries.
inline constexpr WORD kAIAllTable = 108;
TZ418CNV_EXPORT bool SplitAIReply(std::span<const BYTE> reply, std::vector<std::vector<BYTE>>& rows);

// ---- Clears ------------------------------------------------------------------------

enum class ClearData : BYTE {
  None,           // the header alone
  ScaleWordRange, // first and last number, 16 bits each in the scale's order
  ByteRange,      // first and last number, a byte each, then two zero bytes
};

struct Clear {
  WORD tableId;
  RecordVersion version;
  Gate gate;
  ClearData data;
  WORD first;
  WORD last;
  int firstGeneration = 0;
};

// The clear of all carcass data, first of an overwriting send (whole file
// or carcass only; from P5000 the traceability records' clear follows it,
// SystemTraceHost.h), and the clears an overwriting send of a whole file
// makes after it, in order, for an object of generation.
TZ418CNV_EXPORT const Clear& CarcassClear();
TZ418CNV_EXPORT std::vector<const Clear*> OverwriteClears(int generation);
TZ418CNV_EXPORT std::vector<BYTE> MakeClearRequest(const Clear& clear, char scaleOrder);

} // namespace syshost
