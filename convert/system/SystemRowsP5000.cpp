// The kinds whose rows or defaults change from P5000 on (see SystemRowsP5000.h).
#include "convert/system/SystemRowsP5000.h"

#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRecordRows.h"
#include "convert/system/SystemRowKinds.h"
#include "convert/system/SystemRowsP4100.h"
#include "convert/system/SystemSecurity.h"
#include "core/barcode/BarcodeFormats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace sysdata {

namespace {

// A row's payload begins at this offset, after the header space. Lengths passed to NewRow and
// lengths checked by the readers both include it, so a payload of n bytes makes a row of R + n.
constexpr std::size_t R = kRowHeaderSpace;
constexpr WORD kCvn11 = 11;
constexpr WORD kCvn4000 = 4000;
constexpr WORD kCvn5000 = 5000;
constexpr WORD kCvn5200 = 5200;
constexpr WORD kCvn5300 = 5300;
constexpr WORD kManagerCvn = 0xFFFF; // the record version -1

constexpr DWORD kWeightKilograms = 1;
constexpr DWORD kWeightDecimalPounds = 2;

// The sales-security defaults, entry 0 standing for no function.
constexpr std::array<BYTE, 28> kSalesP5000 = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0};
constexpr std::array<BYTE, 30> kSalesP5200 = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0};
// The first 30 entries equal P5200's; the two added at the end give function 30 the level 9 and
// function 31 the level 1.
constexpr std::array<BYTE, 32> kSalesP6000 = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 9, 1};
// P6400's table is P6000's; the object appends a 33rd default of 1.
constexpr std::array<BYTE, 33> kSalesP6400 = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 9, 1, 1};

// Default manager levels of the states each generation adds.
struct StateLevel {
  WORD state;
  BYTE level;
};
constexpr StateLevel kStatesP5000[] = {{30, 1}, {559, 0}, {2411, 9}, {3100, 1}};
constexpr StateLevel kStatesP5200[] = {{3250, 1}, {3300, 1}};
constexpr StateLevel kStatesP6400[] = {{1413, 1}};
// What a P5000 object sets in a P4100 row: the P4100 levels of the states it changed.
constexpr StateLevel kStatesBackToP4100[] = {{30, 0}, {559, 1}, {2411, 0}};

// For writers: saving down (readers of older rows convert up).
bool Down(const RowContext& context) { return context.rowGeneration < context.dataGeneration; }

// Picks the smaller barcode numbering, for the reader as well as the writer: these four actions
// allow 9 label formats and number the other media 10 and 11, where the rest allow 15 and use 16
// and 17.
bool WritesForHN(int action) { return action == 3 || action == 4 || action == 5 || action == 8; }

// Grows the list when needed and puts the value at index (replacing).
template <class T>
void StoreAt(std::vector<T>& list, std::size_t index, const T& value)
{
  // Rows can come in any order of number: storing at 5 in an empty list makes six entries, 0 to 4
  // zeroed, and a later row for 2 fills its place without moving the others.
  if (index >= list.size())
    list.resize(index + 1, T{});
  list[index] = value;
}

} // namespace

// ---- Sales security levels (64) ------------------------------------------------------------

std::span<const BYTE> SalesSecurityDefaultsOf(int generation)
{
  // Tested from the newest down, so a generation without a table of its own takes the last one
  // before it: P5300 gets P5200's.
  if (generation >= gen::kP6400)
    return kSalesP6400;
  if (generation >= gen::kP6000)
    return kSalesP6000;
  if (generation >= gen::kP5200)
    return kSalesP5200;
  if (generation >= gen::kP5000)
    return kSalesP5000;
  return SalesSecurityDefaults(generation);
}

std::size_t SalesSecurityEntries(int generation)
{
  // Entry 0 has no level in a row, which leaves 27 levels for P5000, 29 for P5200, 31 for P6000
  // and 32 for P6400.
  return SalesSecurityDefaultsOf(generation).size() - 1;
}

namespace {

// The version every generation's sales row carries (SystemRowKinds.cpp).
WORD SalesCvn(const RowContext& context)
{
  // The version follows the object's generation and the direction, not the row's generation alone;
  // 4000 stands in when the lookup yields none.
  return RowVersionOf(64, context.dataGeneration, Down(context)).value_or(kCvn4000);
}

// Levels the list does not reach take their function's default. Level j is
// sales function j + 1's, so it takes table entry j + 1 (entry 0 stands for
// no function) wherever the list is filled: on writing and on converting up.
void PadSales(std::vector<BYTE>& levels, std::size_t count, int generation)
{
  const std::span<const BYTE> defaults = SalesSecurityDefaultsOf(generation);
  // Only lengthens: a list already at count or beyond stays as it is. With 27 levels held and a
  // count of 31 for P6000, j runs from 27 to 30 and takes table entries 28 to 31, which are 1, 0,
  // 9 and 1.
  for (std::size_t j = levels.size(); j < count; ++j)
    levels.push_back(j + 1 < defaults.size() ? defaults[j + 1] : 0);
}

} // namespace

void WriteSalesSecurityP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // An object without levels writes no row, instead of one that PadSales would fill with nothing
  // but defaults.
  if (data.salesSecurityLevels.empty())
    return;
  // P5300 writes as many levels as it holds, in both directions.
  const std::size_t count = context.dataGeneration == gen::kP5300 ? data.salesSecurityLevels.size()
                                                                  : SalesSecurityEntries(context.rowGeneration);
  // Padding works on a copy because data must not change. Afterwards the copy has at least count
  // levels, which the iterator arithmetic below relies on. A longer list loses its tail: 29 levels
  // of a P5200 object saved as P5000 go out as the first 27.
  std::vector<BYTE> levels = data.salesSecurityLevels;
  PadSales(levels, count, context.dataGeneration);
  // The extra byte between header space and levels is not set here; the levels start at R + 1,
  // where the reader expects them.
  SystemRow row = NewRow(64, SalesCvn(context), R + 1 + count);
  std::copy(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(count), row.data.begin() + R + 1);
  rows.push_back(std::move(row));
}

bool ReadSalesSecurityP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Has to come before the count is worked out: length - R - 1 is unsigned and would wrap to a
  // huge number for a shorter row.
  if (row == nullptr || length < R + 1)
    return false;
  // A P5300 object takes as many levels as the row is long, matching its writer. For the others
  // the row's generation fixes the count, a shorter row is refused and bytes beyond the count are
  // ignored.
  const std::size_t count =
    context.dataGeneration == gen::kP5300 ? length - R - 1 : SalesSecurityEntries(context.rowGeneration);
  if (length < R + 1 + count)
    return false;
  std::vector<BYTE> levels(row + R + 1, row + R + 1 + count);
  // From P6000 the functions an older row lacks start at their defaults.
  if (context.dataGeneration >= gen::kP6000)
    PadSales(levels, SalesSecurityEntries(context.dataGeneration), context.dataGeneration);
  // Replaces the whole list. Below P6000 it keeps the row's count, so a P5200 object that read a
  // P5000 row holds 27 levels until the writer pads its row to 29.
  data.salesSecurityLevels = std::move(levels);
  return true;
}

// ---- Manager security levels (96) -------------------------------------------------------------

BYTE StateDefaultSecurity(int generation, WORD state)
{
  if (const BYTE level = DefaultLevelOfFunction(state); level != 0)
    return level;
  // Returns an int so that -1 can mean "not listed", which a listed level of 0 must stay distinct
  // from.
  const auto find = [state](std::span<const StateLevel> added) -> int {
    for (const StateLevel& entry : added)
      if (entry.state == state)
        return entry.level;
    return -1;
  };
  const std::pair<int, std::span<const StateLevel>> tables[] = {
    {gen::kP5000, kStatesP5000}, {gen::kP5200, kStatesP5200}, {gen::kP6400, kStatesP6400}};
  // Tables newer than the object are passed over. If the earlier tables give 0 for state 3250, a
  // P5300 object finds 1 in P5200's table, while a P5000 object gets 0.
  for (const auto& [since, added] : tables)
    if (generation >= since)
      if (const int level = find(added); level >= 0)
        return static_cast<BYTE>(level);
  return 0;
}

namespace {

// The decisions for one row: its full length with the header space, its record version, and the
// levels forced into it after the held ones are copied.
struct ManagerRowPlan {
  std::size_t length;
  WORD cvn;
  std::span<const StateLevel> sets;
};

// Chooses by the object's generation first and the direction second. The number of held levels
// counts only for generations after P5200 and before P6400.
ManagerRowPlan PlanManagerRow(const RowContext& context, std::size_t held)
{
  const bool down = Down(context);
  const int g = context.dataGeneration;
  if (g <= gen::kP5000)
    return down ? ManagerRowPlan{2964, kManagerCvn, kStatesBackToP4100} : ManagerRowPlan{3174, kManagerCvn, kStatesP5000};
  // Saving down takes the length and version of P5000's own row and forces no level.
  if (g == gen::kP5200)
    return down ? ManagerRowPlan{3174, kManagerCvn, {}} : ManagerRowPlan{3623, kCvn5200, kStatesP5200};
  // The row is as long as the list in both directions, so no level is cut off and none is
  // overwritten.
  if (g < gen::kP6400)
    return ManagerRowPlan{R + held, kCvn5200, {}};
  return ManagerRowPlan{3637, kCvn5200, kStatesP6400};
}

} // namespace

void WriteManagerSecurityP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<BYTE>& levels = data.rows.managerSecurity;
  const ManagerRowPlan plan = PlanManagerRow(context, levels.size());
  const std::size_t room = plan.length - R;
  SystemRow row = NewRow(96, plan.cvn, plan.length);
  // Copies the smaller of list and room: a short list leaves the remaining bytes as NewRow made
  // them, and what a long list has too much is counted in the note below.
  std::copy(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(std::min(levels.size(), room)),
            row.data.begin() + R);
  if (levels.size() > room)
    Note(context, std::to_string(levels.size() - room) +
                    " manager security levels have no place in the row and were left out.");
  // Must follow the copy, since these levels override the held ones: an object of P5000 holding 5
  // for state 30 writes 1 in its own row and 0 in a P4100 row. States beyond the end of the row
  // are skipped.
  for (const StateLevel& set : plan.sets)
    if (set.state < room)
      row.data[R + set.state] = set.level;
  rows.push_back(std::move(row));
}

bool ReadManagerSecurityP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return ReadManagerRecordRow(data, context, row, length);
}

// ---- System parameters (86) --------------------------------------------------------------------

namespace {

// The settings of a P5000 row: the account entry, then the eleven that follow
// the carcass settings in the P4100 block.
constexpr std::size_t kSettingsRow = 33;
// Block bytes 8 to 18 hold the eleven settings and byte 0 the account entry. Bytes 1 to 7 have no
// place in a P5000 row.
constexpr std::size_t kOtherSettingsAt = 8;
constexpr std::size_t kOtherSettings = 11;

} // namespace

void WriteSystemParametersP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Rows for P4100 or older keep the block layout, so the older writer makes them; the reader
  // splits at the same generation.
  if (context.rowGeneration <= gen::kP4100) {
    WriteSystemParameterBlockRows(data, context, rows);
    return;
  }
  const BYTE* block = data.rows.systemParameterBlock;
  SystemRow row = NewRow(86, kCvn5000, kSettingsRow);
  row.data[R] = block[0];
  std::copy(block + kOtherSettingsAt, block + kOtherSettingsAt + kOtherSettings, row.data.begin() + R + 1);
  rows.push_back(std::move(row));
}

bool ReadSystemParametersP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (context.rowGeneration <= gen::kP4100)
    return ReadSystemParameterBlockRow(data, context, row, length);
  if (row == nullptr || length < kSettingsRow)
    return false;
  BYTE* block = data.rows.systemParameterBlock;
  // Only block bytes 0 and 8 to 18 are set. Bytes 1 to 7 keep what they held before, and a row
  // that is too short has been refused before anything changed.
  block[0] = row[R];
  std::copy(row + R + 1, row + R + 1 + kOtherSettings, block + kOtherSettingsAt);
  return true;
}

// ---- Stored tares (19) ---------------------------------------------------------------------------

BYTE DefaultWeightDecimalPlaces(bool downgrade, DWORD weightUnitChoice)
{
  if (downgrade)
    return 0;
  // The choice is a set of bits and decimal pounds win over kilograms: 3 (both bits) gives 2
  // places, 1 gives 3, and neither bit gives 0.
  if ((weightUnitChoice & kWeightDecimalPounds) != 0)
    return 2;
  if ((weightUnitChoice & kWeightKilograms) != 0)
    return 3;
  return 0;
}

LONG ConvertTareWeight(LONG weight, bool downgrade, DWORD weightUnitChoice)
{
  // Tests the bit and not the whole value, so a choice of 3 converts as well as 2.
  if ((weightUnitChoice & kWeightDecimalPounds) == 0)
    return weight;
  // In 32 bits, as the scale computes it.
  return downgrade ? weight / 10 : static_cast<LONG>(static_cast<DWORD>(weight) * 10u);
}

namespace {

// Four bytes of weight, high byte first, then one byte with the tare's number.
constexpr std::size_t kTareRow = R + 5;

bool ConvertsTaresOfP4100(const RowContext& context)
{
  // Both conditions are needed: a P5000 object's own rows and the rows of later objects go through
  // the general stored-tare functions.
  return context.dataGeneration == gen::kP5000 && context.rowGeneration <= gen::kP4100;
}

} // namespace

void WriteStoredTaresP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (ConvertsTaresOfP4100(context)) {
    // The index goes out as a single byte, in which 256 would become 0, so the count is passed
    // through ByteNumberable first.
    const std::size_t n = ByteNumberable(context, data.storedTares.size(), "stored tares");
    for (std::size_t i = 0; i < n; ++i) {
      SystemRow row = NewRow(19, kCvn11, kTareRow);
      const LONG weight = ConvertTareWeight(data.storedTares[i], true, data.rows.weightUnitChoice);
      PutBig32(row.data, R, static_cast<DWORD>(weight));
      row.data[R + 4] = static_cast<BYTE>(i);
      rows.push_back(std::move(row));
    }
    return;
  }
  // The list may already hold rows of other kinds. Remembering where this kind starts keeps the
  // new version off them.
  const std::size_t first = rows.size();
  WriteStoredTaresRows(data, context, rows);
  for (std::size_t i = first; i < rows.size(); ++i)
    rows[i].cvn = kCvn5000;
}

bool ReadStoredTaresP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (!ConvertsTaresOfP4100(context))
    return ReadStoredTaresRow(data, context, row, length);
  if (row == nullptr || length < kTareRow)
    return false;
  const auto weight = static_cast<LONG>(GetBig32(row + R));
  // Uses the weight unit choice held at this moment, so that choice has to be in data before tares
  // of P4100 are read. A number read twice keeps the later weight.
  StoreAt(data.storedTares, row[R + 4], ConvertTareWeight(weight, false, data.rows.weightUnitChoice));
  return true;
}

// ---- Barcode formats (7) -----------------------------------------------------------------------

namespace {

constexpr BYTE kMediaLabel = 0;
constexpr BYTE kMediaFirst = 1;
constexpr BYTE kMediaSecond = 2;
constexpr BYTE kMediaLabelToo = 3; // written as a label format for P4100

// Recognizes the zeroed entries that growing the list leaves behind. One nonzero field or a first
// text character is enough to make an entry a real format.
bool IsHole(const BCODES_P5000& entry)
{
  return entry.formatNumber == 0 && entry.media == 0 && entry.type == 0 && entry.divider == 0 &&
         entry.decimalPlaces == 0 && entry.format[0] == '\0';
}

// Writes number, media, type and divider, then the decimal places only in the newer layout, then
// the text. The text therefore starts at R + 4 or R + 5, the two offsets the reader chooses
// between.
void AddBarcodeRow(const BCODES_P5000& entry, BYTE number, BYTE media, bool withDecimals, SystemRows& rows)
{
  SystemRow row = NewRow(7, withDecimals ? kCvn5000 : kCvn4000, R + (withDecimals ? 5 : 4));
  row.data[R] = number;
  row.data[R + 1] = media;
  row.data[R + 2] = entry.type;
  row.data[R + 3] = entry.divider;
  if (withDecimals)
    row.data[R + 4] = entry.decimalPlaces;
  // strnlen stops at the size of the array, so a format that fills it without a terminating zero
  // is not read past its end.
  AppendText(row.data, std::string(entry.format, strnlen(entry.format, sizeof entry.format)));
  rows.push_back(std::move(row));
}

void WriteBarcodesForP4100(const std::vector<BCODES_P5000>& list, const RowContext& context, SystemRows& rows)
{
  const std::size_t most = WritesForHN(context.action) ? 9 : 15;
  std::size_t labelFormats = 0;
  bool firstWritten = false;
  bool secondWritten = false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const BCODES_P5000& entry = list[i];
    if (IsHole(entry))
      continue;
    // P4100 keeps one format of each of the other media, numbered 0.
    if (entry.media == kMediaFirst || entry.media == kMediaSecond) {
      // The first entry in list order wins for each of the two media; later ones are dropped
      // without a note. They do not count toward the limit on label formats.
      bool& written = entry.media == kMediaFirst ? firstWritten : secondWritten;
      if (!written)
        AddBarcodeRow(entry, 0, entry.media, false, rows);
      written = true;
      continue;
    }
    if (entry.media != kMediaLabel && entry.media != kMediaLabelToo)
      continue;
    // Counts the label formats met, not their numbers, so holes use up nothing: with a limit of 9,
    // the tenth one found is the first left out.
    if (++labelFormats > most) {
      Note(context, "Barcode format " + std::to_string(entry.formatNumber) + " is beyond the " +
                      std::to_string(most) + " formats of the older scales and was left out.");
      continue;
    }
    // Media 3 goes out as 0 here and is read back as a plain label format; its number, type and
    // divider are kept.
    AddBarcodeRow(entry, entry.formatNumber, kMediaLabel, false, rows);
  }
}

} // namespace

void WriteBarcodeFormatsP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<BCODES_P5000>& list = data.rows.barcodesP5000;
  if (context.rowGeneration <= gen::kP4100) {
    WriteBarcodesForP4100(list, context, rows);
    return;
  }
  // Entry 0 is no format; entries the list grew past are none either.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (!IsHole(list[i]))
      AddBarcodeRow(list[i], list[i].formatNumber, list[i].media, true, rows);
}

bool ReadBarcodeFormatsP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  const bool ofP4100 = context.rowGeneration <= gen::kP4100;
  const std::size_t textAt = ofP4100 ? R + 4 : R + 5;
  if (row == nullptr || length < textAt)
    return false;
  const bool hn = WritesForHN(context.action);
  BCODES_P5000 entry{};
  entry.formatNumber = row[R];
  entry.media = row[R + 1];
  entry.type = row[R + 2];
  entry.divider = row[R + 3];
  CopyText(entry.format, TextAt(row, length, textAt));
  // P4100 numbers both other media 0. Left so, they would claim entry 0, which the writers skip,
  // so they move to just past the label numbers. The decimal places depend on the weight unit
  // choice, which must be set before these rows are read.
  if (ofP4100) {
    // Reading the previous generation's row is converting up: the downgrade flag is clear.
    entry.decimalPlaces = DefaultWeightDecimalPlaces(false, data.rows.weightUnitChoice);
    // The formats of the other media get numbers of their own.
    if (entry.media == kMediaFirst)
      entry.formatNumber = hn ? 10 : 16;
    else if (entry.media == kMediaSecond)
      entry.formatNumber = hn ? 11 : 17;
  } else {
    entry.decimalPlaces = row[R + 4];
  }
  InsertAt(data.rows.barcodesP5000, entry.formatNumber, entry);
  // Runs after the renumbering. Other media are not saved to the registry, and under the smaller
  // numbering neither are label formats above 9.
  if (entry.media == kMediaLabel && (!hn || entry.formatNumber <= 9))
    SaveBarcodeFormatToRegistry(CFileConvert::GetOutHeaderType(context.action), entry.format, entry.formatNumber,
                                entry.type);
  return true;
}

// ---- Add label (4) ------------------------------------------------------------------------------

void WriteAddLabelP5000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::size_t first = rows.size();
  WriteAddLabelRows(data, context, rows);
  const bool down = Down(context);
  for (std::size_t i = first; i < rows.size(); ++i) {
    SystemRow& row = rows[i];
    // Objects up to P5200 use 4000 in both directions; later ones use 5300 for their own layout
    // and 4000 when saving down.
    row.cvn = context.dataGeneration <= gen::kP5200 || down ? kCvn4000 : kCvn5300;
    // Only P5300 and later allow more than one kind of add-label barcode.
    if (context.dataGeneration == gen::kP5300 && down && row.data.size() > R + 1)
      row.data[R + 1] = std::min<BYTE>(row.data[R + 1], 1);
  }
}

bool ReadAddLabelP5000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return ReadAddLabelRow(data, context, row, length);
}

} // namespace sysdata
