// The general blocks of a system file: texts, departments, tares, taxes,
// add label, barcode formats, euro data, assignments, operators, discounts,
// payment keys, accounts, totals report configuration, batch promotions and
// system parameters.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemBlocks.h"
#include "convert/system/SystemLayouts.h"
#include "core/barcode/BarcodeFormats.h"
#include "convert/layout/BlockProjection.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFraming.h"

#include <optional>
#include <string>
#include <vector>

namespace sysdata {

namespace {

using K = QSeriesBlockKind;

// Largest indexes for the block kinds below. The readers leave out an entry above its limit, and
// the writers put out at most one entry more than the limit, since numbering starts at 0: 256, 128
// or 65536.
constexpr std::size_t kLargestByteIndex = 255;
constexpr std::size_t kLargestSignedIndex = 127; // group names and discounts
constexpr std::size_t kLargestAccountIndex = 65535;
// Barcode formats of sub-table 0: one less than the label barcodes (10).
constexpr std::size_t kLabelBarcodeFormats = 9;
// Stands in for the machine count when no edit limits are given. ReadAssignments and
// WriteAssignments both get their count through MachineCount, so the two halves of the block keep
// the same size on both sides.
constexpr std::size_t kDefaultMachines = 33;

// The value of BARCODE_FORMAT::type that WriteBarcodeFormats looks for, followed by the format
// texts that replace such an entry's own: one for the label formats of sub-table 0, one for
// sub-tables 1 and 2.
constexpr BYTE kEan128 = 5;
constexpr const char* kEan128AsType3Label = "02AAAAVPPPPPC";
constexpr const char* kEan128AsType3Other = "02TTTTVPPPPPC";
constexpr std::size_t kExtraFormatsOf00340 = 6;

// An index beyond what the block's index can mean has no place: noted, not stored.
bool IndexFits(BlockRead& read, std::size_t index, std::size_t largest, const char* what)
{
  // False here means "do not store", not "bad block": the callers skip the insert and still return
  // true, so one odd index does not refuse the block. A group name with index 200 is above 127, so
  // it leaves a note and nothing else.
  if (index <= largest)
    return true;
  read.notes.push_back(std::string("A ") + what + " block with index " + std::to_string(index) +
                       " has no place and was left out.");
  return false;
}

// The lists of texts whose blocks carry an index and the text, by kind of
// block: the list, the largest index and what the notes call an entry.
struct IndexedTexts {
  // Points into the SYSTEM_DATA that was passed to IndexedTextsOf, so it must not outlive that
  // object.
  std::vector<std::string>* list;
  std::size_t largest;
  const char* what;
};

// The one table behind both ways these texts arrive: ReadGeneralBlock uses it for a block,
// TakeLentGeneralBlocks for a lent run. Limit and note wording are therefore the same either way.
// A kind added here must have its texts written by WriteIndexedTexts, the only writer that lends
// texts.
std::optional<IndexedTexts> IndexedTextsOf(QSeriesBlockKind kind, SYSTEM_DATA& data)
{
  switch (kind) {
  case K::SalesMessages:
    return IndexedTexts{&data.salesMessages, kLargestByteIndex, "sales message"};
  case K::ScrollMessages:
    return IndexedTexts{&data.scrollMessages, kLargestByteIndex, "scroll message"};
  case K::DepartmentNames:
    return IndexedTexts{&data.departmentNames, kLargestByteIndex, "department name"};
  case K::GroupNames:
    return IndexedTexts{&data.groupNames, kLargestSignedIndex, "group name"};
  default:
    // Sign-on, sign-off and store name texts come through here too: ReadGeneralBlock names their
    // lists itself, because WriteFirstText writes them and never lends them.
    return std::nullopt;
  }
}

// Reads the three-digit index and then the text, and stores only when both could be read. A cut
// block returns false with the list untouched; an index that is too large returns true with a
// note.
bool ReadIndexedText(BlockRead& read, std::vector<std::string>& list, std::size_t largest, const char* what)
{
  WORD index = 0;
  std::string text;
  if (!ReadNumber3(read, index) || !ReadText(read, text))
    return false;
  if (IndexFits(read, index, largest, what))
    InsertAt(list, index, text);
  return true;
}

// The value in empty has two uses: the record starts from it, so a field the layout does not fill
// keeps that value, and InsertAt gets it along with the record. Operators pass DefaultOperator()
// for this reason; the other lists use a zeroed record.
template <class Record>
bool ReadIndexedRecord(BlockRead& read, const reclayout::Layout& layout, std::vector<Record>& list,
                       std::size_t largest, const char* what, const Record& empty = Record{})
{
  WORD index = 0;
  Record record = empty;
  if (!ReadNumber3(read, index) || !ReadRecord(read, layout, record))
    return false;
  if (IndexFits(read, index, largest, what))
    InsertAt(list, index, record, empty);
  return true;
}

// For blocks that carry no index. The record goes to place 0, the one place WriteFirstRecord
// writes from.
template <class Record>
bool ReadFrontRecord(BlockRead& read, const reclayout::Layout& layout, std::vector<Record>& list)
{
  Record record{};
  if (!ReadRecord(read, layout, record))
    return false;
  InsertAt(list, 0, record);
  return true;
}

// Sub-table 0 takes up to nine label formats from one block, sub-tables 1 and 2 take a single
// format each. Label formats also go to the registry, so loading a file has an effect beyond the
// data object.
bool ReadBarcodeFormats(BlockRead& read)
{
  WORD subTable = 0;
  if (!ReadNumber3(read, subTable))
    return false;
  // The number read here indexes barcodeFormats, for which WriteBarcodeFormats writes sub-tables 0
  // to 2, so a larger one must be stopped before the lookup below. The block is noted and
  // accepted.
  if (subTable > 2) {
    read.notes.push_back("A barcode-format block of sub-table " + std::to_string(subTable) +
                         " has no table and was left out.");
    return true;
  }
  // Read whole before anything is stored: a cut entry refuses the block.
  std::vector<BARCODE_FORMAT> entries;
  // Entries beyond this count stay unread without a note. When nine label formats are followed by
  // the six extra ones that WriteBarcodeFormats appends for 00340, reading stops after the ninth
  // and the extra ones never enter the table.
  const std::size_t most = subTable == 0 ? kLabelBarcodeFormats : 1;
  while (entries.size() < most && !read.cursor.AtEnd()) {
    BARCODE_FORMAT entry{};
    if (!ReadRecord(read, BarcodeFormatLayout(), entry))
      return false;
    entries.push_back(entry);
  }
  // A block with a sub-table number but no format is refused, and the formats already in the table
  // stay.
  if (entries.empty())
    return false;
  std::vector<BARCODE_FORMAT>& table = read.data.barcodeFormats[subTable];
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // Label formats go to places 0, 1, 2 and so on in block order; the single format of the other
    // sub-tables goes to place 0. Places beyond the entries read are not touched here.
    InsertAt(table, subTable == 0 ? k : 0, entries[k]);
    // The registry numbers label formats from 1, so the entry at place 0 is saved as number 1 and
    // the ninth as number 9.
    if (subTable == 0)
      SaveBarcodeFormatToRegistry(read.outHeaderType, entries[k].format, static_cast<BYTE>(k + 1),
                                  entries[k].type);
  }
  return true;
}

// The limits decide when they are given, otherwise the default of 33. Reading and writing must
// agree on this count, because the scroll values start where the department values end.
std::size_t MachineCount(const EDIT_LIMITS* limits)
{
  return limits != nullptr ? limits->maxAssignments : kDefaultMachines;
}

// N department values, then N scroll values; a block of another length gives
// what its halves hold, the rest 0.
bool ReadAssignments(BlockRead& read)
{
  const std::size_t machines = MachineCount(read.limits);
  // Each value is three digits. A block for 33 machines has 198 bytes, so 66 values and a half of
  // 33, and the scroll value of machine 0 starts at byte 99 of the data.
  const std::size_t values = read.cursor.Left() / 3;
  const std::size_t half = values / 2;
  const BYTE* data = read.cursor.Data() + read.cursor.Offset();
  std::vector<BYTE> departments(machines, 0);
  std::vector<BYTE> scrolls(machines, 0);
  // Bounded by the machine count and by what a half holds. A block of 60 bytes has 20 values, so
  // machines 0 to 9 are filled from it and the others keep the 0 they were created with.
  for (std::size_t i = 0; i < machines && i < half; ++i) {
    departments[i] = static_cast<BYTE>(ReadAsciiToBinary(data + 3 * i, 3));
    scrolls[i] = static_cast<BYTE>(ReadAsciiToBinary(data + 3 * (half + i), 3));
  }
  // With 40 values in each half and 33 machines, the last 7 of each half have no machine; the note
  // gives the 7.
  if (half > machines)
    read.notes.push_back(std::to_string(half - machines) +
                         " machine assignments beyond the scales' machine count were left out.");
  // Both lists are replaced as a whole, not merged, so a later block of this kind leaves nothing
  // of an earlier one.
  read.data.departmentAssignments = std::move(departments);
  read.data.scrollAssignments = std::move(scrolls);
  // The values were taken straight from the buffer, so the cursor is moved to the end to mark the
  // block as used up, including an odd last value or stray bytes.
  read.cursor.MoveTo(read.cursor.Length());
  return true;
}

// The index has five digits and arrives in a WORD, whose highest value is the largest account
// index, so no IndexFits check is needed as for the three-digit kinds.
bool ReadAccountRecord(BlockRead& read)
{
  WORD index = 0;
  if (!ReadNumber5(read, index))
    return false;
  ACCOUNT_RECORD record{};
  // A block that ends after the index, or goes on with a NUL, stands for an empty record:
  // WriteAccountRecords sends an empty text for a record without a reference. Such a block must
  // not reach ReadRecord, which would look for the full layout.
  const bool used = !read.cursor.AtEnd() && read.cursor.Data()[read.cursor.Offset()] != 0;
  if (used && !ReadRecord(read, AccountRecordLayout(), record))
    return false;
  // The empty record is stored as well. It keeps the numbering of the records after it, and it
  // sets its own place to zeros.
  InsertAt(read.data.accountRecords, index, record);
  return true;
}

// From P4000 keys carry their number, one more than the block's index, and
// a key of type 0 is no key.
bool ReadNumberedPaymentKey(BlockRead& read)
{
  WORD index = 0;
  PAYMENT_KEY key{};
  if (!ReadNumber3(read, index) || !ReadRecord(read, PaymentKeyLayout(), key.key))
    return false;
  // The block is accepted but adds no entry, so the list holds only keys with a type.
  if (key.key.type == 0)
    return true;
  key.keyNumber = static_cast<BYTE>(index + (read.convert ? 1 : 0));
  key.flag = 1;
  // Keys are appended in file order and found by keyNumber, not by their place in the list, unlike
  // the payment keys of the earlier generations, which InsertAt puts at their index.
  read.data.numberedPaymentKeys.push_back(key);
  return true;
}

void WriteNumberedPaymentKeys(BlockWrite& write)
{
  for (const PAYMENT_KEY& key : write.data.numberedPaymentKeys) {
    write.out.OpenBlock('T');
    // The block carries an index that is one below the key number: key 5 goes out as 4. Key number
    // 0 goes out as 0, because subtracting from it would wrap round in unsigned arithmetic.
    WriteNumber(write, key.keyNumber > 0 ? key.keyNumber - 1u : 0u, 3);
    WriteRecord(write, PaymentKeyLayout(), key.key);
  }
}

bool ReadTrainingText(BlockRead& read)
{
  std::string text;
  // Bytes that ReadText does not accept as a text are taken as they are, up to the end of the
  // block, so this reader never refuses a block.
  if (!ReadText(read, text))
    text.assign(reinterpret_cast<const char*>(read.cursor.Data() + read.cursor.Offset()), read.cursor.Left());
  read.data.operatorTrainingText = text;
  return true;
}

// As many values as the generation's block has and the block holds: the set-up
// block 'q' of one value comes before the full one.
bool ReadSystemParameters(BlockRead& read)
{
  // The count follows the generation the block was written in, not the one of the object, since
  // that decides how many three-digit values belong to the parameters.
  const std::size_t count = reclayout::BlockSize(SystemParametersLayout(), read.readGeneration) / 3;
  const BYTE* data = read.cursor.Data() + read.cursor.Offset();
  const std::size_t held = read.cursor.Left() / 3;
  // Less than one whole value refuses the block.
  if (held == 0)
    return false;
  // Parameters the block does not reach keep what they had. The one-value block that
  // WriteGeneralKind writes for SetupParameterZero therefore sets parameter 0 alone, and the full
  // block after it sets that one again together with the others.
  for (std::size_t i = 0; i < count && i < held; ++i)
    read.data.settings.systemParameters[i] = static_cast<BYTE>(ReadAsciiToBinary(data + 3 * i, 3));
  return true;
}

// ---- Writers ----------------------------------------------------------------------------

// Entries the index of the block form cannot number are noted and left out.
std::size_t WritableCount(BlockWrite& write, std::size_t size, std::size_t largest, const char* what)
{
  // For 130 group names with a largest index of 127, the first 128 are written and the note speaks
  // of 2. The subtraction below cannot wrap, because this test has already let smaller lists go.
  if (size <= largest + 1)
    return size;
  write.notes.push_back(std::to_string(size - largest - 1) + " " + what +
                        " beyond the highest number a data file can carry were left out.");
  return largest + 1;
}

// Only the text at place 0 is written, always under index 0, even when reading has filled further
// places. An empty list writes no block.
void WriteFirstText(BlockWrite& write, BYTE letter, const std::vector<std::string>& texts)
{
  if (texts.empty())
    return;
  write.out.OpenBlock(letter);
  WriteNumber(write, 0, 3);
  write.out.SendString(texts.front().c_str());
}

// A pass's save lends the next pass's read its texts and account records,
// thousands of blocks, as the blocks would carry them (LentBlocks): no other
// block's read looks at these lists. A text or record the framing would
// refuse, or a block too long, lends nothing: the blocks are written and
// fail the save as they always did.
struct LentText {
  // A WORD is wide enough because WritableCount has already cut the list: the highest index is 255
  // for texts and 65535 for account records.
  WORD index;
  std::string text; // up to its NUL
};
// A type of its own, because TakeLentGeneralBlocks tells the two sorts of run apart by the type
// held in LentBlocks::entries.
struct LentAccount {
  WORD index;
  ACCOUNT_RECORD record; // as its block reads back; zero for the empty block
};

// The weight a block's text and its NUL add, as the framing counts them; 0
// when the framing refuses one of its characters.
std::size_t FramedTextWeight(std::string_view text)
{
  // Without an early way out, so that the look at thousands of texts a pass
  // runs in wide steps.
  std::size_t weight = 1;
  // Refusals are collected here and looked at only after the loop, which keeps the loop free of
  // branches.
  bool refused = false;
  for (const char c : text) {
    const auto byte = static_cast<BYTE>(c);
    weight += dcu::CharWeight(byte);
    refused |= dcu::IsFrameControl(byte);
  }
  // The value 0 cannot be mistaken for a weight: the count starts at 1 for the NUL, so even an
  // empty text weighs 1.
  return refused ? 0 : weight;
}

// Lends the whole list or nothing. The run is built aside and handed over only once every text has
// passed, so after false nothing has been lent and WriteIndexedTexts can write all the blocks.
bool LendTexts(BlockWrite& write, BYTE letter, const std::vector<std::string>& texts, std::size_t n)
{
  std::vector<LentText> lent;
  lent.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Cut at the first NUL, as SendString is given the text as a C string; the next pass then gets
    // the same text from the loan as from a block.
    const std::string_view text(texts[i].c_str());
    const std::size_t weight = FramedTextWeight(text);
    // The 3 stands for the digits of the index that precede the text. If each character weighs 1,
    // the text ABC makes 3 + 4 = 7 with its NUL.
    if (weight == 0 || !dcu::FitsOneBlock(3 + weight))
      return false;
    lent.push_back({static_cast<WORD>(i), std::string(text)});
  }
  write.lendTo->push_back(LentBlocks{letter, std::move(lent)});
  return true;
}

void WriteIndexedTexts(BlockWrite& write, BYTE letter, const std::vector<std::string>& texts, std::size_t largest,
                       const char* what)
{
  // Counted before the choice between lending and writing, so entries that are left out are noted
  // once and in the same way on both paths.
  const std::size_t n = WritableCount(write, texts.size(), largest, what);
  // Without a list to lend to, or when a text cannot be lent, the loop below writes each text as a
  // block of its own.
  if (write.lendTo != nullptr && LendTexts(write, letter, texts, n))
    return;
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock(letter);
    WriteNumber(write, static_cast<DWORD>(i), 3);
    write.out.SendString(texts[i].c_str());
  }
}

// Counterpart of ReadIndexedRecord: a block for each entry, with its place as three digits and
// then the record. Places without content are written too, since leaving them out would lose their
// reset on reading.
template <class Record>
void WriteIndexedRecords(BlockWrite& write, BYTE letter, const reclayout::Layout& layout,
                         const std::vector<Record>& list, std::size_t largest, const char* what)
{
  const std::size_t n = WritableCount(write, list.size(), largest, what);
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock(letter);
    WriteNumber(write, static_cast<DWORD>(i), 3);
    WriteRecord(write, layout, list[i]);
  }
}

template <class Record>
void WriteFirstRecord(BlockWrite& write, BYTE letter, const reclayout::Layout& layout, const std::vector<Record>& list)
{
  if (list.empty())
    return;
  write.out.OpenBlock(letter);
  WriteRecord(write, layout, list.front());
}

// For lists of plain numbers. WriteRecord works on a structure, so each number is wrapped in
// Values, the same structure whose value field the reader takes back out.
template <class Value, class Values>
void WriteIndexedValues(BlockWrite& write, BYTE letter, const reclayout::Layout& layout,
                        const std::vector<Value>& list, const char* what)
{
  const std::size_t n = WritableCount(write, list.size(), kLargestByteIndex, what);
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock(letter);
    WriteNumber(write, static_cast<DWORD>(i), 3);
    Values values{list[i]};
    WriteRecord(write, layout, values);
  }
}

void WriteBarcodeFormats(BlockWrite& write)
{
  // 00004 to 00330 cannot print EAN-128: such an entry goes out as type 3.
  const bool ean128AsType3 = write.dataGeneration >= gen::k00004 && write.dataGeneration <= gen::k00330;
  // One block for each sub-table that has formats. The sub-table number leads the block, as
  // ReadBarcodeFormats expects.
  for (std::size_t subTable = 0; subTable < 3; ++subTable) {
    const std::vector<BARCODE_FORMAT>& table = write.data.barcodeFormats[subTable];
    if (table.empty())
      continue;
    write.out.OpenBlock('A');
    WriteNumber(write, static_cast<DWORD>(subTable), 3);
    // Sub-tables 1 and 2 write their first format only, matching the single one that is read for
    // them.
    const std::size_t n = subTable == 0 ? table.size() : 1;
    for (std::size_t i = 0; i < n; ++i) {
      // A copy, so that the replacement below changes what is written and not the data, which
      // keeps its EAN-128 entries.
      BARCODE_FORMAT entry = table[i];
      // The format text is replaced together with the type, because the old text was made for the
      // other type. In generation 00300 a label format of type 5 goes out as type 3 with
      // 02AAAAVPPPPPC, one of sub-table 1 with 02TTTTVPPPPPC.
      if (ean128AsType3 && entry.type == kEan128) {
        entry.type = 3;
        CopyText(entry.format, subTable == 0 ? kEan128AsType3Label : kEan128AsType3Other);
      }
      WriteRecord(write, BarcodeFormatLayout(), entry);
    }
    // These entries follow the table's own in the same block, so nine label formats make a block
    // of fifteen. They are made here and never enter the data.
    if (subTable == 0 && write.dataGeneration == gen::k00340 && write.own) {
      BARCODE_FORMAT extra{};
      extra.type = 3;
      extra.secondCode = 1;
      CopyText(extra.format, kEan128AsType3Label);
      for (std::size_t i = 0; i < kExtraFormatsOf00340; ++i)
        WriteRecord(write, BarcodeFormatLayout(), extra);
    }
  }
}

// The department list decides whether there is a block at all: if it is empty, scroll values alone
// are not written.
void WriteAssignments(BlockWrite& write)
{
  if (write.data.departmentAssignments.empty())
    return;
  const std::size_t machines = MachineCount(write.limits);
  write.out.OpenBlock('I');
  // All department values come first, then all scroll values, each half exactly as long as the
  // machine count. A shorter list is filled up with 0 and a longer one cut, because
  // ReadAssignments finds the second half by dividing the block in two.
  for (const std::vector<BYTE>* list : {&write.data.departmentAssignments, &write.data.scrollAssignments})
    for (std::size_t i = 0; i < machines; ++i)
      WriteNumber(write, i < list->size() ? (*list)[i] : 0, 3);
}

void WriteOperators(BlockWrite& write)
{
  WriteIndexedRecords(write, 'e', OperatorLayout(), write.data.operators, kLargestByteIndex, "operators");
}

// Lends each record in the form its block would read back in, so fields outside the layout of the
// written generation do not slip into the next pass. As with texts, one refusal lends nothing and
// the blocks are written.
bool LendAccountRecords(BlockWrite& write, const std::vector<ACCOUNT_RECORD>& list, std::size_t n)
{
  const reclayout::BlockProjection& form =
    reclayout::BlockProjection::Shared(AccountRecordLayout(), write.writeGeneration, false);
  // The 5 stands for the digits of the index. MostWeight is the upper bound for a record, so this
  // one test covers the whole list and no record has to be weighed by itself.
  if (!form.Usable() || !dcu::FitsOneBlock(5 + form.MostWeight()))
    return false;
  // Every entry starts as zeros. A record without a reference is not projected and stays so, which
  // is what ReadAccountRecord stores for an empty block.
  std::vector<LentAccount> lent(n);
  for (std::size_t i = 0; i < n; ++i) {
    lent[i].index = static_cast<WORD>(i);
    if (list[i].reference[0] != '\0' && !form.Project(list[i], lent[i].record))
      return false;
  }
  write.lendTo->push_back(LentBlocks{'U', std::move(lent)});
  return true;
}

void WriteAccountRecords(BlockWrite& write)
{
  const std::vector<ACCOUNT_RECORD>& list = write.data.accountRecords;
  const std::size_t n = WritableCount(write, list.size(), kLargestAccountIndex, "account records");
  if (write.lendTo != nullptr && LendAccountRecords(write, list, n))
    return;
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock('U');
    WriteNumber(write, static_cast<DWORD>(i), 5);
    // The number is still sent for an empty record, so it keeps its place. The empty text after it
    // is what ReadAccountRecord recognises.
    if (list[i].reference[0] == '\0')
      write.out.SendString("");
    else
      WriteRecord(write, AccountRecordLayout(), list[i]);
  }
}

// For the parts of the settings that exist once. These blocks have no index and are always
// written, whatever the values.
void WriteSingle(BlockWrite& write, BYTE letter, const reclayout::Layout& layout)
{
  write.out.OpenBlock(letter);
  WriteRecord(write, layout, write.data.settings);
}

} // namespace

// The caller has to look at two answers. With handled false the kind is not a general block and
// the returned true says nothing about it; with handled true, false means that the block did not
// hold what its layout needs.
bool ReadGeneralBlock(QSeriesBlockKind kind, BlockRead& read, bool& handled)
{
  handled = true;
  SYSTEM_DATA& data = read.data;
  if (const std::optional<IndexedTexts> texts = IndexedTextsOf(kind, data))
    return ReadIndexedText(read, *texts->list, texts->largest, texts->what);
  switch (kind) {
  case K::Signon:
    return ReadIndexedText(read, data.signOnTexts, kLargestByteIndex, "sign-on text");
  case K::Signoff:
    return ReadIndexedText(read, data.signOffTexts, kLargestByteIndex, "sign-off text");
  case K::StoreName:
    return ReadIndexedText(read, data.storeNameTexts, kLargestByteIndex, "store name");
  case K::StoredTare: {
    WORD index = 0;
    SIGNED_VALUE value{};
    // The number is read into a wrapper, because ReadRecord fills structures through a layout;
    // only its value goes into the list.
    if (!ReadNumber3(read, index) || !ReadRecord(read, StoredTareLayout(), value))
      return false;
    if (IndexFits(read, index, kLargestByteIndex, "stored tare"))
      InsertAt(data.storedTares, index, value.value);
    return true;
  }
  case K::TaxRates: {
    WORD index = 0;
    UNSIGNED_VALUE value{};
    if (!ReadNumber3(read, index) || !ReadRecord(read, TaxRateLayout(), value))
      return false;
    if (IndexFits(read, index, kLargestByteIndex, "tax rate"))
      InsertAt(data.taxRates, index, value.value);
    return true;
  }
  case K::AddLabel:
    return ReadFrontRecord(read, AddLabelLayout(), data.addLabels);
  case K::BarcodeFormats:
    return ReadBarcodeFormats(read);
  case K::EuroData:
    return ReadFrontRecord(read, EuroDataLayout(), data.euroData);
  case K::Assignments:
    return ReadAssignments(read);
  case K::OperDetails:
    return ReadIndexedRecord(read, OperatorLayout(), data.operators, kLargestByteIndex, "operator",
                             DefaultOperator());
  case K::OperTraining:
    return ReadTrainingText(read);
  case K::Discount:
    return ReadIndexedRecord(read, DiscountLayout(), data.discounts, kLargestSignedIndex, "discount");
  case K::PaymentKeys:
    // From P4000 the keys live in a list of their own with another record type. WriteGeneralKind
    // chooses by the same generation test, so reading and writing use the same list.
    if (read.dataGeneration >= gen::kP4000)
      return ReadNumberedPaymentKey(read);
    return ReadIndexedRecord(read, PaymentKeyLayout(), data.paymentKeys, kLargestByteIndex, "payment key");
  case K::SecurityLog: {
    SECURITY_LOG entry{};
    if (!ReadRecord(read, SecurityLogLayout(), entry))
      return false;
    // Entries have no index and are appended, so their order is that of the blocks in the file.
    data.securityLog.push_back(entry);
    return true;
  }
  case K::AccountEntry:
    return ReadRecord(read, AccountEntryLayout(), data.settings);
  case K::AccountRecord:
    return ReadAccountRecord(read);
  case K::TotalsReportConfig:
    return ReadRecord(read, TotalsReportConfigLayout(), data.settings);
  case K::BatchPromoTable:
    return ReadIndexedRecord(read, BatchPromotionLayout(), data.batchPromotions, kLargestByteIndex,
                             "batch promotion");
  case K::SystemParameters:
    return ReadSystemParameters(read);
  default:
    handled = false;
    return true;
  }
}

// True means that the writer belongs to this group, not that a block was written: an empty list
// may have put out nothing. False leaves the writer to the caller.
bool WriteGeneralKind(SystemWriter writer, BlockWrite& write)
{
  const SYSTEM_DATA& data = write.data;
  using W = SystemWriter;
  switch (writer) {
  case W::Assignments:
    WriteAssignments(write);
    return true;
  case W::SystemParameters:
    WriteSingle(write, 'q', SystemParametersLayout());
    return true;
  case W::SignOn:
    WriteFirstText(write, '3', data.signOnTexts);
    return true;
  case W::SignOff:
    WriteFirstText(write, '4', data.signOffTexts);
    return true;
  case W::StoreName:
    WriteFirstText(write, '5', data.storeNameTexts);
    return true;
  case W::SalesMessages:
    WriteIndexedTexts(write, '1', data.salesMessages, kLargestByteIndex, "sales messages");
    return true;
  case W::ScrollMessages:
    WriteIndexedTexts(write, '7', data.scrollMessages, kLargestByteIndex, "scroll messages");
    return true;
  case W::GroupNames:
    WriteIndexedTexts(write, 'D', data.groupNames, kLargestSignedIndex, "group names");
    return true;
  case W::BarcodeFormats:
    WriteBarcodeFormats(write);
    return true;
  case W::StoredTares:
    WriteIndexedValues<LONG, SIGNED_VALUE>(write, '<', StoredTareLayout(), data.storedTares, "stored tares");
    return true;
  case W::AddLabel:
    WriteFirstRecord(write, '6', AddLabelLayout(), data.addLabels);
    return true;
  case W::TaxRates:
    WriteIndexedValues<DWORD, UNSIGNED_VALUE>(write, '=', TaxRateLayout(), data.taxRates, "tax rates");
    return true;
  case W::DepartmentNames:
    WriteIndexedTexts(write, '@', data.departmentNames, kLargestByteIndex, "department names");
    return true;
  case W::EuroData:
    WriteFirstRecord(write, 'C', EuroDataLayout(), data.euroData);
    return true;
  case W::Operators:
    WriteOperators(write);
    return true;
  case W::TrainingText:
    // Written even when the text is empty, unlike the sign-on, sign-off and store name texts,
    // which write no block for an empty list.
    write.out.OpenBlock('f');
    write.out.SendString(data.operatorTrainingText.c_str());
    return true;
  case W::Discounts:
    WriteIndexedRecords(write, 'g', DiscountLayout(), data.discounts, kLargestSignedIndex, "discounts");
    return true;
  case W::PaymentKeys:
    if (write.dataGeneration >= gen::kP4000)
      WriteNumberedPaymentKeys(write);
    else
      WriteIndexedRecords(write, 'T', PaymentKeyLayout(), data.paymentKeys, kLargestByteIndex, "payment keys");
    return true;
  case W::BatchPromotions:
    WriteIndexedRecords(write, 'S', BatchPromotionLayout(), data.batchPromotions, kLargestByteIndex,
                        "batch promotions");
    return true;
  case W::AccountEntry:
    WriteSingle(write, 'i', AccountEntryLayout());
    return true;
  case W::AccountRecords:
    WriteAccountRecords(write);
    return true;
  case W::TotalsReportConfig:
    WriteSingle(write, 'Z', TotalsReportConfigLayout());
    return true;
  case W::SetupParameterZero:
    // A block of the letter used for the full parameters but with a single value of 0;
    // ReadSystemParameters takes it as parameter 0.
    write.out.OpenBlock('q');
    WriteNumber(write, 0, 3);
    return true;
  default:
    return false;
  }
}

bool TakeLentGeneralBlocks(QSeriesBlockKind kind, BlockRead& read, const LentBlocks& run, bool& handled)
{
  handled = true;
  SYSTEM_DATA& data = read.data;
  // The pointer form of any_cast gives null when the run holds another type, so each sort of run
  // can be tried in turn without an exception.
  if (const auto* accounts = std::any_cast<std::vector<LentAccount>>(&run.entries)) {
    // A run of account records offered for another kind is refused with handled left true: the
    // entries are known here, but not for this kind.
    if (kind != K::AccountRecord)
      return false;
    // No limit is checked, since the index was cut to the account range before the records were
    // lent.
    for (const LentAccount& entry : *accounts)
      InsertAt(data.accountRecords, entry.index, entry.record);
    return true;
  }
  const auto* texts = std::any_cast<std::vector<LentText>>(&run.entries);
  // Neither texts nor account records: handled becomes false, so that the caller can tell a
  // foreign run from a refused one.
  if (texts == nullptr) {
    handled = false;
    return false;
  }
  const std::optional<IndexedTexts> lists = IndexedTextsOf(kind, data);
  if (!lists)
    return false;
  // The limits and notes are those of ReadIndexedText, so a lent text is treated exactly as one
  // that came in a block.
  for (const LentText& entry : *texts)
    if (IndexFits(read, entry.index, lists->largest, lists->what))
      InsertAt(*lists->list, entry.index, entry.text);
  return true;
}

} // namespace sysdata
