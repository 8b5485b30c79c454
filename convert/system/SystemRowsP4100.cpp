// The row-form kinds of P4100 (see SystemRowsP4100.h).
#include "convert/system/SystemRowsP4100.h"

#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "core/barcode/BarcodeFormats.h"

#include <algorithm>
#include <cstring>

namespace sysdata {

namespace {

// Offset of the first record byte in a row; the offsets and minimum lengths below are built on it.
constexpr std::size_t R = kRowHeaderSpace;
constexpr WORD kCvn11 = 11;
constexpr WORD kCvn4000 = 4000;
constexpr WORD kCvn3600 = 3600;
constexpr WORD kManagerCvn = 0xFFFF;

// Record sizes without the header space, as the readers pass them to TakeRecord, which refuses a
// shorter row. They have to agree with the layouts used beside them.
constexpr std::size_t kCarcassRecord = 470;
constexpr std::size_t kAIRecord = 33;
constexpr std::size_t kPromoRecord = 46;
constexpr std::size_t kPackRunRecord = 123;
constexpr std::size_t kInfoLabelRecord = 34;
constexpr std::size_t kCratesRecord = 7;
constexpr std::size_t kPackRunNameLength = 40;
// Unlike the record sizes above, these two are whole row lengths with the header space: 2943 and
// 2828 bytes remain for the levels.
constexpr std::size_t kManagerUpRow = 2964;
constexpr std::size_t kManagerDownRow = 2849;
// Counted from the start of the record, so it lies at byte 1358 of the row.
constexpr std::size_t kManagerStateByte = 1337;
constexpr BYTE kManagerStateDefault = 9;

// True for P4000 and for generations before it. It looks at the generation of the rows, not of the
// object, so it also holds while a newer object is saved down.
bool WritesP4000(const RowContext& context) { return context.rowGeneration <= gen::kP4000; }





// Entry 0 of the lists the rows number from 1 goes out only when it holds anything.
template <class T>
bool HoldsSomething(const T& value)
{
  // Looks at the raw bytes of the object, so one nonzero byte anywhere in it is enough to count as
  // content.
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return std::any_of(bytes, bytes + sizeof value, [](BYTE b) { return b != 0; });
}



} // namespace

// ---- System parameters (86): the block as the row holds it ---------------------------------

void WriteSystemParameterBlockRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  // Only the header space is made here; the insert below then places the block at byte 21 without
  // any number conversion.
  SystemRow row = NewRow(86, kCvn4000, R);
  row.data.insert(row.data.end(), std::begin(data.rows.systemParameterBlock), std::end(data.rows.systemParameterBlock));
  rows.push_back(std::move(row));
}

bool ReadSystemParameterBlockRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  // A longer row is accepted and its surplus ignored; a shorter one is refused before anything is
  // changed.
  if (length < R + sizeof data.rows.systemParameterBlock)
    return false;
  std::copy(row + R, row + R + sizeof data.rows.systemParameterBlock, std::begin(data.rows.systemParameterBlock));
  return true;
}

// ---- Carcass records (85) --------------------------------------------------------------------

void WriteCarcassRecordsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<CARCASS_RECORD>& list = data.rows.carcassRecords;
  const std::size_t n = ByteNumberable(context, list.size(), "carcass records");
  for (std::size_t i = 0; i < n; ++i) {
    // The space before the record is one byte longer than the header, which leaves byte 21 for the
    // index and starts the record at 22.
    SystemRow row = RecordRow(85, kCvn3600, R + 1, CarcassRecordLayout(), list[i], context, 'N');
    row.data[R] = static_cast<BYTE>(i);
    rows.push_back(std::move(row));
  }
}

bool ReadCarcassRecordsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  CARCASS_RECORD record{};
  // Success also proves that the index byte at 21 exists, so row[R] can be read below without
  // another check.
  if (!TakeRecord(row, length, R + 1, kCarcassRecord, CarcassRecordLayout(), record, context, 'N'))
    return false;
  std::vector<CARCASS_RECORD>& list = data.rows.carcassRecords;
  // Rows may come in any order. Index 5 on an empty list makes six entries, with 0 to 4 zeroed
  // until their own rows arrive; a repeated index replaces the earlier record.
  if (row[R] >= list.size())
    list.resize(row[R] + 1u, CARCASS_RECORD{});
  list[row[R]] = record;
  return true;
}

// ---- AI entries (87) ---------------------------------------------------------------------------

void WriteAIEntriesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Entries without text are skipped and no index is put before the record. As the reader appends,
  // the order of the rows gives the positions, and gaps close up after a write and a read.
  for (const AI_TABLE_STRUCT& entry : data.rows.aiEntries)
    if (entry.text[0] != '\0')
      rows.push_back(RecordRow(87, kCvn4000, R, AIEntryLayout(), entry, context, 'N'));
}

bool ReadAIEntriesRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  AI_TABLE_STRUCT entry{};
  if (!TakeRecord(row, length, R, kAIRecord, AIEntryLayout(), entry, context, 'N'))
    return false;
  data.rows.aiEntries.push_back(entry);
  return true;
}

// ---- Barcode formats (7) ---------------------------------------------------------------------------

void WriteBcodesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Shared by all three sub-tables, so that the length difference between the generations is
  // handled in one place.
  const auto add = [&](const BCODES& entry) {
    SystemRow row = RecordRow(7, kCvn4000, R, BcodesLayout(), entry, context, 'N');
    // A P4000 row has one zero byte more after the text.
    if (WritesP4000(context))
      row.data.push_back(0);
    rows.push_back(std::move(row));
  };
  // Sub-table 0 goes out from entry 1 on; its entry 0 is never written.
  const std::vector<BCODES>& labels = data.rows.barcodeFormats[0];
  for (std::size_t i = 1; i < labels.size(); ++i)
    add(labels[i]);
  // Sub-tables 1 and 2 each give at most one row, from their first entry.
  for (std::size_t subTable = 1; subTable < 3; ++subTable)
    if (!data.rows.barcodeFormats[subTable].empty())
      add(data.rows.barcodeFormats[subTable].front());
}

bool ReadBcodesRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Four fixed bytes must be present. The text after them may be missing, in which case TextAt
  // gives an empty format.
  if (row == nullptr || length < R + 4)
    return false;
  BCODES entry{};
  entry.formatNumber = row[R];
  entry.subTable = row[R + 1];
  entry.type = row[R + 2];
  entry.secondCode = row[R + 3];
  CopyText(entry.format, TextAt(row, length, R + 4));
  // This check must come before the sub-table is used as an index, as there are only tables 0 to
  // 2. The row is noted and counts as read, so it does not make the read fail.
  if (entry.subTable > 2) {
    Note(context, "A barcode-format row of sub-table " + std::to_string(entry.subTable) +
                    " has no table and was left out.");
    return true;
  }
  InsertAt(data.rows.barcodeFormats[entry.subTable], entry.formatNumber, entry);
  // Only formats of sub-table 0 are also saved to the registry. For actions 3, 4, 5 and 8 that
  // stops at number 10: format 11 under action 3 is kept in the data but not saved there.
  if (entry.subTable == 0) {
    const int action = context.action;
    const bool hnOutput = action == 3 || action == 4 || action == 5 || action == 8;
    constexpr BYTE kLabelBarcodes = 10;
    if (!hnOutput || entry.formatNumber <= kLabelBarcodes)
      SaveBarcodeFormatToRegistry(CFileConvert::GetOutHeaderType(action), entry.format, entry.formatNumber,
                                  entry.type);
  }
  return true;
}

// ---- Promotion batches (82) --------------------------------------------------------------------------

void WritePromoRecordsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<PROMO_RECORD>& list = data.rows.promotions;
  const std::size_t n = ByteNumberable(context, list.size(), "batch promotions");
  for (std::size_t i = 0; i < n; ++i) {
    // Skipping entry 0 does not shift the others: the row carries the list index, so entry 1 is
    // still written as 1.
    if (i == 0 && !HoldsSomething(list[0]))
      continue;
    // The days are reversed in a copy, because the object's data is const and must keep its own
    // bit order.
    PROMO_RECORD record = list[i];
    record.days = ReversedBits(record.days);
    SystemRow row = RecordRow(82, kCvn11, R + 1, PromoRecordLayout(), record, context, 'N');
    row.data[R] = static_cast<BYTE>(i);
    rows.push_back(std::move(row));
  }
}

bool ReadPromoRecordsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  PROMO_RECORD record{};
  if (!TakeRecord(row, length, R + 1, kPromoRecord, PromoRecordLayout(), record, context, 'N'))
    return false;
  // Undoes the writer's reversal, so the object holds the days in the same bit order as before
  // writing.
  record.days = ReversedBits(record.days);
  InsertAt(data.rows.promotions, row[R], record);
  return true;
}

// ---- Pack-run store (103), data names (104), info labels (106) -----------------------------------------

void WritePackRunsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Entry 0 stands in for the first pack run and is never written.
  const std::vector<PACK_RUN_STORE>& list = data.rows.packRuns;
  // The row carries no list index, only the number inside the record. Unlike most kinds here, its
  // numbers follow the context's byte order, so the reader has to be given the code the row was
  // written with.
  for (std::size_t i = 1; i < list.size(); ++i)
    rows.push_back(RecordRow(103, kCvn4000, R, PackRunStoreLayout(), list[i], context, context.byteOrder));
}

bool ReadPackRunsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  PACK_RUN_STORE record{};
  if (!TakeRecord(row, length, R, kPackRunRecord, PackRunStoreLayout(), record, context, context.byteOrder))
    return false;
  std::vector<PACK_RUN_STORE>& list = data.rows.packRuns;
  // The first row fills entry 0 as well as its own place, because the writer starts at entry 1.
  // Rows numbered 5 and 7 give the entries 5, 5, 7: the number does not choose the position.
  if (list.empty())
    list.push_back(record);
  const WORD number = record.number;
  constexpr WORD kLastPackRun = 99;
  // Numbers outside 1 to 99 are noted and skipped, yet the row still counts as read. If such a row
  // comes first, its record stays as entry 0.
  if (number >= 1 && number <= kLastPackRun)
    list.push_back(record);
  else
    Note(context, "A pack run numbered " + std::to_string(number) + " has no place and was left out.");
  return true;
}

void WritePackRunNamesRows(const SYSTEM_DATA& data, const RowContext&, SystemRows& rows)
{
  // Lists and entries are both numbered from 1, so at most nine rows go out; index 0 of either is
  // not written.
  for (BYTE array = 1; array <= 3; ++array) {
    const std::vector<std::string>& names = data.rows.packRunDataNames[array];
    for (std::size_t entry = 1; entry <= 3 && entry < names.size(); ++entry) {
      SystemRow row = NewRow(104, kCvn4000, kPackRunNameLength);
      row.data[R] = array;
      row.data[R + 1] = static_cast<BYTE>(entry);
      // With the header space, two number bytes and 16 characters, 39 of the 40 bytes are used.
      // The last one stays zero and ends the text.
      const std::string text = names[entry].substr(0, 16);
      std::copy(text.begin(), text.end(), row.data.begin() + R + 2);
      rows.push_back(std::move(row));
    }
  }
}

bool ReadPackRunNamesRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  // Requires the list number, the entry number and at least one byte of text.
  if (row == nullptr || length < R + 3)
    return false;
  const BYTE array = row[R];
  if (array < 1 || array > 3) {
    Note(context, "A pack-run data name of list " + std::to_string(array) + " has no list and was left out.");
    return true;
  }
  // Cut to 16 characters like the writer's text, since a row may hold a longer one.
  InsertAt(data.rows.packRunDataNames[array], row[R + 1], TextAt(row, length, R + 2).substr(0, 16));
  return true;
}

void WriteInfoLabelsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<INFOLABEL>& list = data.rows.infoLabels;
  // Entry 0 goes out only with content, while later entries go out even when they are all zero. No
  // index byte is added: the row is identified by the label number within the record.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (i > 0 || HoldsSomething(list[0]))
      rows.push_back(RecordRow(106, kCvn4000, R, InfoLabelLayout(), list[i], context, 'N'));
}

bool ReadInfoLabelsRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  INFOLABEL label{};
  if (!TakeRecord(row, length, R, kInfoLabelRecord, InfoLabelLayout(), label, context, 'N'))
    return false;
  // The place comes from the record itself, so a label whose number differs from its list position
  // moves to that number when read back.
  InsertAt(data.rows.infoLabels, label.labelNumber, label);
  return true;
}

// ---- Currency rates (15) ---------------------------------------------------------------------------------

// P4000 rows hold the rate big-endian; rows of P4100 on by their byte-order code.
char RateOrder(const RowContext& context) { return WritesP4000(context) ? 'N' : context.byteOrder; }

void WriteCratesRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Only the first rate is written, even if several rows were read; an empty list gives no row.
  if (!data.rows.currencyRates.empty())
    rows.push_back(
      RecordRow(15, kCvn11, R, CratesLayout(), data.rows.currencyRates.front(), context, RateOrder(context)));
}

bool ReadCratesRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  CRATES rate{};
  // The order must be chosen by the same rule as in the writer, or the bytes of the rate would be
  // swapped.
  if (!TakeRecord(row, length, R, kCratesRecord, CratesLayout(), rate, context, RateOrder(context)))
    return false;
  data.rows.currencyRates.push_back(rate);
  return true;
}

// ---- Carcass barcodes (50), nutrient texts (99) ---------------------------------------------------------

void WriteCarcassBarcodeListRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::size_t n = ByteNumberable(context, data.rows.carcassBarcodes.size(), "carcass barcodes");
  // Every entry is written, empty ones and entry 0 included, so the positions survive the round
  // trip.
  for (std::size_t i = 0; i < n; ++i)
    rows.push_back(TextRow(50, kCvn11, static_cast<BYTE>(i), data.rows.carcassBarcodes[i]));
}

bool ReadCarcassBarcodeListRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  // The index byte is enough; a row that ends there gives an empty text.
  if (row == nullptr || length < R + 1)
    return false;
  InsertAt(data.rows.carcassBarcodes, row[R], TextAt(row, length, R + 1));
  return true;
}

void WriteNutrientTextsRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<std::string>& texts = data.rows.nutrientTexts;
  const std::size_t n = ByteNumberable(context, texts.size(), "nutrient texts");
  // An empty entry 0 is left out, but later empty texts still get a row with their index.
  for (std::size_t i = 0; i < n; ++i)
    if (i > 0 || !texts[0].empty())
      rows.push_back(TextRow(99, kCvn4000, static_cast<BYTE>(i), texts[i]));
}

bool ReadNutrientTextsRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < R + 1)
    return false;
  InsertAt(data.rows.nutrientTexts, row[R], TextAt(row, length, R + 1));
  return true;
}

// ---- Manager security (96): the record's bytes --------------------------------------------------------------

void WriteManagerRecordRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const bool down = WritesP4000(context);
  // The row length is fixed by the generation written, not by how many levels the object holds.
  const std::size_t length = down ? kManagerDownRow : kManagerUpRow;
  const std::vector<BYTE>& levels = data.rows.managerSecurity;
  const std::size_t room = length - R;
  SystemRow row = NewRow(96, kManagerCvn, length);
  // A shorter list leaves the rest of the row zero, and a longer one is cut to the room. Saving
  // 2943 levels down to P4000 keeps 2828 and notes 115.
  std::copy(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(std::min(levels.size(), room)),
            row.data.begin() + R);
  if (levels.size() > room)
    Note(context, std::to_string(levels.size() - room) + " manager security levels have no place in the row and were left out.");
  // The state P4000 keeps at its default level; P4100 clears it.
  row.data[R + kManagerStateByte] = down ? kManagerStateDefault : 0;
  rows.push_back(std::move(row));
}

bool ReadManagerRecordRow(SYSTEM_DATA& data, const RowContext&, const BYTE* row, std::size_t length)
{
  if (row == nullptr || length < R)
    return false;
  // The list is replaced and takes its size from the row: 2849 bytes give 2828 levels, and a row
  // of header space alone gives an empty list. The state byte is taken as it stands, since the
  // writer sets it again.
  data.rows.managerSecurity.assign(row + R, row + length);
  return true;
}

} // namespace sysdata
