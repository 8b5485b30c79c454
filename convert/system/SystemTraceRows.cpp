// Traceability rows (SystemTraceRows.h).
#include "convert/system/SystemTraceRows.h"
#include "convert/system/FixedFields.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace sysdata {

namespace {

constexpr std::size_t R = kRowHeaderSpace;
constexpr WORD kRecordPanelTableId = 85;
constexpr WORD kCarcassFormatTableId = 49;
constexpr WORD kCarcassBarcodeTableId = 50;
constexpr WORD kCodeDataTableId = 83;
constexpr std::size_t kRecordPanelRowLength = 492;
constexpr std::size_t kRecordPanelRecord = 470;
constexpr std::size_t kSchemeAt = 23;     // after the scheme number, twice
constexpr std::size_t kTableNameAt = 22;
constexpr BYTE kHighestTableNameIndex = 255;

// In the system-parameter block (the P4100 row 86 from byte 21): the carcass settings.
constexpr std::size_t kPresetModeAt = 1;
constexpr std::size_t kReceiptAt = 2;
constexpr std::size_t kCounterAt = 3;
constexpr std::size_t kLifeAt = 4; // most-significant byte first
constexpr std::size_t kEmulationAt = 6;
constexpr std::size_t kRetainedLotAt = 7;



// The layout generation of a row: the generation whose record it holds.
int RecordForm(int rowGeneration)
{
  if (rowGeneration >= gen::kP6000)
    return gen::kP6000;
  return rowGeneration >= gen::kP5200 ? gen::kP5200 : gen::kP5000;
}

// Where a record's text starts in a table-118 row.
std::size_t TextAtInRow(int rowGeneration)
{
  return kTraceRecordAt + TraceRecordSize(rowGeneration) - (rowGeneration >= gen::kP6000 ? kTraceLongTextChars + 1
                                                                                        : kTraceTextChars + 1);
}

std::string FieldString(const char* field, std::size_t size)
{
  return std::string(field, strnlen(field, size));
}

// The record of a table-118 row, read from a zero-padded copy so that a row
// cut after its text (as they are stored) reads as a whole record. record
// is a new one, all zero; false leaves it half read.
bool TakeTraceRecord(const BYTE* row, std::size_t length, int form, char order, WORD& panel, TRACE_RECORD& record)
{
  const std::size_t size = TraceRecordSize(form);
  if (row == nullptr || length < TextAtInRow(form) + 1)
    return false;
  // On the stack, and zeroed only past the row: a table holds thousands of
  // rows of 2 kB.
  std::array<BYTE, kTraceRecordP6000Size> whole;
  const std::size_t taken = std::min(length, kTraceRecordAt + size) - kTraceRecordAt;
  std::copy(row + kTraceRecordAt, row + kTraceRecordAt + taken, whole.begin());
  std::fill(whole.begin() + static_cast<std::ptrdiff_t>(taken), whole.begin() + static_cast<std::ptrdiff_t>(size),
            BYTE{0});
  if (!reclayout::UnpackRecord(TraceRecordLayout(), std::span<const BYTE>(whole.data(), size), record, form, order))
    return false;
  record.text[TraceTextChars(form)] = '\0';
  record.lot[kTraceLotChars] = '\0';
  panel = GetOrdered16(row + kTracePanelAt, order);
  return true;
}

// The expiry date P5200 writes: the slaughter date plus the life of the
// record's scheme.
void SetExpiryDate(TRACE_RECORD& record, const TRACEABILITY_DATA& data)
{
  if (record.slaughter.day < 1 || record.slaughter.day > 31 || record.scheme > data.schemes.size())
    return;
  record.expiry = record.slaughter;
  const auto scheme = std::find_if(data.schemes.begin(), data.schemes.end(),
                                   [&](const TRACE_SCHEME_WITH_REF& s) { return s.number == record.scheme; });
  if (scheme != data.schemes.end())
    record.expiry = AddDaysToDate(record.slaughter, scheme->scheme.life);
}

SystemRow SchemeRow(BYTE number, const TRAC_SCHEME_STRUCT& scheme, const RowContext& context)
{
  const int form = context.rowGeneration >= gen::kP5200 ? gen::kP5200 : gen::kP5000;
  SystemRow row = NewRow(kTraceSchemeTable, TraceRowVersion(kTraceSchemeTable, form), kSchemeAt);
  row.data[R] = number;
  row.data[R + 1] = number;
  reclayout::AppendRecord(row.data, TraceSchemeLayout(), scheme, form, context.byteOrder);
  return row;
}

// The "Default Scheme" of a P4100 object's carcass settings.
TRAC_SCHEME_STRUCT DefaultScheme(const SYSTEM_DATA& system)
{
  const BYTE* block = system.rows.systemParameterBlock;
  TRAC_SCHEME_STRUCT scheme{};
  CopyText(scheme.name, "Default Scheme");
  scheme.emulation = block[kEmulationAt];
  scheme.receipt = block[kReceiptAt];
  scheme.counter = block[kCounterAt];
  scheme.retainedLot = block[kRetainedLotAt];
  scheme.presetMode = block[kPresetModeAt];
  CopyText(scheme.format, system.carcassFormat);
  const std::vector<std::string>& barcodes = system.rows.carcassBarcodes;
  CopyText(scheme.barcode, barcodes.at(0));
  // With one string only, the custom barcode stays empty.
  if (barcodes.size() > 1)
    CopyText(scheme.customBarcode, barcodes[1]);
  scheme.life = GetBig16(block + kLifeAt);
  return scheme;
}

void TakeCarcassSettings(const TRAC_SCHEME_STRUCT& scheme, SYSTEM_DATA& system)
{
  BYTE* block = system.rows.systemParameterBlock;
  block[kEmulationAt] = scheme.emulation;
  block[kReceiptAt] = scheme.receipt;
  block[kCounterAt] = scheme.counter;
  block[kRetainedLotAt] = scheme.retainedLot;
  block[kPresetModeAt] = scheme.presetMode;
  block[kLifeAt] = static_cast<BYTE>(scheme.life >> 8);
  block[kLifeAt + 1] = static_cast<BYTE>(scheme.life);
}

} // namespace

WORD TraceRowVersion(WORD tableId, int rowGeneration)
{
  switch (tableId) {
  case kTraceRecordTable:
    if (rowGeneration >= gen::kP6000)
      return 6000;
    return rowGeneration >= gen::kP5200 ? 5200 : 5000;
  case kTraceSchemeTable:
    return rowGeneration >= gen::kP5200 ? 5200 : 5000;
  case kTraceTableNameTable:
    return 5000;
  case kCodeDataTableId:
    return rowGeneration >= gen::kP6000 ? 6000 : 11;
  case kRecordPanelTableId:
    return 3600;
  case kCarcassFormatTableId:
  case kCarcassBarcodeTableId:
    return 11;
  default:
    return 0;
  }
}

// ---- traceability records (118)

namespace {

// P5200 works out the expiry date of each record it writes in its own rows.
bool WriteSetsExpiry(const RowContext& context)
{
  return context.dataGeneration == gen::kP5200 && context.rowGeneration == gen::kP5200;
}

// The record the writer packs: a copy only for the rule that changes it,
// since a record is 2 kB.
const TRACE_RECORD& WrittenRecord(const TRACE_RECORD& record, const TRACEABILITY_DATA& data,
                                  const RowContext& context, std::optional<TRACE_RECORD>& copy)
{
  if (!WriteSetsExpiry(context))
    return record;
  SetExpiryDate(copy.emplace(record), data);
  return *copy;
}

SystemRow TraceRecordRow(WORD panel, const TRACE_RECORD& record, int form, WORD cvn, char order)
{
  SystemRow row = NewRow(kTraceRecordTable, cvn, kTracePanelAt + 2);
  row.data.reserve(kTraceRecordAt + TraceRecordSize(form));
  PutOrdered16(row.data, kTracePanelAt, panel, order);
  reclayout::AppendRecord(row.data, TraceRecordLayout(), record, form, order);
  // Stored rows end with the text's NUL.
  row.data.resize(TextAtInRow(form) + strnlen(record.text, TraceTextChars(form)) + 1);
  return row;
}

// Whether a reader keeps the record of a panel; it notes one it leaves out.
bool KeepsPanel(const RowContext& context, WORD panel)
{
  if (context.dataGeneration != gen::kP5000 || panel < kP5000PanelLimit)
    return true;
  Note(context, "The traceability record of panel " + std::to_string(panel) + " was left out: panels go up to " +
                  std::to_string(kP5000PanelLimit - 1) + ".");
  return false;
}

} // namespace

void WriteTraceRecordRows(const TRACEABILITY_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  const int form = RecordForm(context.rowGeneration);
  const WORD cvn = TraceRowVersion(kTraceRecordTable, form);
  rows.reserve(rows.size() + data.records.size());
  std::optional<TRACE_RECORD> withExpiry;
  for (const TRACE_RECORD_WITH_REF& entry : data.records)
    rows.push_back(
      TraceRecordRow(entry.panel, WrittenRecord(entry.record, data, context, withExpiry), form, cvn, context.byteOrder));
  NoteTraceRecordsWritten(data, context);
}

void NoteTraceRecordsWritten(const TRACEABILITY_DATA& data, const RowContext& context)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  const std::size_t chars = TraceTextChars(RecordForm(context.rowGeneration));
  // A NUL at the last place the rows keep ends the text within them: the
  // text is looked through only where there is none.
  const auto shortened = std::count_if(data.records.begin(), data.records.end(), [chars](const auto& entry) {
    return entry.record.text[chars] != '\0' && strnlen(entry.record.text, chars + 1) > chars;
  });
  if (shortened > 0)
    Note(context, std::to_string(shortened) + " traceability record texts were cut to " + std::to_string(chars) +
                    " characters.");
}

bool ReadTraceRecordRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (context.rowGeneration < gen::kP5000)
    return true;
  // Read where it is kept: a record is large, and a table holds thousands.
  TRACE_RECORD_WITH_REF& entry = data.records.emplace_back();
  if (!TakeTraceRecord(row, length, RecordForm(context.rowGeneration), context.byteOrder, entry.panel, entry.record)) {
    data.records.pop_back();
    return false;
  }
  if (!KeepsPanel(context, entry.panel))
    data.records.pop_back();
  return true;
}

bool StepTraceRecordRows(TRACEABILITY_DATA& from, const RowContext& written, TRACEABILITY_DATA& to,
                         const RowContext& context)
{
  if (written.rowGeneration < gen::kP5000 || context.rowGeneration < gen::kP5000)
    return true;
  const int form = RecordForm(written.rowGeneration);
  const WORD cvn = TraceRowVersion(kTraceRecordTable, form);
  // A record whose members the row holds as they are reads back as them;
  // any other goes through its row.
  const bool sameForm = RecordForm(context.rowGeneration) == form && written.byteOrder == context.byteOrder;
  const reclayout::RecordComeBack back(TraceRecordLayout(), form);
  constexpr std::size_t kPanelEnd = offsetof(TRACE_RECORD_WITH_REF, panel) + sizeof(WORD);
  constexpr std::size_t kRecordAt = offsetof(TRACE_RECORD_WITH_REF, record);
  // The writer's list is taken and each record made, in its place, what
  // reading its row gives: the pass drops the writer's data after it, and
  // copying thousands of 2 kB records into fresh memory at every pass cost
  // more than the rest of the pass.
  std::vector<TRACE_RECORD_WITH_REF> records = std::move(from.records);
  from.records.clear();
  std::optional<TRACE_RECORD> withExpiry;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    TRACE_RECORD_WITH_REF& entry = records[i];
    const TRACE_RECORD& record = WrittenRecord(entry.record, from, written, withExpiry);
    if (sameForm && back.Holds(&record, sizeof record)) {
      if (!KeepsPanel(context, entry.panel))
        continue;
      // As a value-initialised entry given the panel and the record's members.
      if (&record != &entry.record)
        entry.record = record;
      std::memset(reinterpret_cast<BYTE*>(&entry) + kPanelEnd, 0, kRecordAt - kPanelEnd);
      back.ClearAllButMembers(&entry.record, sizeof entry.record);
    } else {
      const SystemRow row = TraceRecordRow(entry.panel, record, form, cvn, written.byteOrder);
      std::memset(&entry, 0, sizeof entry);
      if (!TakeTraceRecord(row.data.data(), row.data.size(), RecordForm(context.rowGeneration), context.byteOrder,
                           entry.panel, entry.record))
        return false;
      if (!KeepsPanel(context, entry.panel))
        continue;
    }
    if (kept != i)
      records[kept] = entry;
    ++kept;
  }
  records.resize(kept);
  if (to.records.empty())
    to.records = std::move(records);
  else
    to.records.insert(to.records.end(), records.begin(), records.end());
  return true;
}

void MakeRoomForTraceRecords(TRACEABILITY_DATA& data, std::size_t rows)
{
  std::vector<TRACE_RECORD_WITH_REF>& records = data.records;
  // Rows not yet read may be damaged: room for no more records than panel
  // numbers, whatever a run claims. Beyond that the list grows as it must.
  rows = std::min<std::size_t>(rows, std::size_t{std::numeric_limits<WORD>::max()} + 1);
  // Geometric, so that a table whose rows come in many runs costs no more
  // than one in a single run.
  if (records.size() + rows > records.capacity())
    records.reserve(std::max(records.size() + rows, 2 * records.capacity()));
}

// ---- record panel (85)

void WriteTraceRecordPanelRows(const TRACEABILITY_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration >= gen::kP5000)
    return;
  for (const TRACE_RECORD_WITH_REF& entry : data.records) {
    SystemRow row = NewRow(kRecordPanelTableId, TraceRowVersion(kRecordPanelTableId, context.rowGeneration), R + 1);
    row.data[R] = static_cast<BYTE>(entry.panel);
    reclayout::AppendRecord(row.data, RecordPanelLayout(), entry.record, context.rowGeneration, 'N');
    rows.push_back(std::move(row));
  }
}

bool ReadTraceRecordPanelRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < kRecordPanelRowLength)
    return false;
  TRACE_RECORD record{};
  if (!reclayout::UnpackRecord(RecordPanelLayout(), std::span<const BYTE>(row + R + 1, kRecordPanelRecord), record,
                               context.rowGeneration, 'N'))
    return false;
  record.lot[kTraceLotChars] = '\0';
  record.text[kTraceTextChars] = '\0';
  record.scheme = 1;
  const BYTE index = row[R];
  std::vector<TRACE_RECORD_WITH_REF>& list = data.records;
  while (list.size() <= index) {
    TRACE_RECORD_WITH_REF empty{};
    empty.panel = static_cast<WORD>(list.size());
    list.push_back(empty);
  }
  list[index].record = record;
  return true;
}

// ---- traceability schemes (111)

void WriteTraceSchemeRows(const TRACEABILITY_DATA& data, const SYSTEM_DATA& system, const RowContext& context,
                          SystemRows& rows)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  if (data.schemes.empty()) {
    if (context.dataGeneration == gen::kP5000 && !system.rows.carcassBarcodes.empty())
      rows.push_back(SchemeRow(1, DefaultScheme(system), context));
    return;
  }
  for (const TRACE_SCHEME_WITH_REF& entry : data.schemes)
    rows.push_back(SchemeRow(entry.number, entry.scheme, context));
}

bool ReadTraceSchemeRow(TRACEABILITY_DATA& data, SYSTEM_DATA& system, const RowContext& context, const BYTE* row,
                        std::size_t length)
{
  if (context.rowGeneration < gen::kP5000)
    return true;
  const int form = context.rowGeneration >= gen::kP5200 ? gen::kP5200 : gen::kP5000;
  if (row == nullptr || length < kSchemeAt + SchemeSize(form))
    return false;
  TRACE_SCHEME_WITH_REF entry{};
  // Options the row lacks take their defaults.
  reclayout::SetInitialValues(TraceSchemeLayout(), entry.scheme);
  if (!reclayout::UnpackRecord(TraceSchemeLayout(), std::span<const BYTE>(row + kSchemeAt, SchemeSize(form)),
                               entry.scheme, form, context.byteOrder))
    return false;
  entry.number = row[R];
  if (context.dataGeneration >= gen::kP5200) {
    data.schemes.push_back(entry);
    return true;
  }
  const std::size_t index = entry.number > 0 ? entry.number - 1u : 0u;
  while (data.schemes.size() <= index)
    data.schemes.push_back(TRACE_SCHEME_WITH_REF{});
  data.schemes[index] = entry;
  TakeCarcassSettings(data.schemes.front().scheme, system);
  return true;
}

// ---- P4100 carcass format (49) and barcodes (50), saving down

void WriteTraceCarcassFormatRows(const TRACEABILITY_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration >= gen::kP5000 || data.schemes.empty())
    return;
  const TRAC_SCHEME_STRUCT& scheme = data.schemes.front().scheme;
  SystemRow row = NewRow(kCarcassFormatTableId, TraceRowVersion(kCarcassFormatTableId, context.rowGeneration), R);
  AppendText(row.data, FieldString(scheme.format, sizeof scheme.format));
  rows.push_back(std::move(row));
}

void WriteTraceCarcassBarcodeRows(const TRACEABILITY_DATA& data, const SYSTEM_DATA& system,
                                  const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration >= gen::kP5000 || data.schemes.empty())
    return;
  const TRAC_SCHEME_STRUCT& scheme = data.schemes.front().scheme;
  // The scheme's barcodes take places 0 and 1: the list an object read back
  // from its own rows already holds them there, so inserting would double them.
  std::vector<std::string> barcodes = system.rows.carcassBarcodes;
  if (barcodes.size() < 2)
    barcodes.resize(2);
  barcodes[0] = FieldString(scheme.barcode, sizeof scheme.barcode);
  barcodes[1] = FieldString(scheme.customBarcode, sizeof scheme.customBarcode);
  const std::size_t n = ByteNumberable(context, barcodes.size(), "carcass barcodes");
  const WORD cvn = TraceRowVersion(kCarcassBarcodeTableId, context.rowGeneration);
  for (std::size_t i = 0; i < n; ++i)
    rows.push_back(TextRow(kCarcassBarcodeTableId, cvn, static_cast<BYTE>(i), barcodes[i]));
}

// ---- traceability table names (110)

void WriteTraceTableNameRows(const TRACEABILITY_DATA& data, const RowContext& context, SystemRows& rows)
{
  if (context.rowGeneration < gen::kP5000)
    return;
  std::size_t n = data.tableNames.size();
  if (n > kHighestTableNameIndex) {
    Note(context, std::to_string(n - kHighestTableNameIndex) +
                    " traceability table names beyond number 255 were left out.");
    n = kHighestTableNameIndex;
  }
  for (std::size_t i = 0; i < n; ++i) {
    SystemRow row = NewRow(kTraceTableNameTable, TraceRowVersion(kTraceTableNameTable, context.rowGeneration),
                           kTraceTableNameRowLength);
    row.data[R] = static_cast<BYTE>(i + 1);
    const std::string& name = data.tableNames[i];
    const std::size_t chars = std::min(name.size(), kTraceTableNameChars);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(chars), row.data.begin() + kTableNameAt);
    rows.push_back(std::move(row));
  }
}

bool ReadTraceTableNameRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length <= kTableNameAt)
    return false;
  if (row[R] == 0) {
    Note(context, "A traceability table name numbered 0 was left out: names are numbered from 1.");
    return false;
  }
  std::string name = TextAt(row, std::min(length, kTraceTableNameRowLength), kTableNameAt);
  if (name.size() > kTraceTableNameChars)
    name.resize(kTraceTableNameChars);
  // A name read twice (the names stand in two tables of a file) is set again, not added.
  const std::size_t index = row[R] - 1u;
  if (index >= data.tableNames.size())
    data.tableNames.resize(index + 1);
  data.tableNames[index] = std::move(name);
  return true;
}

// ---- carcass code data (83), from P6000

void WriteTraceCodeDataRows(const TRACEABILITY_DATA& data, const RowContext& context, SystemRows& rows)
{
  const WORD cvn = TraceRowVersion(kCodeDataTableId, context.rowGeneration);
  for (const CARCASS_CODE_DATA& entry : data.codeData) {
    if (context.rowGeneration >= gen::kP6000) {
      SystemRow row = NewRow(kCodeDataTableId, cvn, 0);
      const auto* bytes = reinterpret_cast<const BYTE*>(&entry);
      row.data.assign(bytes, bytes + sizeof entry);
      rows.push_back(std::move(row));
      continue;
    }
    // The older rows have room for one reference character.
    if (entry.reference[1] != 0)
      continue;
    SystemRow row = NewRow(kCodeDataTableId, cvn, kOldCodeDataRowLength);
    row.data[R] = static_cast<BYTE>(entry.reference[0]);
    std::copy(std::begin(entry.name), std::end(entry.name), row.data.begin() + R + 1);
    row.data[R + 1 + sizeof entry.name - 1] = 0;
    row.data[kOldCodeDataRowLength - 1] = entry.flag;
    rows.push_back(std::move(row));
  }
}

bool ReadTraceCodeDataRow(TRACEABILITY_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  CARCASS_CODE_DATA entry{};
  if (context.rowGeneration >= gen::kP6000) {
    if (row == nullptr || length < kCodeDataRowLength)
      return false;
    std::memcpy(&entry, row, sizeof entry);
  } else {
    if (row == nullptr || length < kOldCodeDataRowLength)
      return false;
    entry.reference[0] = static_cast<char>(row[R]);
    std::memcpy(entry.name, row + R + 1, sizeof entry.name);
    entry.flag = row[kOldCodeDataRowLength - 1];
  }
  entry.name[sizeof entry.name - 1] = '\0';
  data.codeData.push_back(entry);
  return true;
}

} // namespace sysdata
