// The system-data host catalogue as data (SystemHostCatalogue.h).
#include "convert/system/SystemHostCatalogue.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemCarcassRows.h"
#include "core/datafile/ByteOrder.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace syshost {

namespace {

using T = sysdata::SystemTable;
using V = Version;
using K = KeyForm;
using C = CountFrom;
using G = Gate;
using S = Special;

constexpr int kAnswers = 0;

// The link's ending codes: the end of a store or no such record.
constexpr int kEndingCodes[] = {-1609, -1203, -1153, -1152, -1125, -1120};

constexpr std::size_t kHeader = sysdata::kRowHeaderSpace;

// Record versions of the generations, in the order of Version. Later
// generations add rows.
constexpr GenerationConstants kGenerations[] = {
  // SysParam, BarcodeFormats, AIAll, AI, NutrientMsg, NutrientDataMsg, SalesSecurity, PackRunStore,
  // PackRunDataName, AddLabel, PaymentKeyRecords, StoredTares, CarcassCodeData, ScrollMessage,
  // CurrencyRate, RecordPanel, ManagerSecurity
  {gen::kP4000,
   {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 11, 11, 11, 11, 11, 3600, 0xFFFF},
   49, 23, 22, 26},
  {gen::kP4100,
   {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000, 11, 11, 11, 11, 11, 3600, 0xFFFF},
   49, 23, 22, 26},
};

// The data-name codes of generation 00300 on, by place.
constexpr const char* kDataNameCodes[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A",
                                          "B", "E", "I", "J", "L", "Q", "T", "U", "V", "W", "Y"};

// A series of one request (the header alone, or one fixed key byte).
constexpr Series Single(T table, WORD id, RecordVersion version, BYTE size)
{
  return {table, id, version, size, static_cast<BYTE>(size - kHeader), size > kHeader ? K::Byte : K::None,
          21, 0, 0, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, S::None};
}

// A series of one byte at 21 (the whole key), first to last.
constexpr Series Bytes(T table, WORD id, RecordVersion version, int first, int last, C count = C::Fixed,
                       int noKeys = kNothingSent)
{
  return {table, id, version, 22, 1, K::Byte, 21, first, last, count, 0, 0, 0, G::Always, noKeys, kAnswers, S::None};
}

constexpr Series OpenEnded(T table, WORD id, RecordVersion version, S special)
{
  return {table, id, version, 0, 0, K::None, 0, 0, 0, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, special};
}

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

  // "Carcass Data".
  OpenEnded(T::Carcass, sysdata::kCarcassTableTable, Fixed(sysdata::kCarcassTableCvn), S::CarcassLists),
  Single(T::Carcass, 49, Fixed(11), 21),
  Bytes(T::Carcass, 50, Fixed(11), 0, 1),
  {T::Carcass, 83, Named(V::CarcassCodeData), 22, 1, K::DataNameCode, 21, 0, 0, C::DataNames, 0, 0, 0, G::Always,
   kNothingSent, kAnswers, S::None},
  Single(T::Carcass, 84, Fixed(3600), 21),
  // Record panel: the index in the PC's order for every scale.
  {T::Carcass, 85, Named(V::RecordPanel), 23, 2, K::PCWord, 21, 0, 0, C::CarcassRecords, 0, 0, 0, G::Always,
   kNothingSent, kEndOfRecordPanel, S::None},
  OpenEnded(T::Carcass, kAIAllTable, Named(V::AIAll), S::AITable),

  // "Nutri Defs Data": the request sizes are the generation's.
  {T::Nutri, 98, Named(V::NutrientMsg), 0, 1, K::Byte, 21, 1, 50, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers, S::None},
  {T::Nutri, 99, Named(V::NutrientDataMsg), 0, 1, K::Byte, 21, 1, 50, C::Fixed, 0, 0, 0, G::Always, 0, kAnswers,
   S::None},
};

constexpr Clear kOverwriteClears[] = {
  {58, Fixed(11), G::Always, ClearData::None, 0, 0},
  {79, Fixed(4000), G::AccountFile, ClearData::None, 0, 0},
  {103, Named(V::PackRunStore), G::PackRunStore, ClearData::ScaleWordRange, 1, 99},
};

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
  if (count == C::DataNames)
    return constants.numberOfDataNames;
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

bool IsTransferFailure(int result)
{
  return result != 0 && result != kNothingSent &&
         std::find(std::begin(kEndingCodes), std::end(kEndingCodes), result) == std::end(kEndingCodes);
}

bool LinkIsLost(int result)
{
  return result == CHComms::kNoValidReply || CHComms::IsCriticalFailure(result);
}

const GenerationConstants& ConstantsOf(int generation)
{
  const GenerationConstants* found = &kGenerations[0];
  for (const GenerationConstants& row : kGenerations)
    if (row.generation <= generation)
      found = &row;
  return *found;
}

WORD VersionOf(const RecordVersion& version, const GenerationConstants& constants)
{
  return version.named ? constants.Of(version.version) : version.fixed;
}

std::span<const Series> Catalogue()
{
  return kCatalogue;
}

std::vector<const Series*> SeriesOf(sysdata::SystemTable table)
{
  std::vector<const Series*> out;
  for (const Series& series : kCatalogue)
    if (series.table == table)
      out.push_back(&series);
  return out;
}

bool GateIsOpen(Gate gate, const EDIT_LIMITS* limits)
{
  switch (gate) {
  case G::Always:
    return true;
  case G::PackRunStore:
    return limits != nullptr && limits->packRunStore != 0;
  case G::PackRunDataNames:
    return limits != nullptr && limits->packRunDataNames != 0;
  case G::AccountFile:
    return limits != nullptr && limits->accountFiles != 0;
  }
  return false;
}

std::vector<SeriesKey> KeysOf(const Series& series, const GenerationConstants& constants, const EDIT_LIMITS* limits)
{
  std::vector<SeriesKey> keys;
  if (series.special != S::None || !GateIsOpen(series.gate, limits))
    return keys;
  const long last = series.count == C::Fixed ? series.last
                                             : series.first + LimitOf(series.count, constants, limits) - 1;
  // A key byte holds no number above 255, nor a data-name code past the table.
  long highest = last;
  if (series.key == K::Byte)
    highest = std::min(highest, 255L);
  if (series.key == K::DataNameCode)
    highest = std::min(highest, static_cast<long>(std::size(kDataNameCodes)) - 1);
  for (long n = series.first; n <= highest; ++n) {
    if (series.innerAt == 0) {
      keys.push_back({static_cast<int>(n), 0});
      continue;
    }
    for (int m = series.innerFirst; m <= series.innerLast; ++m)
      keys.push_back({static_cast<int>(n), m});
  }
  return keys;
}

std::size_t RequestSizeOf(const Series& series, const GenerationConstants& constants)
{
  if (series.requestSize != 0)
    return series.requestSize;
  return series.tableId == 98 ? constants.nutriMsgSendSize : constants.nutriDataSendSize;
}

std::vector<BYTE> MakeRequest(const Series& series, const GenerationConstants& constants, const SeriesKey& key,
                              char scaleOrder)
{
  std::vector<BYTE> request(std::max(RequestSizeOf(series, constants), kHeader), 0);
  const std::size_t at = series.keyAt;
  const auto fits = [&](std::size_t width) { return at >= kHeader && at + width <= request.size(); };
  switch (series.key) {
  case K::None:
    break;
  case K::Byte:
    if (fits(1))
      request[at] = static_cast<BYTE>(key.number);
    break;
  case K::PCWord:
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

std::vector<BYTE> CarcassListRequest(BYTE listType, char scaleOrder)
{
  std::vector<BYTE> request(kCarcassRequestSize, 0);
  request[21] = listType;
  PutScaleWord(request, 22, 0, scaleOrder);
  PutScaleWord(request, 24, sysdata::kMaxCarcassEntryNumber, scaleOrder);
  PutScaleWord(request, kCarcassIndexAt, 0, scaleOrder);
  return request;
}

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
  if (at + 2 > request.size())
    return;
  WORD index = 0;
  std::memcpy(&index, request.data() + at, sizeof index);
  IncEndianIndex(index, static_cast<BYTE>(scaleOrder));
  std::memcpy(request.data() + at, &index, sizeof index);
}

bool SplitAIReply(std::span<const BYTE> reply, std::vector<std::vector<BYTE>>& rows)
{
  constexpr std::size_t kEntry = 33;
  rows.clear();
  if (reply.size() < kHeader || (reply.size() - kHeader) % kEntry != 0)
    return false;
  for (std::size_t at = kHeader; at < reply.size(); at += kEntry) {
    std::vector<BYTE> row(sysdata::kAIRowLength, 0);
    std::copy_n(reply.begin(), kHeader, row.begin());
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(at), kEntry, row.begin() + kHeader);
    rows.push_back(std::move(row));
  }
  return true;
}

std::span<const Clear> OverwriteClears()
{
  return kOverwriteClears;
}

const Clear& CarcassClear()
{
  return kOverwriteClears[0];
}

std::vector<BYTE> MakeClearRequest(const Clear& clear, char scaleOrder)
{
  std::vector<BYTE> request(kHeader, 0);
  if (clear.data == ClearData::ScaleWordRange) {
    request.resize(kHeader + 4, 0);
    PutScaleWord(request, kHeader, clear.first, scaleOrder);
    PutScaleWord(request, kHeader + 2, clear.last, scaleOrder);
  }
  return request;
}

} // namespace syshost
