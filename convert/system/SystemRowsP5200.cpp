// The kinds P5200 to P6400 add or change (see SystemRowsP5200.h).
#include "convert/system/SystemRowsP5200.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/FixedFields.h"
#include "convert/system/SystemRowsP4100.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sysdata {

namespace {

// Payload offsets count from here, past the header space. Writers that pass just R to NewRow add
// the whole record behind it with AppendRecordTo.
constexpr std::size_t R = kRowHeaderSpace;
constexpr WORD kCvn11 = 11;
constexpr WORD kCvn4000 = 4000;
constexpr WORD kCvn5000 = 5000;
constexpr WORD kCvn5200 = 5200;
constexpr WORD kCvn6000 = 6000;
constexpr WORD kCvn6100 = 6100;
constexpr WORD kCvn6400 = 6400;

// For writers: saving down (readers of older rows convert up).
bool Down(const RowContext& context) { return context.rowGeneration < context.dataGeneration; }




} // namespace

// ---- Vouchers (112) --------------------------------------------------------------------------

namespace {
// The record follows a head of four bytes, of which only the last, at R + 3, is set and read here:
// the voucher's number.
constexpr std::size_t kVoucherAt = R + 4;
}

void WriteVouchersRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  for (const auto& [number, voucher] : data.rows.vouchers) {
    SystemRow row = NewRow(112, kCvn5000, kVoucherAt);
    row.data[R + 3] = number;
    // The row so far is only the fixed head; this adds the encoded record behind it. The reader
    // passes the same layout and byte order, and the two have to stay in step.
    AppendRecordTo(row, VoucherLayout(), voucher, context, context.byteOrder);
    rows.push_back(std::move(row));
  }
}

bool ReadVouchersRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  VOUCHER_STRUCT voucher{};
  // Decodes into a local, so a refused row leaves the map untouched. Success also has to come
  // before the number at R + 3 is read.
  if (!TakeRecord(row, length, kVoucherAt, kVoucherRecord, VoucherLayout(), voucher, context, context.byteOrder))
    return false;
  // A number read again replaces the voucher held there.
  data.rows.vouchers[row[R + 3]] = voucher;
  return true;
}

// ---- Totals batch (114) ---------------------------------------------------------------------

namespace {
constexpr std::size_t kTotalsBatchAt = R + 2;
}

void WriteTotalsBatchRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  for (const TOTALS_BATCH_WITH_REF& report : data.rows.totalsBatches) {
    SystemRow row = NewRow(114, kCvn5000, kTotalsBatchAt);
    // The byte order is fixed at 'N' here and in the reader, whatever context.byteOrder says;
    // changing one side alone would break the round trip.
    AppendRecordTo(row, TotalsBatchLayout(), report, context, 'N');
    rows.push_back(std::move(row));
  }
}

bool ReadTotalsBatchRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  TOTALS_BATCH_WITH_REF report{};
  if (!TakeRecord(row, length, kTotalsBatchAt, kTotalsBatchRecord, TotalsBatchLayout(), report, context, 'N'))
    return false;
  // Appended without a search for an earlier copy, unlike vouchers: the order of the rows is kept,
  // and a row read twice gives two reports.
  data.rows.totalsBatches.push_back(report);
  return true;
}

// ---- Pack-run store (103) ----------------------------------------------------------------------

namespace {

constexpr std::size_t kOldPackRunRecord = 123;
constexpr BYTE kPackRunLevels = 3;
constexpr WORD kLastPackRun = 99;

// P5000 and P4100 rows hold the P4100 entry, without the level count.
bool ReadsOldPackRuns(const RowContext& context) { return context.rowGeneration <= gen::kP5000; }

} // namespace

void WritePackRunsP5200Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Entry 0 stands in for the first pack run and is never written.
  const std::vector<PACK_RUN_STORE>& list = data.rows.packRuns;
  // Decided by the row's generation, so the same test covers a P5200 object saving down and one
  // reading P5000 rows.
  const bool old = ReadsOldPackRuns(context);
  for (std::size_t i = 1; i < list.size(); ++i) {
    // A copy, because the changes below are meant for the row only and must not reach the object.
    PACK_RUN_STORE store = list[i];
    store.numberAgain = store.number;
    if (old) {
      // The older scales know one duplicate label or none.
      for (PACK_RUN_LEVEL& level : store.levels)
        level.duplicateLabels = level.duplicateLabels != 0 ? 1 : 0;
    }
    SystemRow row = NewRow(103, old ? kCvn4000 : kCvn5200, R);
    AppendRecordTo(row, PackRunStoreLayout(), store, context, context.byteOrder);
    rows.push_back(std::move(row));
  }
}

bool ReadPackRunsP5200Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  const bool old = ReadsOldPackRuns(context);
  PACK_RUN_STORE store{};
  // Old and new rows share one layout and differ in the record size asked for: 123 bytes when old.
  if (!TakeRecord(row, length, R, old ? kOldPackRunRecord : kNetPackRunRecord, PackRunStoreLayout(), store, context,
                  context.byteOrder))
    return false;
  // Both numbers agree after a read, whatever the row held in the second. An old row has no level
  // count, so it is set to 3.
  store.numberAgain = store.number;
  if (old)
    store.levelCount = kPackRunLevels;
  std::vector<PACK_RUN_STORE>& list = data.rows.packRuns;
  // The first row read also fills entry 0, which the writer skips; without it that pack run would
  // be lost on saving. Reading runs 5 and 8 gives the list 5, 5, 8.
  if (list.empty())
    list.push_back(store);
  // Runs are kept in the order read, not placed by number, and a repeated number is not replaced.
  // A number outside 1 to 99 is noted, yet the row still counts as read.
  if (store.number >= 1 && store.number <= kLastPackRun)
    list.push_back(store);
  else
    Note(context, "A pack run numbered " + std::to_string(store.number) + " has no place and was left out.");
  return true;
}

// ---- AI entries (87) -----------------------------------------------------------------------------

bool IsDeweyNew(std::string_view code)
{
  static constexpr std::string_view kNew[] = {
    "%%+2.23.2.1%%", "%%+2.23.4.1%%", "%%+2.16#2%%", "%%+2.16#3%%", "%%+2.16#4%%", "%%+2.16#5%%", "%%+2.16#6%%",
    "%%+2.16#7%%",   "%%+2.16#8%%",   "%%+2.16#9%%", "%%K2",        "%%K3",        "%%K4",        "%%K5",
    "%%K6",          "%%K7",          "%%K8",        "%%K9",        "%%13.2%%"};
  // Compares whole codes: "%%K2" is found, but a longer text that merely begins with it is not.
  return std::find(std::begin(kNew), std::end(kNew), code) != std::end(kNew);
}

namespace {

bool IsNewOfP5200(std::string_view code) { return code == "%%+6.7%%" || code == "%%+2.20%%"; }

} // namespace

void WriteAIEntriesP5200Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Saving down from P5200 or P6000, the codes the older scale does not know
  // go out empty (every entry is written, so the others keep their places).
  bool (*unknown)(std::string_view) = nullptr;
  // Only these two generations have a filter. Any other object, and any object writing its own
  // layout, leaves the pointer null and takes the plain writer below.
  if (Down(context) && context.dataGeneration == gen::kP5200)
    unknown = &IsNewOfP5200;
  else if (Down(context) && context.dataGeneration == gen::kP6000)
    unknown = &IsDeweyNew;
  if (unknown == nullptr) {
    const std::size_t first = rows.size();
    WriteAIEntriesRows(data, context, rows);
    // The version follows the row's generation: 6000 from P6000 on and 4000 before. Rows that
    // stood in the list earlier are not touched.
    for (std::size_t i = first; i < rows.size(); ++i)
      rows[i].cvn = context.rowGeneration >= gen::kP6000 ? kCvn6000 : kCvn4000;
    return;
  }
  // Taken by value, since an unknown code is blanked for the row while the object keeps it.
  for (AI_TABLE_STRUCT entry : data.rows.aiEntries) {
    if (unknown(FieldText(entry.text, sizeof entry.text))) {
      // The number is cleared with the text, so nothing of the code remains. With three entries
      // and the second unknown, three rows still go out, the second one empty.
      std::memset(entry.text, 0, sizeof entry.text);
      entry.number = 0;
    }
    SystemRow row = NewRow(87, kCvn4000, R);
    AppendRecordTo(row, AIEntryLayout(), entry, context, 'N');
    rows.push_back(std::move(row));
  }
}

bool ReadAIEntriesP5200Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  return ReadAIEntriesRow(data, context, row, length);
}

// ---- Scroll messages (45) ------------------------------------------------------------------------

namespace {

constexpr std::size_t kOldScrollText = 200;
bool ReadsOldScroll(const RowContext& context) { return context.rowGeneration < gen::kP6000; }

} // namespace

void WriteScrollMessagesP6000Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  const std::vector<SCROLL_MESSAGE>& list = data.rows.scrollMessagesP6000;
  if (ReadsOldScroll(context)) {
    // P5300 has plain texts of 200 characters, numbered by their place.
    const std::size_t n = ByteNumberable(context, list.size(), "scroll messages");
    for (std::size_t i = 0; i < n; ++i) {
      const SCROLL_MESSAGE& message = list[i];
      // The old row has no field for a type, so only type 0 can go out. The index still advances:
      // after a skipped message 3, the next is written as 4.
      if (message.type != 0)
        continue;
      // A longer text is cut to its first 200 characters without a note, and a message with no
      // text makes no row.
      const std::string text = FieldText(message.text, sizeof message.text).substr(0, kOldScrollText);
      if (!text.empty())
        rows.push_back(TextRow(45, kCvn11, static_cast<BYTE>(i), text));
    }
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SCROLL_MESSAGE& message = list[i];
    // A place the list grew over (empty, numbered 0) is no message: as a row
    // it would read back as message 0 and move the others.
    if (message.number != i && message.text[0] == 0)
      continue;
    // An empty message whose number matches its place also gets here and is written, so a blank
    // message keeps its settings.
    SystemRow row = NewRow(45, kCvn6000, R + kScrollMessageHead);
    row.data[R] = message.number;
    row.data[R + 1] = message.type;
    row.data[R + 2] = message.direction;
    row.data[R + 3] = message.logo;
    AppendText(row.data, FieldText(message.text, sizeof message.text));
    rows.push_back(std::move(row));
  }
}

bool ReadScrollMessagesP6000Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  const bool old = ReadsOldScroll(context);
  // An old row has only the number before its text; a new one has number, type, direction and
  // logo.
  const std::size_t textAt = old ? R + 1 : R + kScrollMessageHead;
  if (row == nullptr || length < textAt)
    return false;
  // Starts zeroed, so an old row's message gets type, direction and logo 0. Type 0 is also what
  // lets it be saved down again.
  SCROLL_MESSAGE message{};
  message.number = row[R];
  if (!old) {
    message.type = row[R + 1];
    message.direction = row[R + 2];
    message.logo = row[R + 3];
  }
  CopyText(message.text, TextAt(row, length, textAt));
  InsertAt(data.rows.scrollMessagesP6000, message.number, message);
  return true;
}

// ---- Currency rates (15) ------------------------------------------------------------------------

namespace {

constexpr std::size_t kOldCratesRecord = 7;
constexpr BYTE kSymbolAfter = 2; // where P6000 rates put the symbol
bool ReadsOldRates(const RowContext& context) { return context.rowGeneration < gen::kP6100; }

} // namespace

void WriteCurrencyRatesP6100Rows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // The scale keeps one rate.
  if (data.rows.currencyRatesP6100.empty())
    return;
  // The reader appends, so if several rates were read, the first is the one written.
  const CRATES_P6100& rate = data.rows.currencyRatesP6100.front();
  if (ReadsOldRates(context)) {
    // Carries over the four fields both records share. The P6100 record's two further fields have
    // no place in the old row.
    const CRATES old{rate.rateNumber, rate.rate, rate.decimalPlaces, rate.currencySymbol};
    SystemRow row = NewRow(15, kCvn11, R);
    AppendRecordTo(row, CratesLayout(), old, context, context.byteOrder);
    rows.push_back(std::move(row));
    return;
  }
  SystemRow row = NewRow(15, kCvn6100, R);
  AppendRecordTo(row, CratesP6100Layout(), rate, context, context.byteOrder);
  rows.push_back(std::move(row));
}

bool ReadCurrencyRatesP6100Row(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  CRATES_P6100 rate{};
  if (ReadsOldRates(context)) {
    CRATES old{};
    if (!TakeRecord(row, length, R, kOldCratesRecord, CratesLayout(), old, context, context.byteOrder))
      return false;
    // The two fields the old record lacks get 2 and 0. A rate saved down and read up again thus
    // ends with these values, whatever it had before.
    rate = {old.rateNumber, old.rate, old.decimalPlaces, old.currencySymbol, kSymbolAfter, 0};
  } else if (!TakeRecord(row, length, R, kCratesP6100Record, CratesP6100Layout(), rate, context,
                         context.byteOrder)) {
    return false;
  }
  data.rows.currencyRatesP6100.push_back(rate);
  return true;
}

// ---- PLU data print records (127) -------------------------------------------------------------------

void WritePluDataPrintRows(const SYSTEM_DATA& data, const RowContext& context, SystemRows& rows)
{
  // Only a receive fills them; they are written back as the scale's reply
  // held them (its request key, the number, the record) so that loading and
  // saving a received file keeps them. P6200 has none.
  if (context.rowGeneration < gen::kP6400)
    return;
  for (const auto& [number, record] : data.rows.pluDataPrint) {
    SystemRow row = NewRow(127, kCvn6400, R + 4);
    row.data[R] = 1;
    row.data[R + 1] = 10;
    // The number goes out twice to match the form of the reply; the reader takes it from R + 3
    // alone.
    row.data[R + 2] = number;
    row.data[R + 3] = number;
    AppendRecordTo(row, PluDataPrintLayout(), record, context, 'N');
    rows.push_back(std::move(row));
  }
}

bool ReadPluDataPrintRow(SYSTEM_DATA& data, const RowContext& context, const BYTE* row, std::size_t length)
{
  PLU_DATA_PRINT_RECORD record{};
  // The four bytes before the record are not compared with what the writer puts there; only the
  // record itself decides whether the row is accepted.
  if (!TakeRecord(row, length, R + 4, kPluDataPrintRecord, PluDataPrintLayout(), record, context, 'N'))
    return false;
  // Keyed by number, so a later row with the same number replaces the earlier record.
  data.rows.pluDataPrint[row[R + 3]] = record;
  return true;
}

} // namespace sysdata
