// The system-data host catalogue as data (SystemHostCatalogue.h).
#include "convert/system/SystemHostCatalogue.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/SystemTraceRows.h"
#include "convert/system/SystemTraceability.h"
#include "core/datafile/ByteOrder.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace syshost {

namespace {

using T = sysdata::SystemTable;
using V = Version;
using K = KeyForm;
using C = CountFrom;
using G = Gate;
using S = Special;

// The catalogue entries give this value where the record panel gives kEndOfRecordPanel.
constexpr int kAnswers = 0;

// The link's ending codes: the end of a store or no such record.
constexpr int kEndingCodes[] = {-1609, -1203, -1153, -1152, -1125, -1120};

// Request sizes and key positions in the catalogue count from the start of the message, header
// included. A size of 21 is the header alone, and 21 is the place of the first byte after it.
constexpr std::size_t kHeader = sysdata::kRowHeaderSpace;

// The sizes and counts of the generations; a generation not listed keeps
// those of the one before.
struct GenerationSizes {
  int generation;
  BYTE nutriMsgSendSize;
  BYTE nutriDataSendSize;
  BYTE numberOfSalesSecurities;
};
// The rows must stay in ascending order, because ConstantsOf keeps the last one that is not above
// its generation. A generation between kP5200 and kP6000 gets 49, 23 and 30.
constexpr GenerationSizes kSizes[] = {
  {gen::kP4000, 49, 23, 26}, {gen::kP5000, 49, 23, 28}, {gen::kP5200, 49, 23, 30},
  {gen::kP6000, 61, 23, 32}, {gen::kP6400, 61, 23, 33},
};

// A named version is that of the rows of its table id (SystemRowKinds.h);
// `fixed` answers for a kind no row table lists, which every generation asks
// with the same version. The AI table's query goes with its entries' version.
struct VersionSource {
  Version version;
  WORD tableId;
  WORD fixed;
};
// Each version must stand here exactly once; the assertion below compares the number of rows, not
// which versions they name. The order of the rows is free, since ConstantsOf files each result
// under its version.
constexpr VersionSource kVersionSources[] = {
  {V::SysParam, 86, 0},        {V::BarcodeFormats, 7, 0},     {V::AIAll, 87, 0},
  {V::AI, 87, 0},              {V::NutrientMsg, 98, 0},       {V::NutrientDataMsg, 99, 4000},
  {V::SalesSecurity, 64, 0},   {V::PackRunStore, 103, 0},     {V::PackRunDataName, 104, 4000},
  {V::AddLabel, 4, 0},         {V::PaymentKeyRecords, 72, 11}, {V::StoredTares, 19, 0},
  {V::CarcassCodeData, 83, 0}, {V::ScrollMessage, 45, 0},     {V::CurrencyRate, 15, 0},
  {V::RecordPanel, 85, 0},     {V::ManagerSecurity, 96, 0},   {V::Voucher, 112, 0},
  {V::TotalsBatch, 114, 0},    {V::EmailDetails, 115, 0},     {V::AlertSetup, 116, 0},
  {V::PluDataPrint, 127, 0},
};
static_assert(std::size(kVersionSources) == static_cast<std::size_t>(V::Count), "a source for every version");

// Tries three sources in turn: the row version for saving down, when that is asked, then the
// generation's normal one, and last the fixed value. If the row tables have nothing for table 72,
// the answer is 11.
WORD VersionFor(const VersionSource& source, int generation, bool downgrading)
{
  // A kind the generation below does not have keeps its own version saving down.
  if (const std::optional<WORD> own = sysdata::RowVersionOf(source.tableId, generation, downgrading))
    return *own;
  return sysdata::RowVersionOf(source.tableId, generation, false).value_or(source.fixed);
}

// The data-name codes of generation 00300 on, by place.
constexpr const char* kDataNameCodes[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A",
                                          "B", "E", "I", "J", "L", "Q", "T", "U", "V", "W", "Y"};

// A series of one request (the header alone, or one fixed key byte).
constexpr Series Single(T table, WORD id, RecordVersion version, BYTE size)
{
  // First and last are both 0, so KeysOf gives exactly one key. At size 21 there is no data and
  // the key form is None; at size 22 there is one data byte, at 21, and it is 0.
  return {table, id, version, size, static_cast<BYTE>(size - kHeader), size > kHeader ? K::Byte : K::None,
          21, 0, 0, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, S::None};
}

// A series of one byte at 21 (the whole key), first to last.
constexpr Series Bytes(T table, WORD id, RecordVersion version, int first, int last, C count = C::Fixed,
                       int noKeys = kNothingSent)
{
  // When count is not Fixed, last is ignored and the number of keys comes from the limits:
  // operators start at 0 and payment keys at 1, so a limit of 20 means 0 to 19 for the one and 1
  // to 20 for the other.
  return {table, id, version, 22, 1, K::Byte, 21, first, last, count, 0, 0, 0, G::Always, noKeys, kAnswers, S::None};
}

// For tables whose requests do not follow from a plain range of keys. KeysOf returns nothing for
// them, and the special value tells which procedure is needed; AccountRequest and
// CarcassListRequest build requests of this sort.
constexpr Series OpenEnded(T table, WORD id, RecordVersion version, S special)
{
  return {table, id, version, 0, 0, K::None, 0, 0, 0, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, special};
}

// A series of one byte at 23 after two fixed bytes at 21 and 22, which the
// scale gives back before the record.
constexpr Series Indexed(T table, WORD id, Version version, BYTE size, BYTE lead0, BYTE lead1, int first, int last,
                         G gate, StopAt stop)
{
  // Three data bytes: the two lead bytes at 21 and 22 and the running index at 23. Sizes above 24
  // leave zero bytes after the index.
  Series series{table, id, Named(version), size, 3, K::Byte, 23, first, last, C::Fixed, 0, 0, 0, gate, 0, kAnswers,
                S::None};
  series.stop = stop;
  series.lead = {lead0, lead1};
  return series;
}

// From and Until work on a copy and return it, so they can be put round any of the builders above,
// or round an entry that is written out in full.
constexpr Series From(int generation, Series series)
{
  series.firstGeneration = generation;
  return series;
}

constexpr Series Until(int generation, Series series)
{
  series.lastGeneration = generation;
  return series;
}

// The entries written out in full give, in order: table, table id, version, request size, data
// size, key form, key position, first, last, count source, inner key position with its first and
// last, gate, and the values for no keys, end and special. SeriesOf keeps the order of the
// entries, so moving one changes the sequence of its table.
constexpr Series kCatalogue[] = {
  // "System Data".
  Single(T::System, 86, Named(V::SysParam), 21),
  Single(T::System, 1, Fixed(11), 22),
  Single(T::System, 2, Fixed(11), 22),
  Single(T::System, 3, Fixed(11), 22),
  Bytes(T::System, 6, Fixed(11), 1, 99),
  Single(T::System, 4, Named(V::AddLabel), 22),
  // Barcode formats: the two special lists (format 0, list 1 and 2), then the
  // label formats 1 to the limit (list 0).
  {T::System, 7, Named(V::BarcodeFormats), 26, 5, K::Byte, 22, 1, 2, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers,
   S::None},
  {T::System, 7, Named(V::BarcodeFormats), 26, 5, K::Byte, 21, 1, 0, C::LabelBarcodeFormats, 0, 0, 0, G::Always,
   kNothingSent, kAnswers, S::None},
  // Tax rates and stored tares: the index at 25 (21-24 unused).
  {T::System, 20, Fixed(11), 26, 5, K::Byte, 25, 0, 9, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, S::None},
  {T::System, 19, Named(V::StoredTares), 26, 5, K::Byte, 25, 0, 39, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers,
   S::None},
  Single(T::System, 15, Named(V::CurrencyRate), 22),
  Bytes(T::System, 39, Fixed(11), 0, 99),
  Single(T::System, 40, Fixed(11), 21),
  Single(T::System, 44, Fixed(11), 21),
  Bytes(T::System, 45, Named(V::ScrollMessage), 0, 99),
  Bytes(T::System, 60, Fixed(11), 0, 0, C::Operators),
  Bytes(T::System, 62, Fixed(11), 0, 20),
  Single(T::System, 64, Named(V::SalesSecurity), 21),
  Single(T::System, 96, Named(V::ManagerSecurity), 21),
  Bytes(T::System, 72, Named(V::PaymentKeyRecords), 1, 0, C::PaymentKeys),
  Bytes(T::System, 82, Fixed(11), 1, 99),
  OpenEnded(T::System, 79, Fixed(4000), S::AccountRecords),
  Bytes(T::System, 70, Fixed(11), 0, 99),
  Single(T::System, 61, Fixed(11), 21),
  // Pack-run store: entry numbers 1 to 99 in the scale's order at 21-22.
  {T::System, 103, Named(V::PackRunStore), 25, 2, K::ScaleWord, 21, 1, 99, C::Fixed, 0, 0, 0, G::PackRunStore, 0,
   kAnswers, S::None},
  // Pack-run data names: group 1 to 3 at 21, name 1 to 3 at 22.
  {T::System, 104, Named(V::PackRunDataName), 40, 2, K::Byte, 21, 1, 3, C::Fixed, 22, 1, 3, G::PackRunDataNames, 0,
   kAnswers, S::None},
  Bytes(T::System, 106, Fixed(4000), 1, 50),
  // Vouchers (range 1 to 50, the index from 0 until the scale has no more)
  // and the totals-batch reports 1 to 5, neither for output to an HN-series
  // scale; the PLU data print records 0 to 10 when the limits have them.
  From(gen::kP5000, Indexed(T::System, 112, V::Voucher, 25, 1, 50, 0, 255, G::NotHNOutput, StopAt::FirstNonZero)),
  From(gen::kP5000, Indexed(T::System, 114, V::TotalsBatch, 24, 1, 1, 1, 5, G::NotHNOutput, StopAt::Failure)),
  From(gen::kP6400, Indexed(T::System, 127, V::PluDataPrint, 24, 1, 10, 0, 10, G::PluDataPrint, StopAt::Never)),

  // "Carcass Data": from P5000 the traceability schemes and table names come
  // first, and the traceability records take the record panel's place.
  From(gen::kP5000, OpenEnded(T::Carcass, sysdata::kTraceSchemeTable, Fixed(0), S::TraceSchemes)),
  From(gen::kP5000, OpenEnded(T::Carcass, sysdata::kTraceTableNameTable, Fixed(0), S::TraceTableNames)),
  OpenEnded(T::Carcass, sysdata::kCarcassTableTable, Fixed(sysdata::kCarcassTableCvn), S::CarcassLists),
  Single(T::Carcass, 49, Fixed(11), 21),
  Bytes(T::Carcass, 50, Fixed(11), 0, 1),
  Until(gen::kP5300, {T::Carcass, 83, Named(V::CarcassCodeData), 22, 1, K::DataNameCode, 21, 0, 0, C::DataNames, 0,
                      0, 0, G::Always, kNothingSent, kAnswers, S::None}),
  From(gen::kP6000, OpenEnded(T::Carcass, 83, Fixed(0), S::TraceCodeData)),
  Single(T::Carcass, 84, Fixed(3600), 21),
  // Record panel: the index in the PC's order for every scale.
  Until(gen::kP4100, {T::Carcass, 85, Named(V::RecordPanel), 23, 2, K::PCWord, 21, 0, 0, C::CarcassRecords, 0, 0, 0,
                      G::Always, kNothingSent, kEndOfRecordPanel, S::None}),
  From(gen::kP5000, OpenEnded(T::Carcass, sysdata::kTraceRecordTable, Fixed(0), S::TraceRecords)),
  OpenEnded(T::Carcass, kAIAllTable, Named(V::AIAll), S::AITable),

  // "Nutri Defs Data": the request sizes are the generation's.
  {T::Nutri, 98, Named(V::NutrientMsg), 0, 1, K::Byte, 21, 1, 50, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, S::None},
  {T::Nutri, 99, Named(V::NutrientDataMsg), 0, 1, K::Byte, 21, 1, 50, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers,
   S::None},

  // "Email Alerts Data": the details, then the alert set-up.
  From(gen::kP5000, Single(T::Email, 115, Named(V::EmailDetails), 21)),
  From(gen::kP5000, Single(T::Email, 116, Named(V::AlertSetup), 21)),
};

// No data is asked for, so MakeClearRequest gives the header alone.
constexpr Clear kCarcassClear = {58, Fixed(11), G::Always, ClearData::None, 0, 0};

// A clear carries its table id, version, gate, form of data and range, and where needed the first
// generation that has it. The form decides whether first and last go out as two words or two
// bytes.
constexpr Clear kOverwriteClears[] = {
  {79, Fixed(4000), G::AccountFile, ClearData::None, 0, 0},
  {103, Named(V::PackRunStore), G::PackRunStore, ClearData::ScaleWordRange, 1, 99},
  // Every voucher, range 1 to 50.
  {112, Named(V::Voucher), G::Vouchers, ClearData::ByteRange, 1, 50, gen::kP5000},
};

// Writes a two-byte number as the scale expects it: high byte first for N, low byte first for
// anything else. The number 300 becomes 01 2C or 2C 01.
void PutScaleWord(std::vector<BYTE>& data, std::size_t at, WORD value, char scaleOrder)
{
  if (scaleOrder == 'N') {
    sysdata::PutBig16(data, at, value);
    return;
  }
  data.at(at) = static_cast<BYTE>(value);
  data.at(at + 1) = static_cast<BYTE>(value >> 8);
}

long LimitOf(CountFrom count, const GenerationConstants& constants, const EDIT_LIMITS* limits)
{
  // Answered before the limits are looked at, because this count belongs to the generation and is
  // known without them.
  if (count == C::DataNames)
    return constants.numberOfDataNames;
  // A count of 0 puts last one below first in KeysOf, so a series that depends on the limits gives
  // no keys when there are none.
  if (limits == nullptr)
    return 0;
  switch (count) {
  case C::LabelBarcodeFormats:
    return limits->maxBarcodeFormats;
  case C::Operators:
    return limits->maxOperators;
  case C::PaymentKeys:
    return limits->maxPaymentKeys;
  case C::CarcassRecords:
    return limits->maxCarcassRecords;
  default:
    return 0;
  }
}

} // namespace

// Sorts results into failures and the rest. Success, nothing sent and the listed ending codes are
// normal outcomes: -1120 is no failure, while a code that is not in the list is one.
bool IsTransferFailure(int result)
{
  return result != 0 && result != kNothingSent &&
         std::find(std::begin(kEndingCodes), std::end(kEndingCodes), result) == std::end(kEndingCodes);
}

bool LinkIsLost(int result)
{
  return result == CHComms::kNoValidReply || CHComms::IsCriticalFailure(result);
}

GenerationConstants ConstantsOf(int generation, bool downgrading)
{
  // Generations before P4000 use the constants of P4000, so the first row of kSizes always applies
  // and sizes never lacks a row.
  generation = std::max(generation, static_cast<int>(gen::kP4000));
  const GenerationSizes* sizes = &kSizes[0];
  // Runs through all rows without stopping, so the last match stays; this is what needs the
  // ascending order.
  for (const GenerationSizes& row : kSizes)
    if (row.generation <= generation)
      sizes = &row;
  GenerationConstants constants{};
  constants.generation = generation;
  constants.downgrading = downgrading;
  for (const VersionSource& source : kVersionSources)
    constants.versions[static_cast<std::size_t>(source.version)] = VersionFor(source, generation, downgrading);
  constants.nutriMsgSendSize = sizes->nutriMsgSendSize;
  constants.nutriDataSendSize = sizes->nutriDataSendSize;
  constants.numberOfDataNames = static_cast<BYTE>(sysdata::NumberOfDataNames(generation, downgrading));
  constants.numberOfSalesSecurities = sizes->numberOfSalesSecurities;
  return constants;
}

WORD VersionOf(const RecordVersion& version, const GenerationConstants& constants)
{
  return version.named ? constants.Of(version.version) : version.fixed;
}

std::span<const Series> Catalogue()
{
  return kCatalogue;
}

// Both ends of the generation range are included. Table 83, for example, is asked by data-name
// code up to P5300 and by the special procedure from P6000. The pointers lead into the constant
// catalogue and stay valid for the whole run of the program.
std::vector<const Series*> SeriesOf(sysdata::SystemTable table, int generation)
{
  std::vector<const Series*> out;
  for (const Series& series : kCatalogue)
    if (series.table == table && generation >= series.firstGeneration && generation <= series.lastGeneration)
      out.push_back(&series);
  return out;
}

// Gates that depend on a limit stay closed when there are no limits. Only Always and NotHNOutput
// can be open without them.
bool GateIsOpen(Gate gate, const HostScope& scope)
{
  const EDIT_LIMITS* limits = scope.limits;
  switch (gate) {
  case G::Always:
    return true;
  case G::PackRunStore:
    return limits != nullptr && limits->packRunStore != 0;
  case G::PackRunDataNames:
    return limits != nullptr && limits->packRunDataNames != 0;
  case G::AccountFile:
    return limits != nullptr && limits->accountFiles != 0;
  case G::Vouchers:
    return limits != nullptr && limits->vouchers != 0;
  case G::PluDataPrint:
    return limits != nullptr && limits->pluDataPrintRecords != 0;
  case G::NotHNOutput:
    return !ActionWritesHNSeries(scope.action);
  }
  return false;
}

// Vouchers stop at the first result that is not 0, so a scale with three of them does not have to
// be asked for all 256 indexes. The totals-batch reports pass over a missing record and stop only
// at another code.
bool StopsSeries(StopAt stop, int result)
{
  switch (stop) {
  case StopAt::Never:
    return false;
  case StopAt::Failure:
    return result != 0 && result != kNoRecord;
  case StopAt::FirstNonZero:
    return result != 0;
  }
  return false;
}

std::vector<SeriesKey> KeysOf(const Series& series, const GenerationConstants& constants, const HostScope& scope)
{
  std::vector<SeriesKey> keys;
  // An empty list can thus mean a special series, a closed gate or a count of 0; the caller has to
  // look at special itself.
  if (series.special != S::None || !GateIsOpen(series.gate, scope))
    return keys;
  // With first 1 and a limit of 20 the last key is 20; with a limit of 0 it is 0, below first, and
  // the loop does not run.
  const long last = series.count == C::Fixed ? series.last
                                             : series.first + LimitOf(series.count, constants, scope.limits) - 1;
  // A key byte holds no number above 255, nor a data-name code past the table.
  long highest = last;
  // MakeRequest narrows the number to one byte, so 256 would come out as 0 and ask for a record a
  // second time.
  if (series.key == K::Byte)
    highest = std::min(highest, 255L);
  // The table has 22 codes, so 21 is the highest number that has one, whatever count the
  // generation gives.
  if (series.key == K::DataNameCode)
    highest = std::min(highest, static_cast<long>(std::size(kDataNameCodes)) - 1);
  for (long n = series.first; n <= highest; ++n) {
    // Position 0 lies in the header and can never be a key, so it serves as the mark for "no inner
    // key".
    if (series.innerAt == 0) {
      keys.push_back({static_cast<int>(n), 0});
      continue;
    }
    // The inner key runs faster: the pack-run data names go 1/1, 1/2, 1/3, 2/1 and so on to 3/3,
    // nine requests in all.
    for (int m = series.innerFirst; m <= series.innerLast; ++m)
      keys.push_back({static_cast<int>(n), m});
  }
  return keys;
}

std::size_t RequestSizeOf(const Series& series, const GenerationConstants& constants)
{
  // A size of 0 in the catalogue means that the generation decides. Table 98 gets the message
  // size, for instance 61 from P6000 on, and any other id the data size.
  if (series.requestSize != 0)
    return series.requestSize;
  return series.tableId == 98 ? constants.nutriMsgSendSize : constants.nutriDataSendSize;
}

std::vector<BYTE> MakeRequest(const Series& series, const GenerationConstants& constants, const SeriesKey& key,
                              char scaleOrder)
{
  // Never shorter than the header, and zero throughout, so bytes that no key fills go out as 0.
  std::vector<BYTE> request(std::max(RequestSizeOf(series, constants), kHeader), 0);
  // The lead bytes go in before the key. Many series have their key at 21, the place of the first
  // lead byte, and there the key has to win.
  for (std::size_t i = 0; i < series.lead.size() && kHeader + i < request.size(); ++i)
    request[kHeader + i] = series.lead[i];
  const std::size_t at = series.keyAt;
  // A key is written only if it lies wholly between the header and the end of the request;
  // otherwise it is left out and its bytes stay 0.
  const auto fits = [&](std::size_t width) { return at >= kHeader && at + width <= request.size(); };
  switch (series.key) {
  case K::None:
    break;
  case K::Byte:
    if (fits(1))
      request[at] = static_cast<BYTE>(key.number);
    break;
  case K::PCWord:
    // Low byte first whatever order the scale uses, unlike ScaleWord: 300 is written as 2C 01 for
    // every scale.
    if (fits(2)) {
      request[at] = static_cast<BYTE>(key.number);
      request[at + 1] = static_cast<BYTE>(key.number >> 8);
    }
    break;
  case K::ScaleWord:
    if (fits(2))
      PutScaleWord(request, at, static_cast<WORD>(key.number), scaleOrder);
    break;
  case K::DataNameCode:
    // The number is a place in the table and the request carries the character found there: 10
    // sends the letter A, 21 the letter Y.
    if (fits(1) && key.number >= 0 && static_cast<std::size_t>(key.number) < std::size(kDataNameCodes))
      request[at] = static_cast<BYTE>(kDataNameCodes[key.number][0]);
    break;
  }
  if (series.innerAt >= kHeader && series.innerAt < request.size())
    request[series.innerAt] = static_cast<BYTE>(key.inner);
  return request;
}

std::span<const char* const> DataNameCodes()
{
  return kDataNameCodes;
}

// Asks for one list type over the full range of entry numbers: the type at 21, the words 0 and the
// highest number at 22 and 24, and the running index, which starts at 0. All three words are in
// the scale's byte order.
std::vector<BYTE> CarcassListRequest(BYTE listType, char scaleOrder)
{
  std::vector<BYTE> request(kCarcassRequestSize, 0);
  request[21] = listType;
  PutScaleWord(request, 22, 0, scaleOrder);
  PutScaleWord(request, 24, sysdata::kMaxCarcassEntryNumber, scaleOrder);
  PutScaleWord(request, kCarcassIndexAt, 0, scaleOrder);
  return request;
}

// Builds a range of two nine-byte fields. The lower end at 21 is a single space followed by zeros;
// the upper end at 30 is eight bytes of FF, and its ninth byte stays 0 to close the text.
std::vector<BYTE> AccountRequest()
{
  constexpr std::size_t kRangeField = 9;
  constexpr std::size_t kFromAt = 21;
  constexpr std::size_t kToAt = kFromAt + kRangeField;
  std::vector<BYTE> request(kAccountRequestSize, 0);
  request[kFromAt] = ' ';
  std::fill_n(request.begin() + kToAt, kRangeField - 1, BYTE{0xFF});
  return request;
}

void AdvanceIndex(std::vector<BYTE>& request, std::size_t at, char scaleOrder)
{
  // A request too short to hold the index is left as it is.
  if (at + 2 > request.size())
    return;
  WORD index = 0;
  // Copied out and back because the position need not suit a WORD in memory. The two bytes stay in
  // the scale's order and IncEndianIndex is told which one that is, so with N the bytes 00 FF
  // become 01 00.
  std::memcpy(&index, request.data() + at, sizeof index);
  IncEndianIndex(index, static_cast<BYTE>(scaleOrder));
  std::memcpy(request.data() + at, &index, sizeof index);
}

// Splits a reply with the whole AI table into rows that look as if each entry had come alone: a
// copy of the reply's header, then the 33 bytes of the entry. A header with 66 bytes after it
// gives two rows.
bool SplitAIReply(std::span<const BYTE> reply, std::vector<std::vector<BYTE>>& rows)
{
  constexpr std::size_t kEntry = 33;
  rows.clear();
  // A reply that does not divide into whole entries is refused, with rows already emptied. The
  // header alone passes and gives no rows.
  if (reply.size() < kHeader || (reply.size() - kHeader) % kEntry != 0)
    return false;
  for (std::size_t at = kHeader; at < reply.size(); at += kEntry) {
    // Bytes of the row beyond header and entry stay 0. kAIRowLength must not be smaller than the
    // two together, or the copies below would run past the row.
    std::vector<BYTE> row(sysdata::kAIRowLength, 0);
    std::copy_n(reply.begin(), kHeader, row.begin());
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(at), kEntry, row.begin() + kHeader);
    rows.push_back(std::move(row));
  }
  return true;
}

const Clear& CarcassClear()
{
  return kCarcassClear;
}

// Chooses by generation only. The gate of each clear is not looked at here, so the caller has to
// ask GateIsOpen before using it.
std::vector<const Clear*> OverwriteClears(int generation)
{
  std::vector<const Clear*> out;
  for (const Clear& clear : kOverwriteClears)
    if (generation >= clear.firstGeneration)
      out.push_back(&clear);
  return out;
}

std::vector<BYTE> MakeClearRequest(const Clear& clear, char scaleOrder)
{
  std::vector<BYTE> request(kHeader, 0);
  // Two words in the scale's order: for the pack-run store with N these are the bytes 00 01 00 63.
  if (clear.data == ClearData::ScaleWordRange) {
    request.resize(kHeader + 4, 0);
    PutScaleWord(request, kHeader, clear.first, scaleOrder);
    PutScaleWord(request, kHeader + 2, clear.last, scaleOrder);
  }
  // Two single bytes, but the data is four bytes long here too, so the vouchers give 01 32 00 00.
  if (clear.data == ClearData::ByteRange) {
    request.resize(kHeader + 4, 0);
    request[kHeader] = static_cast<BYTE>(clear.first);
    request[kHeader + 1] = static_cast<BYTE>(clear.last);
  }
  return request;
}

} // namespace syshost
