// Carcass, AI and nutrient records as rows (SystemCarcassRows.h).
#include "convert/system/SystemCarcassRows.h"
#include "convert/system/FixedFields.h"
#include "convert/system/SystemNutrientRows.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sysdata {

namespace {

// Record offsets in "Data".
constexpr std::size_t kRecord = kRowHeaderSpace;

constexpr std::size_t kCarcassListTypeAt = kRecord;       // 21
constexpr std::size_t kCarcassNumberAt = kRecord + 8;     // 29
constexpr std::size_t kCarcassNameAt = kRecord + 10;      // 31

constexpr std::size_t kBarcodeIndexAt = kRecord;          // 21
constexpr std::size_t kBarcodeTextAt = kRecord + 1;       // 22

constexpr std::size_t kCodeAt = kRecord;                  // 21
constexpr std::size_t kCodeNameAt = kRecord + 1;          // 22
constexpr std::size_t kCodeNameField = 17;
constexpr std::size_t kCodeFlagAt = kCodeNameAt + kCodeNameField; // 39

constexpr std::size_t kSetupBytesAt = kRecord;            // 21
constexpr std::size_t kSetupValueAt = kRecord + 3;        // 24
constexpr std::size_t kSetupMoreAt = kRecord + 5;         // 26

// The record panel: an index byte, then the carcass record.
constexpr std::size_t kPanelIndexAt = kRecord;            // 21
constexpr std::size_t kPanelRecordAt = kRecord + 1;       // 22
constexpr std::size_t kLotAt = kPanelRecordAt;
constexpr std::size_t kLotField = kRecordLotChars + 1;    // 39
constexpr std::size_t kLimitValueAt = kLotAt + kLotField; // 61
constexpr std::size_t kLimitValuesAt = kLimitValueAt + 4; // 65
constexpr std::size_t kDescriptionAt = kLimitValuesAt + 6; // 71
constexpr std::size_t kPanelRows = 256;                   // the index is a byte

constexpr std::size_t kAITextAt = kRecord;                // 21
constexpr std::size_t kAITextField = kAITextChars + 1;    // 31
constexpr std::size_t kAINumberAt = kAITextAt + kAITextField; // 52

void NoteCut(const RowContext& context, const char* what, const std::string& text, std::size_t kept)
{
  Note(context, std::string(what) + " \"" + text.substr(0, kept) + "\" was cut to " + std::to_string(kept) +
                    " characters.");
}

// Copies into a fixed field and notes what did not fit.
template <std::size_t N>
void CopyNoted(char (&field)[N], const std::string& text, const RowContext& context, const char* what)
{
  CopyText(field, text);
  if (text.size() > N - 1)
    NoteCut(context, what, text, N - 1);
}

// A text at the end of the row: the row is as long as it needs.
SystemRow TextRowAt(WORD tableId, WORD cvn, std::size_t at, std::string_view text)
{
  SystemRow row = NewRow(tableId, cvn, at);
  AppendText(row.data, text);
  return row;
}

// A text into a zero-filled field of field bytes, at most field - 1 of them text.
void PutField(std::vector<BYTE>& data, std::size_t at, std::size_t field, const std::string& text)
{
  const std::size_t n = text.size() < field ? text.size() : field - 1;
  std::memcpy(data.data() + at, text.data(), n);
}

using CarcassList = std::vector<CARCASS_REF> SYSTEM_DATA::*;

// The list a list type names, null for none.
CarcassList ListOfType(BYTE type)
{
  switch (static_cast<CarcassListType>(type)) {
  case CarcassListType::Origins:
    return &SYSTEM_DATA::carcassOrigins;
  case CarcassListType::SlaughterReferences:
    return &SYSTEM_DATA::slaughterReferences;
  case CarcassListType::CuttingReferences:
    return &SYSTEM_DATA::cuttingReferences;
  case CarcassListType::Categories:
    return &SYSTEM_DATA::carcassCategories;
  case CarcassListType::Breeds:
    return &SYSTEM_DATA::carcassBreeds;
  case CarcassListType::Types:
    return &SYSTEM_DATA::carcassTypes;
  case CarcassListType::Species:
    return &SYSTEM_DATA::carcassSpecies;
  }
  return nullptr;
}

// One carcass record of the record panel while it is assembled: an online
// record, its limit, or both.
struct PanelRecord {
  std::string lot;
  std::string description;
  LONG value = 0;
  std::array<WORD, 3> values{};
};

// The index of the first record of the lot (case-sensitive), or -1.
std::ptrdiff_t FindLotNumber(const std::string& lot, const std::vector<PanelRecord>& records)
{
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].lot == lot)
      return static_cast<std::ptrdiff_t>(i);
  return -1;
}

bool ActionLeavesOutSecondAI(int action)
{
  return action == 3 || action == 4 || action == 5 || action == 8;
}

// An AI number text as the record's number: its leading digits; false when the
// text is not a plain number the record can hold.
bool AINumber(const std::string& text, WORD& number)
{
  DWORD value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<DWORD>(text[digits] - '0');
    if (value > 0xFFFF)
      break;
    ++digits;
  }
  const bool plain = digits > 0 && digits == text.size() && value <= 0xFFFF;
  number = value <= 0xFFFF ? static_cast<WORD>(value) : WORD{0xFFFF};
  return plain;
}

void AddAIRows(const std::vector<CARC_AI>& list, const char* prefix, const char* table, const RowContext& context,
               SystemRows& rows)
{
  for (const CARC_AI& entry : list) {
    const std::string numberText = FieldText(entry.ai);
    if (numberText.empty())
      continue;
    const std::string aiText = FieldText(entry.text);
    std::string text = prefix + aiText;
    if (text.size() > kAITextChars) {
      text.resize(kAITextChars);
      Note(context, std::string("The text of AI ") + numberText + " \"" + aiText + "\" of the " + table +
                        " was cut to " + std::to_string(kAITextChars - std::strlen(prefix)) + " characters.");
    }
    WORD number = 0;
    if (!AINumber(numberText, number))
      Note(context, std::string("The AI number \"") + numberText + "\" of \"" + aiText + "\" of the " + table +
                        " is not a number up to 65535; it was written as " + std::to_string(number) + ".");
    SystemRow row = NewRow(kAITable, kAICvn, kAIRowLength);
    PutField(row.data, kAITextAt, kAITextField, text);
    PutBig16(row.data, kAINumberAt, number);
    rows.push_back(std::move(row));
  }
}

} // namespace

// ---- carcass table entries (109)

void WriteCarcassTableRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  for (BYTE type = 0; type < kCarcassListTypes; ++type) {
    for (const CARCASS_REF& ref : data.*ListOfType(type)) {
      if (ref.name.empty())
        continue;
      SystemRow row = TextRowAt(kCarcassTableTable, kCarcassTableCvn, kCarcassNameAt, ref.name);
      row.data[kCarcassListTypeAt] = type;
      PutBig16(row.data, kCarcassNumberAt, ref.number);
      rows.push_back(std::move(row));
    }
  }
}

namespace {

// One entry of a row into its list; name is the row's text up to its NUL,
// held as it is where a field keeps it whole.
void TakeCarcassEntry(std::vector<CARCASS_REF>& list, const RowContext& context, WORD number, const SharedText& name)
{
  // The number is the entry's place in its list: a number past the link's
  // keys would only grow the list.
  if (number > kMaxCarcassEntryNumber) {
    Note(context, "The carcass entry \"" + name.str() + "\" numbered " + std::to_string(number) +
                    " is beyond number " + std::to_string(kMaxCarcassEntryNumber) + " and was left out.");
    return;
  }
  CARCASS_REF ref{};
  ref.number = number;
  ref.name = SharedRefName(name);
  if (name.size() > kTextRoom - 1)
    NoteCut(context, "The carcass entry name", name.str(), kTextRoom - 1);
  InsertAt(list, number, std::move(ref));
}

} // namespace

bool ReadCarcassTableRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kCarcassTableFixedLength)
    return false;
  const CarcassList list = ListOfType(row[kCarcassListTypeAt]);
  if (list == nullptr)
    return true;
  TakeCarcassEntry(data.*list, context, GetBig16(row + kCarcassNumberAt),
                   SharedText(TextAt(row, length, kCarcassNameAt)));
  return true;
}

namespace {

// Into an empty list: where every named entry sits at its number and its row
// reads it back as it is, the rows' inserts give the list itself, each place
// without a name an empty entry; to takes it from from. False, both
// unchanged, otherwise.
bool StepListAsItStands(std::vector<CARCASS_REF>& from, std::vector<CARCASS_REF>& to)
{
  std::size_t end = 0;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const CARCASS_REF& ref = from[i];
    if (ref.name.empty())
      continue;
    const std::string_view name(ref.name);
    if (ref.number != i || i > kMaxCarcassEntryNumber || name.size() > kTextRoom - 1 ||
        name.find('\0') != std::string_view::npos)
      return false;
    end = i + 1;
  }
  to = std::move(from);
  from.clear();
  to.resize(end);
  for (CARCASS_REF& ref : to)
    if (ref.name.empty())
      ref = CARCASS_REF{};
  return true;
}

} // namespace

bool StepCarcassTableRows(SYSTEM_DATA& from, const RowContext&, SYSTEM_DATA& to, const RowContext& context)
{
  // The rows WriteCarcassTableRows makes, in its order, each read as
  // ReadCarcassTableRow reads it: the name up to its first NUL. A name
  // without one goes to the next generation as it is, shared.
  for (BYTE type = 0; type < kCarcassListTypes; ++type) {
    const CarcassList list = ListOfType(type);
    if ((to.*list).empty() && StepListAsItStands(from.*list, to.*list))
      continue;
    // Room for them at once: the list would otherwise be moved as it grows.
    if ((to.*list).empty())
      (to.*list).reserve((from.*list).size());
    for (const CARCASS_REF& ref : from.*list) {
      if (ref.name.empty())
        continue;
      const std::string_view name(ref.name);
      const std::size_t end = name.find('\0');
      TakeCarcassEntry(to.*list, context, ref.number,
                       end == std::string_view::npos ? ref.name : SharedText(name.substr(0, end)));
    }
  }
  return true;
}

// ---- carcass format (49)

void WriteCarcassFormatRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  rows.push_back(TextRowAt(kCarcassFormatTable, kCarcassFormatCvn, kRecord, data.carcassFormat));
}

bool ReadCarcassFormatRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  // A row without even the text's first byte holds no record.
  if (row == nullptr || length <= kRecord)
    return false;
  data.carcassFormat = TextAt(row, length, kRecord);
  return true;
}

// ---- carcass barcodes (50)

void WriteCarcassBarcodeRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  const std::string texts[2] = {data.carcassBarcode, FieldText(data.settings.carcassSetupText)};
  for (BYTE index = 0; index < 2; ++index) {
    SystemRow row = TextRowAt(kCarcassBarcodeTable, kCarcassBarcodeCvn, kBarcodeTextAt, texts[index]);
    row.data[kBarcodeIndexAt] = index;
    rows.push_back(std::move(row));
  }
}

bool ReadCarcassBarcodeRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length <= kBarcodeTextAt)
    return false;
  const std::string text = TextAt(row, length, kBarcodeTextAt);
  switch (row[kBarcodeIndexAt]) {
  case 0:
    data.carcassBarcode = text;
    break;
  case 1:
    CopyNoted(data.settings.carcassSetupText, text, context, "The carcass set-up text");
    break;
  default:
    break;
  }
  return true;
}

// ---- carcass code data (83)

void WriteCarcassCodeDataRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  for (const CARC_DATANAMES& entry : data.carcassDataNames) {
    const std::string code = FieldText(entry.code);
    const std::string name = FieldText(entry.name);
    if (code.size() > 1)
      Note(context, "The carcass data code \"" + code + "\" of \"" + name + "\" keeps its first character only.");
    if (name.size() > kCodeDataNameChars)
      Note(context, "The carcass data name \"" + name + "\" was cut to " + std::to_string(kCodeDataNameChars) +
                        " characters.");
    SystemRow row = NewRow(kCarcassCodeDataTable, kCarcassCodeDataCvn, kCarcassCodeDataLength);
    row.data[kCodeAt] = static_cast<BYTE>(entry.code[0]);
    PutField(row.data, kCodeNameAt, kCodeNameField, name);
    row.data[kCodeFlagAt] = entry.flag;
    rows.push_back(std::move(row));
  }
}

bool ReadCarcassCodeDataRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kCarcassCodeDataLength)
    return false;
  CARC_DATANAMES entry{};
  entry.code[0] = static_cast<char>(row[kCodeAt]);
  CopyText(entry.name, TextAt(row, kCodeFlagAt, kCodeNameAt));
  entry.flag = row[kCodeFlagAt];
  data.carcassDataNames.push_back(entry);
  return true;
}

// ---- carcass set-up (84)

void WriteCarcassSetupRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  const SYSTEM_SETTINGS& settings = data.settings;
  SystemRow row = NewRow(kCarcassSetupTable, kCarcassSetupCvn, kCarcassSetupLength);
  for (std::size_t i = 0; i < 3; ++i)
    row.data[kSetupBytesAt + i] = settings.carcassSetup[i];
  PutBig16(row.data, kSetupValueAt, settings.carcassSetupValue);
  row.data[kSetupMoreAt] = settings.carcassSetupMore[0];
  rows.push_back(std::move(row));
}

bool ReadCarcassSetupRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kCarcassSetupLength)
    return false;
  SYSTEM_SETTINGS& settings = data.settings;
  for (std::size_t i = 0; i < 3; ++i)
    settings.carcassSetup[i] = row[kSetupBytesAt + i];
  settings.carcassSetupValue = GetBig16(row + kSetupValueAt);
  // The second further byte travels with the system parameters.
  settings.carcassSetupMore[0] = row[kSetupMoreAt];
  return true;
}

// ---- record panel (85)

void WriteRecordPanelRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  std::vector<PanelRecord> records;
  for (const CARCASS_ONLINE_RECORD& online : data.onlineCarcassRecords) {
    if (online.state != kOnlineRecordUsed)
      continue;
    PanelRecord record;
    record.lot = FieldText(online.second);
    record.description = FieldText(online.third);
    records.push_back(std::move(record));
  }
  for (const CARCASS_LIMITS& limit : data.carcassLimits) {
    const std::string lot = FieldText(limit.name);
    std::ptrdiff_t found = FindLotNumber(lot, records);
    if (found < 0) {
      PanelRecord record;
      record.lot = lot;
      records.push_back(std::move(record));
      found = static_cast<std::ptrdiff_t>(records.size() - 1);
    }
    PanelRecord& record = records[static_cast<std::size_t>(found)];
    record.value = limit.value;
    for (std::size_t i = 0; i < 3; ++i)
      record.values[i] = limit.values[i];
  }

  if (records.size() > kPanelRows)
    Note(context, std::to_string(records.size() - kPanelRows) + " carcass records beyond the first " +
                      std::to_string(kPanelRows) + " were left out.");
  for (std::size_t i = 0; i < records.size() && i < kPanelRows; ++i) {
    const PanelRecord& record = records[i];
    if (record.lot.size() > kRecordLotChars)
      Note(context, "The lot \"" + record.lot + "\" of a carcass record was cut to " +
                        std::to_string(kRecordLotChars) + " characters.");
    if (record.description.size() > kRecordDescriptionChars)
      Note(context, "The description of the carcass record of lot \"" + record.lot + "\" was cut to " +
                        std::to_string(kRecordDescriptionChars) + " characters.");
    SystemRow row = NewRow(kRecordPanelTable, kRecordPanelCvn, kRecordPanelLength);
    row.data[kPanelIndexAt] = static_cast<BYTE>(i);
    PutField(row.data, kLotAt, kLotField, record.lot);
    PutBig32(row.data, kLimitValueAt, static_cast<DWORD>(record.value));
    for (std::size_t v = 0; v < 3; ++v)
      PutBig16(row.data, kLimitValuesAt + 2 * v, record.values[v]);
    PutField(row.data, kDescriptionAt, kRecordPanelLength - kDescriptionAt, record.description);
    rows.push_back(std::move(row));
  }
}

bool ReadRecordPanelRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kRecordPanelLength)
    return false;
  // Rows of the generation before hold no record panel for this one.
  if (context.rowGeneration != context.dataGeneration)
    return true;
  const std::size_t index = row[kPanelIndexAt];
  const std::string lot = TextAt(row, kLotAt + kLotField, kLotAt);
  const std::string description = TextAt(row, kRecordPanelLength, kDescriptionAt);

  CARCASS_ONLINE_RECORD online{};
  online.state = kOnlineRecordUsed;
  CopyText(online.first, lot);
  CopyText(online.second, lot);
  CopyText(online.third, description);
  online.number = static_cast<WORD>(description.size() + 1);

  CARCASS_LIMITS limit{};
  CopyText(limit.name, lot);
  limit.value = static_cast<LONG>(GetBig32(row + kLimitValueAt));
  for (std::size_t v = 0; v < 3; ++v)
    limit.values[v] = GetBig16(row + kLimitValuesAt + 2 * v);

  InsertAt(data.onlineCarcassRecords, index, online);
  InsertAt(data.carcassLimits, index, limit);
  return true;
}

// ---- AI tables (87)

void WriteAITableRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  AddAIRows(data.carcassAI, kFirstAIMarker, "first AI table", context, rows);
  if (!ActionLeavesOutSecondAI(context.action))
    AddAIRows(data.carcassSecondAI, "", "second AI table", context, rows);
}

bool ReadAITableRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kAIRowLength)
    return false;
  const std::string text = TextAt(row, kAINumberAt, kAITextAt);
  if (text.find(kIgnoredAIMarker) != std::string::npos)
    return true;
  char numberText[8];
  std::snprintf(numberText, sizeof numberText, "%02u", static_cast<unsigned>(GetBig16(row + kAINumberAt)));

  CARC_AI entry{};
  CopyText(entry.ai, numberText);
  const std::size_t marker = text.find(kFirstAIMarker);
  if (marker != std::string::npos) {
    CopyText(entry.text, text.substr(marker + std::strlen(kFirstAIMarker)));
    data.carcassAI.push_back(entry);
  } else {
    CopyText(entry.text, text);
    data.carcassSecondAI.push_back(entry);
  }
  return true;
}

// ---- nutrient definitions (98)

// The definitions of P4000 to P5300 are the editor's record without the
// fields P6000 added: one row form serves both.
void WriteNutrientDefinitionRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  std::vector<EDITOR_NUTRIENT> definitions(data.nutrients.size());
  for (std::size_t i = 0; i < data.nutrients.size(); ++i)
    definitions[i] = ToEditorNutrient(data.nutrients[i]);
  WriteNutrientMessageRows(definitions, context, rows);
}

bool ReadNutrientDefinitionRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  std::vector<EDITOR_NUTRIENT> definitions;
  if (!ReadNutrientMessageRow(definitions, context, row, length))
    return false;
  const std::size_t index = definitions.size() - 1;
  if (index >= data.nutrients.size())
    data.nutrients.resize(index + 1, NUTRIENT_STRUCT{});
  data.nutrients[index] = FromEditorNutrient(definitions[index]);
  return true;
}

// ---- default nutrient table

std::span<const NUTRIENT_DEFAULT> P4000DefaultNutrients()
{
  // P6000's table less the one definition it added at the end.
  return P6000DefaultNutrients().first(26);
}

} // namespace sysdata
