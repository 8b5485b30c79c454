// The rows of "System Data" (see SystemRecordRows.h). Offsets are bytes of
// the row's "Data"; numbers the records keep big-endian are big-endian in
// every row, whatever its byte-order code.
#include "convert/system/SystemRecordRows.h"

#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/layout/RecordLayout.h"
#include "convert/system/SystemLayouts.h"
#include "core/barcode/BarcodeFormats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace sysdata {

namespace {

// Turns the system data into database rows and back, with a writer and a reader for each table.
// Writers build rows of a fixed shape and append them to the caller's list; readers check the
// length first, decode, and put the result into SYSTEM_DATA at the number the row carries,
// returning false for a row too short. Offsets count from R, the end of the row's header space.
// Whole records go through PutRecord and TakeRecord with the layout tables. The two Step functions
// carry data from one SYSTEM_DATA list to another as a write and a read would, making rows only
// where needed.
constexpr std::size_t R = kRowHeaderSpace;
constexpr WORD kCvn11 = 11;
constexpr WORD kCvn4000 = 4000;
constexpr WORD kManagerCvn = 0xFFFF;
constexpr std::size_t kByteIndexes = 256;

constexpr std::array<BYTE, 32> kSalesSecureDefault = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
// Of the 32 defaults only the first 26 are handed out. Entry 0 has no place in the row, which
// leaves 25 levels.
constexpr std::size_t kSalesDefaultsOfP4000 = 26;
constexpr std::array<DWORD, 46> kIndexToState = {
  0,    2,    1100, 1400, 1450, 2350, 2600, 2610, 3,    300,  650, 310, 370,  400,  404,  451,
  900,  1550, 1800, 2151, 1101, 1102, 1104, 1103, 1105, 1113, 2200, 1900, 1920, 700, 730, 801,
  559,  1106, 5,    7,    9,    13,   11,   15,   17,   2359, 2404, 19,   850,  2395};
// The position is the power of ten: 1000 stands at 3. The currency row stores that position in
// place of the factor.
constexpr std::array<LONG, 8> kDecimalFactors = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Manager levels by state index: the row has room for 2828; 2631 come back.
constexpr std::size_t kManagerRowStates = 2828;
// A row's levels for states 2631 to 2827 are therefore written but not taken back into the list.
constexpr std::size_t kManagerStatesRead = 2631;
constexpr std::size_t kManagerRowLength = R + kManagerRowStates + 0;
constexpr std::size_t kMovedFrom = 1854;
constexpr std::size_t kMovedTo = 1900;
constexpr std::size_t kAlwaysOne = 2700;

// These sizes have to match what the layouts pack. The writers size their rows by them, and the
// readers find what follows a record, such as a payment key's flag, by them.
constexpr std::size_t kAddLabelRecord = 211;
constexpr std::size_t kOperatorRecord = 29;
constexpr std::size_t kDiscountRecord = 23;
constexpr std::size_t kPaymentRecord = 47;
constexpr std::size_t kAccountRecord = 33;
constexpr std::size_t kPromotionRecord = 46;

char Order(const RowContext&) { return 'N'; } // the records of this table are big-endian


// Copies the packed record over bytes that are already there and does not lengthen the row, so the
// caller must create the row with room for the whole record behind at.
template <class Values>
void PutRecord(SystemRow& row, std::size_t at, const reclayout::Layout& layout, const Values& values,
               const RowContext& context)
{
  const std::vector<BYTE> bytes = reclayout::PackRecord(layout, values, context.rowGeneration, Order(context));
  std::copy(bytes.begin(), bytes.end(), row.data.begin() + static_cast<std::ptrdiff_t>(at));
}


// Only the first text has a row, under index 0; further entries are not written. An empty list
// gives no row, while a first text that is empty still gives one.
void WriteFirstText(const std::vector<std::string>& texts, WORD tableId, SystemRows& rows)
{
  if (!texts.empty())
    rows.push_back(TextRow(tableId, kCvn11, 0, texts.front()));
}

bool ReadFirstText(std::vector<std::string>& texts, const BYTE* row, std::size_t length)
{
  if (length < R + 1)
    return false;
  // The text goes to entry 0 whatever index byte the row holds.
  InsertAt(texts, 0, TextAt(row, length, R + 1));
  return true;
}

// Skipping an empty text does not renumber the others: "A", "", "C" give rows 0 and 2, so "C"
// comes back at 2. The cast to BYTE relies on ByteNumberable to keep the count within what one
// byte can number.
void WriteIndexedTexts(const std::vector<std::string>& texts, WORD tableId, bool skipEmpty,
                       const RowContext& context, SystemRows& rows, const char* what)
{
  const std::size_t n = ByteNumberable(context, texts.size(), what);
  for (std::size_t i = 0; i < n; ++i)
    if (!skipEmpty || !texts[i].empty())
      rows.push_back(TextRow(tableId, kCvn11, static_cast<BYTE>(i), texts[i]));
}

bool ReadIndexedText(std::vector<std::string>& texts, const BYTE* row, std::size_t length)
{
  if (length < R + 1)
    return false;
  InsertAt(texts, row[R], TextAt(row, length, R + 1));
  return true;
}

} // namespace

// Gives the list that WriteIndexedTexts followed by ReadIndexedText would give, without building
// rows. It must keep the same count and the same skipping as the writer, and cut each text at its
// first NUL as a row's text ends there. A change to either of those functions has to be made here
// too.
void StepIndexedTexts(const std::vector<std::string>& texts, bool skipEmpty, const RowContext& written,
                      std::vector<std::string>& to)
{
  const std::size_t n = ByteNumberable(written, texts.size(), "");
  for (std::size_t i = 0; i < n; ++i)
    if (!skipEmpty || !texts[i].empty())
      InsertAt(to, i, std::string(texts[i].c_str()));
}

namespace {


// Decides whether the promotion at 0 gets a row. It counts as empty only with no name, a zero flag
// and zeros in all its values.
bool PromotionHoldsSomething(const PROMO_BATCH& promotion)
{
  if (promotion.name[0] != '\0' || promotion.flag != 0)
    return true;
  return std::any_of(std::begin(promotion.values), std::end(promotion.values), [](WORD v) { return v != 0; });
}

} // namespace

std::span<const BYTE> SalesSecurityDefaults(int)
{
  // The generation passed in makes no difference: every caller gets the same 26 bytes.
  return std::span<const BYTE>(kSalesSecureDefault.data(), kSalesDefaultsOfP4000);
}

std::span<const LONG> DecimalFactors()
{
  return kDecimalFactors;
}

std::span<const DWORD> IndexToStateTable()
{
  return kIndexToState;
}

// ---- System parameters (86) -------------------------------------------------------------

void WriteSystemParametersRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  const SYSTEM_SETTINGS& s = data.settings;
  // The fields in row order are account entry at 21, set-up at 22 to 24, its 16-bit value at 25
  // and 26, two more set-up bytes at 27 and 28, totals configuration at 29 to 32, and parameters
  // at 34 to 37. Nothing is stored at 33, 38 or 39. The copies run over whole arrays, so a longer
  // array would overwrite its neighbour.
  SystemRow row = NewRow(86, kCvn4000, 40);
  row.data[R] = s.accountEntry;
  std::copy(std::begin(s.carcassSetup), std::end(s.carcassSetup), row.data.begin() + 22);
  PutBig16(row.data, 25, s.carcassSetupValue);
  row.data[27] = s.carcassSetupMore[0];
  row.data[28] = s.carcassSetupMore[1];
  std::copy(std::begin(s.totalsReportConfig), std::end(s.totalsReportConfig), row.data.begin() + 29);
  std::copy(std::begin(s.systemParameters), std::end(s.systemParameters), row.data.begin() + 34);
  rows.push_back(std::move(row));
}

bool ReadSystemParametersRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  // The written row is 40 bytes, but the last byte read is 37, so 38 are enough.
  if (length < 38)
    return false;
  SYSTEM_SETTINGS& s = data.settings;
  s.accountEntry = row[R];
  std::copy(row + 22, row + 25, std::begin(s.carcassSetup));
  s.carcassSetupValue = GetBig16(row + 25);
  s.carcassSetupMore[0] = row[27];
  s.carcassSetupMore[1] = row[28];
  std::copy(row + 29, row + 33, std::begin(s.totalsReportConfig));
  std::copy(row + 34, row + 38, std::begin(s.systemParameters));
  return true;
}

// ---- Texts (1, 2, 3, 6, 39, 45, 61, 70) -----------------------------------------------------

void WriteSignOnRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  WriteFirstText(data.signOnTexts, 1, rows);
}
bool ReadSignOnRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadFirstText(data.signOnTexts, row, length);
}
void WriteSignOffRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  WriteFirstText(data.signOffTexts, 2, rows);
}
bool ReadSignOffRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadFirstText(data.signOffTexts, row, length);
}
void WriteStoreNameRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  WriteFirstText(data.storeNameTexts, 3, rows);
}
bool ReadStoreNameRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadFirstText(data.storeNameTexts, row, length);
}

void WriteSalesMessagesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Empty messages are skipped, so empty ones at the end of the list leave no trace in the rows.
  WriteIndexedTexts(data.salesMessages, 6, true, context, rows, kSalesMessagesName);
}
bool ReadSalesMessagesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadIndexedText(data.salesMessages, row, length);
}
void WriteDepartmentNamesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Empty names are written as well. A list of "A" and "" gives two rows, and the second keeps its
  // place; group names are handled the same way.
  WriteIndexedTexts(data.departmentNames, 39, false, context, rows, kDepartmentNamesName);
}
bool ReadDepartmentNamesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadIndexedText(data.departmentNames, row, length);
}
void WriteGroupNamesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  WriteIndexedTexts(data.groupNames, 70, false, context, rows, kGroupNamesName);
}
bool ReadGroupNamesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadIndexedText(data.groupNames, row, length);
}
void WriteScrollMessagesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  WriteIndexedTexts(data.scrollMessages, 45, true, context, rows, kScrollMessagesName);
}
bool ReadScrollMessagesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadIndexedText(data.scrollMessages, row, length);
}

void WriteTrainingTextRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  if (data.operatorTrainingText.empty())
    return;
  // This text has no index byte: it starts at 21, where the other texts start at 22.
  SystemRow row = NewRow(61, kCvn11, R);
  AppendText(row.data, data.operatorTrainingText);
  rows.push_back(std::move(row));
}
bool ReadTrainingTextRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (length < R)
    return false;
  data.operatorTrainingText = TextAt(row, length, R);
  return true;
}

// ---- Add label (4) -------------------------------------------------------------------------

void WriteAddLabelRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (data.addLabels.empty())
    return;
  // One row for the first label alone: 21 header bytes, one byte in front of the record and its
  // 211 bytes, 233 in all.
  SystemRow row = NewRow(4, kCvn4000, R + 1 + kAddLabelRecord);
  PutRecord(row, R + 1, AddLabelLayout(), data.addLabels.front(), context);
  rows.push_back(std::move(row));
}
bool ReadAddLabelRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  ADD_LABEL label{};
  // The record is unpacked into a local first, so a refused row leaves the list alone. The other
  // readers of layout records here work the same way.
  if (!TakeRecord(row, length, R + 1, kAddLabelRecord, AddLabelLayout(), label, context, Order(context)))
    return false;
  InsertAt(data.addLabels, 0, label);
  return true;
}

// ---- Barcode formats (7) -----------------------------------------------------------------------

void WriteBarcodeFormatsRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  // Four fixed bytes (number, sub-table, type and second code) come before the format text, which
  // takes the rest of the row.
  const auto add = [&rows](BYTE number, BYTE subTable, const BARCODE_FORMAT& format) {
    SystemRow row = NewRow(7, kCvn4000, R + 4);
    row.data[R] = number;
    row.data[R + 1] = subTable;
    row.data[R + 2] = format.type;
    row.data[R + 3] = format.secondCode;
    AppendText(row.data, format.format);
    row.data.push_back(0);
    rows.push_back(std::move(row));
  };
  // Each special sub-table goes out when it holds an entry.
  for (BYTE subTable : {BYTE{1}, BYTE{2}})
    if (!data.barcodeFormats[subTable].empty())
      add(0, subTable, data.barcodeFormats[subTable].front());
  const std::vector<BARCODE_FORMAT>& labels = data.barcodeFormats[0];
  // Label formats are numbered from 1, since the special sub-tables use number 0: entry 0 goes out
  // as 1 and entry 254 as 255, the last number a byte can hold.
  for (std::size_t i = 0; i < labels.size() && i + 1 < kByteIndexes; ++i)
    add(static_cast<BYTE>(i + 1), 0, labels[i]);
}

bool ReadBarcodeFormatsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (length < R + 4)
    return false;
  const BYTE number = row[R];
  const BYTE subTable = row[R + 1];
  BARCODE_FORMAT format{};
  format.type = row[R + 2];
  format.secondCode = row[R + 3];
  CopyText(format.format, TextAt(row, length, R + 4));
  // Has to come before the sub-table is used as an index, as there are only lists 0 to 2. The row
  // is noted and counted as read, so it does not fail the conversion.
  if (subTable > 2) {
    Note(context, "A barcode-format row of sub-table " + std::to_string(subTable) + " has no table and was left out.");
    return true;
  }
  // A special sub-table's format goes to entry 0 whatever number the row gives.
  if (subTable != 0) {
    InsertAt(data.barcodeFormats[subTable], 0, format);
    return true;
  }
  // Labels start at 1. Without this check number - 1u would wrap round to the largest unsigned
  // value and be used as an index.
  if (number == 0)
    return true;
  InsertAt(data.barcodeFormats[0], number - 1u, format);
  // Reading a label format also saves it to the registry, under the header type of the running
  // action. For actions 3, 4, 5 and 8 this stops at number 10: with action 3, label 11 enters the
  // list but is not saved, while with action 1 it is saved as well.
  const int action = context.action;
  const bool hnOutput = action == 3 || action == 4 || action == 5 || action == 8;
  constexpr BYTE kLabelBarcodes = 10;
  if (!hnOutput || number <= kLabelBarcodes)
    SaveBarcodeFormatToRegistry(CFileConvert::GetOutHeaderType(action), format.format, number, format.type);
  return true;
}

// ---- Tax rates (20), stored tares (19) ---------------------------------------------------------

namespace {

// Every value gets a row, zeros included: four big-endian bytes at 21 and the index behind them at
// 25. Here the index follows the value, unlike the text rows.
template <class Value>
void WriteValueRows(const std::vector<Value>& values, WORD tableId, WORD cvn, const RowContext& context,
                    SystemRows& rows, const char* what)
{
  const std::size_t n = ByteNumberable(context, values.size(), what);
  for (std::size_t i = 0; i < n; ++i) {
    SystemRow row = NewRow(tableId, cvn, R + 5);
    // The cast keeps the bits of a signed value: a tare of -5 is stored as FFFFFFFB, and the
    // reader's cast back to LONG gives -5 again.
    PutBig32(row.data, R, static_cast<DWORD>(values[i]));
    row.data[R + 4] = static_cast<BYTE>(i);
    rows.push_back(std::move(row));
  }
}

template <class Value>
bool ReadValueRow(std::vector<Value>& values, const BYTE* row, std::size_t length)
{
  if (length < R + 5)
    return false;
  InsertAt(values, row[R + 4], static_cast<Value>(GetBig32(row + R)));
  return true;
}

} // namespace

void WriteTaxRatesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  WriteValueRows(data.taxRates, 20, kCvn11, context, rows, "tax rates");
}
bool ReadTaxRatesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadValueRow(data.taxRates, row, length);
}
void WriteStoredTaresRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  WriteValueRows(data.storedTares, 19, kCvn11, context, rows, "stored tares");
}
bool ReadStoredTaresRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  return ReadValueRow(data.storedTares, row, length);
}

// ---- Currency rate (15) ----------------------------------------------------------------------------

void WriteCurrencyRateRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  if (data.euroData.empty())
    return;
  // Only the first entry is stored.
  const EURO_DATA& euro = data.euroData.front();
  SystemRow row = NewRow(15, kCvn11, 28);
  PutBig32(row.data, 22, static_cast<DWORD>(euro.valueA));
  // Stores the power of ten, so a factor of 100 becomes 2 and is read back as 100. A factor that
  // is not in the table goes out as 0 and comes back as 1.
  const auto found = std::find(kDecimalFactors.begin(), kDecimalFactors.end(), euro.valueB);
  row.data[26] = found == kDecimalFactors.end() ? 0 : static_cast<BYTE>(found - kDecimalFactors.begin());
  row.data[27] = euro.flag;
  rows.push_back(std::move(row));
}
bool ReadCurrencyRateRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  // The power of ten is an index of the table: any other byte is damage.
  if (length < 28 || row[26] >= kDecimalFactors.size())
    return false;
  EURO_DATA euro{};
  euro.valueA = static_cast<LONG>(GetBig32(row + 22));
  euro.valueB = kDecimalFactors[row[26]];
  euro.flag = row[27];
  InsertAt(data.euroData, 0, euro);
  return true;
}

// ---- Assignments (40, 44) ----------------------------------------------------------------------------

namespace {

// The list is the row's whole content from 21 on, one byte an entry, so the row's length alone
// tells how many there are. An empty list gives no row.
void WriteAssignmentRow(const std::vector<BYTE>& list, WORD tableId, SystemRows& rows)
{
  if (list.empty())
    return;
  SystemRow row = NewRow(tableId, kCvn11, R);
  row.data.insert(row.data.end(), list.begin(), list.end());
  rows.push_back(std::move(row));
}

// The machine count of the limits, as many as the row holds, the rest 0.
bool ReadAssignmentRow(std::vector<BYTE>& list, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (length < R)
    return false;
  // Without limits in the context the list gets 33 entries.
  const std::size_t machines = context.limits != nullptr ? context.limits->maxAssignments : 33;
  list.assign(machines, 0);
  // With 33 machines, a row holding 10 entries fills 0 to 9 and leaves 10 to 32 at 0; entries of a
  // longer row beyond the machine count are ignored.
  for (std::size_t i = 0; i < machines && R + i < length; ++i)
    list[i] = row[R + i];
  return true;
}

} // namespace

void WriteDepartmentAssignmentsRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  WriteAssignmentRow(data.departmentAssignments, 40, rows);
}
bool ReadDepartmentAssignmentsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return ReadAssignmentRow(data.departmentAssignments, context, row, length);
}
void WriteScrollAssignmentsRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  WriteAssignmentRow(data.scrollAssignments, 44, rows);
}
bool ReadScrollAssignmentsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return ReadAssignmentRow(data.scrollAssignments, context, row, length);
}

// ---- Operators (60), discounts (62) --------------------------------------------------------------------

void WriteOperatorsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::size_t n = ByteNumberable(context, data.operators.size(), "operators");
  // Operators are written without a test for empty ones, so every position up to the count has its
  // row.
  for (std::size_t i = 0; i < n; ++i) {
    SystemRow row = NewRow(60, kCvn11, R + 1 + kOperatorRecord);
    row.data[R] = static_cast<BYTE>(i);
    PutRecord(row, R + 1, OperatorLayout(), data.operators[i], context);
    rows.push_back(std::move(row));
  }
}
bool ReadOperatorsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Both the record to be filled and the filler passed to InsertAt start from DefaultOperator
  // instead of zeros.
  OPERATOR_DETAILS op = DefaultOperator();
  if (!TakeRecord(row, length, R + 1, kOperatorRecord, OperatorLayout(), op, context, Order(context)))
    return false;
  InsertAt(data.operators, row[R], op, DefaultOperator());
  return true;
}

void WriteDiscountsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::size_t n = ByteNumberable(context, data.discounts.size(), "discounts");
  for (std::size_t i = 0; i < n; ++i) {
    // The row is 45 bytes: 21 of header, the index and a record of 23.
    SystemRow row = NewRow(62, kCvn11, R + 1 + kDiscountRecord);
    row.data[R] = static_cast<BYTE>(i);
    PutRecord(row, R + 1, DiscountLayout(), data.discounts[i], context);
    rows.push_back(std::move(row));
  }
}
bool ReadDiscountsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  DISCOUNT_TABLE discount{};
  if (!TakeRecord(row, length, R + 1, kDiscountRecord, DiscountLayout(), discount, context, Order(context)))
    return false;
  InsertAt(data.discounts, row[R], discount);
  return true;
}

// ---- Security levels (64, 96) ------------------------------------------------------------------------------

void WriteSalesSecurityRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (data.salesSecurityLevels.empty())
    return;
  const std::span<const BYTE> defaults = SalesSecurityDefaults(context.dataGeneration);
  // One less than the 26 defaults, as entry 0 has no level: the row carries 25 levels in bytes 22
  // to 46.
  const std::size_t levels = defaults.size() - 1;
  // Functions the list does not reach take their defaults (on a copy).
  std::vector<BYTE> sales = data.salesSecurityLevels;
  // Level k of the list belongs to default k + 1. A list of 20 levels is filled up from defaults
  // 21 to 25, which are 0, 1, 0, 1 and 1.
  for (std::size_t k = sales.size(); k < levels; ++k)
    sales.push_back(defaults[k + 1]);
  SystemRow row = NewRow(64, kCvn4000, R + 1 + levels);
  // Copies exactly 25 levels. The loop before it has made the list at least that long, and levels
  // beyond the 25th are not written.
  std::copy(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(levels), row.data.begin() + R + 1);
  rows.push_back(std::move(row));
}
bool ReadSalesSecurityRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Takes the count from the same table as the writer, so that both agree on the row's length.
  const std::size_t levels = SalesSecurityDefaults(context.dataGeneration).size() - 1;
  if (length < R + 1 + levels)
    return false;
  data.salesSecurityLevels.assign(row + R + 1, row + R + 1 + levels);
  return true;
}

void WriteManagerSecurityRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<BYTE>& levels = data.managerSecurityLevels;
  // Unlike the sales levels, this row is made even for an empty list; it then holds nothing but
  // the fixed 1 at state 2700.
  SystemRow row = NewRow(96, kManagerCvn, kManagerRowLength);
  // Starts at state 1, so a level at position 0 of the list is not written.
  for (std::size_t state = 1; state < levels.size() && state < kManagerRowStates; ++state)
    row.data[R + state] = levels[state];
  if (levels.size() > kManagerRowStates)
    Note(context, std::to_string(levels.size() - kManagerRowStates) +
                    " manager security levels beyond state 2827 were left out.");
  // The scale keeps this function's level at another state.
  row.data[R + kMovedTo] = row.data[R + kMovedFrom];
  // The level of state 1854 has just been copied over whatever 1900 held. Clearing 1854 has to
  // come after that copy, or the level would be lost.
  row.data[R + kMovedFrom] = 0;
  // Set last, so it overrides any level the list gives for state 2700. The reader cuts its list at
  // 2631 and never brings this value back.
  row.data[R + kAlwaysOne] = 1;
  rows.push_back(std::move(row));
}
bool ReadManagerSecurityRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // The length must be the full 2849 bytes, although fewer states are kept.
  if (length < kManagerRowLength)
    return false;
  std::vector<BYTE> levels(row + R, row + R + kManagerRowStates);
  // Undoes the writer's move: the level stored at 1900 returns to 1854, and 1900 becomes 0. A
  // level the list once had at 1900 itself does not come back.
  levels[kMovedFrom] = levels[kMovedTo];
  levels[kMovedTo] = 0;
  levels.resize(kManagerStatesRead);
  data.managerSecurityLevels = std::move(levels);
  // The row's generation is kept beside the levels, and both are set only once the row has been
  // accepted.
  data.managerLevelsGeneration = context.rowGeneration;
  return true;
}

// ---- Payment keys (72) ----------------------------------------------------------------------------------

void WritePaymentKeysRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // The row carries the key's own number and not its position in the list. Behind the number at 21
  // come the 47-byte record at 22 and the flag at 69.
  for (const PAYMENT_KEY& key : data.numberedPaymentKeys) {
    SystemRow row = NewRow(72, kCvn11, R + 2 + kPaymentRecord);
    row.data[R] = key.keyNumber;
    PutRecord(row, R + 1, PaymentKeyLayout(), key.key, context);
    row.data[R + 1 + kPaymentRecord] = key.flag;
    rows.push_back(std::move(row));
  }
}
bool ReadPaymentKeysRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  PAYMENT_KEY key{};
  // The extra length check is for the flag: the record ends at 68, so a row that only just holds
  // the record would lack byte 69.
  if (length < R + 2 + kPaymentRecord ||
      !TakeRecord(row, length, R + 1, kPaymentRecord, PaymentKeyLayout(), key.key, context, Order(context)))
    return false;
  // A key of type 0 is no key.
  if (key.key.type == 0)
    return true;
  key.keyNumber = row[R];
  key.flag = row[R + 1 + kPaymentRecord];
  // Keys are appended in the order of their rows, and two rows with the same key number give two
  // entries.
  data.numberedPaymentKeys.push_back(key);
  return true;
}

// ---- Promotion batches (82) -------------------------------------------------------------------------------

void WritePromotionBatchesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::size_t n = ByteNumberable(context, data.batchPromotions.size(), "batch promotions");
  for (std::size_t i = 0; i < n; ++i) {
    const PROMO_BATCH& promotion = data.batchPromotions[i];
    // Numbers run from 1; a promotion at 0 goes out under 0 when it holds anything.
    if (i == 0 && !PromotionHoldsSomething(promotion))
      continue;
    // The row is 68 bytes, and its last byte, at 67, is the flag.
    SystemRow row = NewRow(82, kCvn11, R + 1 + kPromotionRecord);
    row.data[R] = static_cast<BYTE>(i);
    std::memcpy(row.data.data() + R + 1, promotion.name, sizeof promotion.name);
    // Start date and time, then end date and time, seconds 0.
    const std::size_t at = R + 1 + sizeof promotion.name;
    for (int group = 0; group < 2; ++group) {
      // A group takes 12 bytes: five 16-bit numbers and two bytes for the seconds. The second
      // group therefore starts 12 bytes after the first and holds values 5 to 9.
      const std::size_t base = at + static_cast<std::size_t>(group) * 12;
      for (int k = 0; k < 5; ++k)
        PutBig16(row.data, base + static_cast<std::size_t>(k) * 2, promotion.values[group * 5 + k]);
    }
    // Reader and writer both reverse the bits, and as reversing twice gives the byte back, the
    // flag survives the round trip.
    row.data[R + kPromotionRecord] = ReversedBits(promotion.flag);
    rows.push_back(std::move(row));
  }
}
bool ReadPromotionBatchesRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (length < R + 1 + kPromotionRecord)
    return false;
  PROMO_BATCH promotion{};
  // Copies one byte less than the field holds, so the zeroed last byte still ends a name that
  // fills the row's field.
  std::memcpy(promotion.name, row + R + 1, sizeof promotion.name - 1);
  const std::size_t at = R + 1 + sizeof promotion.name;
  for (int group = 0; group < 2; ++group) {
    const std::size_t base = at + static_cast<std::size_t>(group) * 12;
    for (int k = 0; k < 5; ++k)
      promotion.values[group * 5 + k] = GetBig16(row + base + static_cast<std::size_t>(k) * 2);
  }
  promotion.flag = ReversedBits(row[R + kPromotionRecord]);
  InsertAt(data.batchPromotions, row[R], promotion);
  return true;
}

// ---- Account records (79) -----------------------------------------------------------------------------------

namespace {

// The row of account record i, as the writer makes it and a step packs it.
SystemRow AccountRecordRow(std::size_t i, const ACCOUNT_RECORD& record, const RowContext& context)
{
  // The record number is 16 bits wide at 39, and the 33-byte record follows at 41, which makes 74
  // bytes. Bytes 21 to 38 are not filled here.
  SystemRow row = NewRow(79, kCvn4000, 41 + kAccountRecord);
  PutBig16(row.data, 39, static_cast<WORD>(i));
  PutRecord(row, 41, AccountRecordLayout(), record, context);
  return row;
}

} // namespace

void WriteAccountRecordsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Two bytes can number records 0 to 65535; those beyond are not written. StepAccountRecordsRows
  // uses the same limit, so both ways carry the same records.
  const std::size_t n = std::min<std::size_t>(data.accountRecords.size(), 65536);
  for (std::size_t i = 0; i < n; ++i)
    rows.push_back(AccountRecordRow(i, data.accountRecords[i], context));
}
bool ReadAccountRecordsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  ACCOUNT_RECORD record{};
  // The record lies behind the number, so a row long enough for it also holds bytes 39 and 40,
  // which are read afterwards.
  if (!TakeRecord(row, length, 41, kAccountRecord, AccountRecordLayout(), record, context, Order(context)))
    return false;
  InsertAt(data.accountRecords, GetBig16(row + 39), record);
  return true;
}
bool StepAccountRecordsRows(SYSTEM_DATA& from, const RowContext& written, SYSTEM_DATA& to, const RowContext& context)
{
  // One row a record, thousands of them: a record whose members its row
  // holds as they are reads back as them; any other goes through its row.
  const reclayout::Layout& layout = AccountRecordLayout();
  // Copying members directly makes sense only when the layout has the same form in the written
  // generation and in the one that reads; otherwise every record goes through a row.
  const bool sameForm =
    reclayout::LayoutFormOf(layout, written.rowGeneration) == reclayout::LayoutFormOf(layout, context.rowGeneration);
  // Set up once before the loop, as it depends on the layout and the generation and not on a
  // single record.
  const reclayout::RecordComeBack back(layout, written.rowGeneration);
  const std::size_t n = std::min<std::size_t>(from.accountRecords.size(), 65536);
  // Room is reserved once for the whole list, so that thousands of insertions do not keep
  // reallocating it. A list that already holds records is left to grow by itself.
  if (to.accountRecords.empty())
    to.accountRecords.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ACCOUNT_RECORD& record = from.accountRecords[i];
    ACCOUNT_RECORD read{};
    // If the forms differ, or the record does not pass Holds or CopyMembers, the record is packed
    // in the written context and unpacked in the reading one, just as the writer and the reader
    // would do it.
    if (!(sameForm && back.Holds(&record, sizeof record) && back.CopyMembers(&record, &read, sizeof read))) {
      const SystemRow row = AccountRecordRow(i, record, written);
      // A failure here stops the step, but the records inserted before it stay in the target list.
      if (!TakeRecord(row.data.data(), row.data.size(), 41, kAccountRecord, layout, read, context, Order(context)))
        return false;
    }
    InsertAt(to.accountRecords, i, read);
  }
  return true;
}

} // namespace sysdata
