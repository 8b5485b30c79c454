// The carcass and traceability blocks of a system file: references of
// origin, cutting and slaughter, carcass format and barcode, set-up, online
// records, data names, AI tables, categories, breeds, types, species and
// limits.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemBlocks.h"
#include "convert/system/SystemLayouts.h"
#include "core/app/AppCore.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/DCUFraming.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace sysdata {

bool HeldReferenceNumbers::Holds(const std::vector<CARCASS_REF>& list, WORD number)
{
  if (m_held.empty() || list.size() < m_seen) {
    m_held.assign(std::size_t{0xFFFF} + 1, false);
    m_seen = 0;
  }
  for (; m_seen < list.size(); ++m_seen)
    m_held[list[m_seen].number] = true;
  // A number held is rare (a file giving an origin twice): the list itself
  // confirms it.
  return m_held[number] &&
         std::any_of(list.begin(), list.end(), [number](const CARCASS_REF& ref) { return ref.number == number; });
}

namespace {

using K = QSeriesBlockKind;

// Generation 00005 written for 00004 numbers its references 0 to 99.
constexpr std::size_t kReferencesOf00004 = 100;
constexpr std::size_t kByteIndexes = 256;
constexpr std::size_t kBarcodeKept = 25;

// Codes that generation 00300 gives the data names and AI entries of an
// older file by their place.
constexpr std::array<const char*, 22> kDataNameCodes = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A",
                                                        "B", "E", "I", "J", "L", "Q", "T", "U", "V", "W", "Y"};
constexpr std::array<const char*, 19> kAICodes = {"0", "1", "2", "3", "4", "5", "6",  "7",  "8", "9",
                                                  "A", "B", "E", "I", "J", "K0", "K1", "Q", "Z"};

template <std::size_t N>
const char* CodeOfPlace(const std::array<const char*, N>& codes, std::size_t place)
{
  return place < codes.size() ? codes[place] : "";
}

// A reference's name travels only with a number and a name.
bool NameTravels(const CARCASS_REF& ref) { return ref.number != 0 && !ref.name.empty(); }

// A reference as its block carries it: the index of the generations that
// index them, the number, and the name up to its NUL in its field's room
// (empty: the block holds the number alone).
struct LentReference {
  WORD index;
  WORD number;
  SharedText name;
};

// The list of a reference block's kind, null for another kind.
std::vector<CARCASS_REF>* ReferenceListOf(QSeriesBlockKind kind, SYSTEM_DATA& data, bool& origins)
{
  origins = kind == K::CarcassOrigin;
  switch (kind) {
  case K::CarcassOrigin:
    return &data.carcassOrigins;
  case K::CarcassCuttingRef:
  case K::CuttingRef:
    return &data.cuttingReferences;
  case K::CarcassSlaughterRef:
  case K::SlaughterRef:
    return &data.slaughterReferences;
  default:
    return nullptr;
  }
}

// The list of a named reference block's kind, appended to (null: a kind
// the object's generation reads and leaves); appended false for another kind.
std::vector<CARCASS_REF>* AppendedListOf(QSeriesBlockKind kind, const BlockRead& read, bool& appended)
{
  appended = true;
  switch (kind) {
  case K::CarcassCategory:
    return &read.data.carcassCategories;
  case K::CarcassBreed:
    return &read.data.carcassBreeds;
  case K::CarcassType:
    return &read.data.carcassTypes;
  case K::CarcassSpecies:
    return read.dataGeneration < gen::k00350 ? nullptr : &read.data.carcassSpecies;
  default:
    appended = false;
    return nullptr;
  }
}

// What the read of one reference block keeps of the reference it holds.
void TakeReference(BlockRead& read, std::vector<CARCASS_REF>& list, bool origins, WORD index, CARCASS_REF ref)
{
  if (read.readGeneration <= gen::k00004) {
    InsertAt(list, index, ref);
    return;
  }
  // From 00006 an origin is kept once per number, and only with a name.
  if (origins && read.dataGeneration >= gen::k00006) {
    if (ref.name.empty() || read.heldOrigins->Holds(list, ref.number))
      return;
  }
  list.push_back(std::move(ref));
}

bool ReadReference(BlockRead& read, std::vector<CARCASS_REF>& list, bool origins)
{
  const bool indexed = read.readGeneration <= gen::k00004;
  WORD index = 0;
  if (indexed && !ReadNumber3(read, index))
    return false;
  // The number, five digits, then the name when the block goes on: read
  // apart, without the reference's fields (a file gives thousands of them).
  WORD number = 0;
  if (!ReadNumber5(read, number))
    return false;
  std::string name;
  if (!read.cursor.AtEnd() && !ReadText(read, name))
    return false;
  TakeReference(read, list, origins, index, CARCASS_REF{number, RefName(name)});
  return true;
}

bool ReadWholeText(BlockRead& read, std::string& text)
{
  if (!ReadText(read, text))
    text.assign(reinterpret_cast<const char*>(read.cursor.Data() + read.cursor.Offset()), read.cursor.Left());
  return true;
}

bool ReadOnlineRecord(BlockRead& read)
{
  WORD index = 0;
  CARCASS_ONLINE_RECORD record{};
  if (!ReadNumber3(read, index))
    return false;
  // A record not in use may come as its index and an empty text, without a
  // state (other writers leave it out); it stays an unused record.
  if (!read.cursor.AtEnd() && read.cursor.Data()[read.cursor.Offset()] == 0)
    read.cursor.MoveTo(read.cursor.Offset() + 1);
  else if (!ReadRecord(read, OnlineRecordStateLayout(), record))
    return false;
  if (record.state == kOnlineRecordUsed) {
    if (!ReadRecord(read, OnlineRecordLayout(), record))
      return false;
    // From 00006 the one text of the block is both texts.
    if (read.readGeneration >= gen::k00005 && read.dataGeneration >= gen::k00006)
      std::copy(std::begin(record.second), std::end(record.second), std::begin(record.first));
  }
  if (index >= kByteIndexes)
    return true;
  InsertAt(read.data.onlineCarcassRecords, index, record);
  return true;
}

bool ReadDataName(BlockRead& read)
{
  CARC_DATANAMES name{};
  if (read.readGeneration >= gen::k00300) {
    if (!ReadRecord(read, CarcassDataNameLayout(), name))
      return false;
    read.data.carcassDataNames.push_back(name);
    return true;
  }
  WORD index = 0;
  if (!ReadNumber3(read, index) || !ReadRecord(read, CarcassDataNameLayout(), name))
    return false;
  if (index >= kByteIndexes)
    return true;
  name.flag = 1;
  if (read.dataGeneration >= gen::k00300)
    CopyText(name.code, CodeOfPlace(kDataNameCodes, index));
  InsertAt(read.data.carcassDataNames, index, name);
  return true;
}

bool ReadAI(BlockRead& read)
{
  CARC_AI entry{};
  if (read.readGeneration < gen::k00300) {
    WORD index = 0;
    if (!ReadNumber3(read, index) || !ReadRecord(read, CarcassAILayout(), entry))
      return false;
    if (index >= kByteIndexes)
      return true;
    if (read.dataGeneration >= gen::k00300)
      CopyText(entry.ai, CodeOfPlace(kAICodes, index));
    InsertAt(read.data.carcassAI, index, entry);
    return true;
  }
  WORD selector = 0;
  if (read.readGeneration >= gen::k00340 && !ReadNumber3(read, selector))
    return false;
  if (!ReadRecord(read, CarcassAILayout(), entry))
    return false;
  if (selector == 0)
    read.data.carcassAI.push_back(entry);
  else if (selector == 1 && read.dataGeneration >= gen::k00350)
    read.data.carcassSecondAI.push_back(entry);
  else
    read.notes.push_back("An AI entry of table " + std::to_string(selector) +
                         " has no table in this data generation and was left out.");
  return true;
}

bool ReadAppendedRef(BlockRead& read, std::vector<CARCASS_REF>& list)
{
  CARCASS_REF_FIELDS fields{};
  if (!ReadRecord(read, CarcassRefLayout(), fields))
    return false;
  list.push_back(RefOfFields(fields));
  return true;
}

// ---- Writers ----------------------------------------------------------------------------

// Which entries of a reference list its blocks carry and how: the index of
// the generations that index them, the named entries alone, up to most.
struct ReferenceBlocks {
  bool indexed;
  bool onlyNamed;
  std::size_t most;

  // visit(place, ref, named) for each entry written, in order; named: the
  // name goes with the number (else the number alone). Stops when visit
  // returns false.
  template <class Visit>
  bool ForEach(const std::vector<CARCASS_REF>& list, Visit visit) const
  {
    for (std::size_t i = 0; i < list.size() && i < most; ++i) {
      const CARCASS_REF& ref = list[i];
      if (onlyNamed && ref.name.empty())
        continue;
      if (!visit(i, ref, onlyNamed || NameTravels(ref)))
        return false;
    }
    return true;
  }
};

// The references as their blocks would carry them, for the next pass's
// read: false, nothing lent, when a name holds a character the framing
// refuses (the blocks then fail the save as they always did).
bool LendReferences(BlockWrite& write, BYTE letter, const std::vector<CARCASS_REF>& list, const ReferenceBlocks& blocks)
{
  std::vector<LentReference> lent;
  lent.reserve(std::min(list.size(), blocks.most));
  const bool framed = blocks.ForEach(list, [&](std::size_t i, const CARCASS_REF& ref, bool named) {
    SharedText name = named ? SharedRefName(ref.name) : SharedText();
    const std::string_view text = name;
    if (std::any_of(text.begin(), text.end(), [](char c) { return dcu::IsFrameControl(static_cast<BYTE>(c)); }))
      return false;
    lent.push_back({static_cast<WORD>(blocks.indexed ? i : 0), ref.number, std::move(name)});
    return true;
  });
  if (!framed)
    return false;
  write.lendTo->push_back(LentBlocks{letter, std::move(lent)});
  return true;
}

// A reference list's blocks, or, where only the next pass reads them, the
// list lent to it (tens of thousands of blocks).
void WriteReferenceBlocks(BlockWrite& write, BYTE letter, const std::vector<CARCASS_REF>& list,
                          const ReferenceBlocks& blocks)
{
  if (write.lendTo != nullptr && LendReferences(write, letter, list, blocks))
    return;
  RefFieldsWriter fields;
  blocks.ForEach(list, [&](std::size_t i, const CARCASS_REF& ref, bool named) {
    write.out.OpenBlock(letter);
    if (blocks.indexed)
      WriteNumber(write, static_cast<DWORD>(i), 3);
    // The number alone is five digits, as ReadReference reads it.
    if (named)
      WriteRecord(write, CarcassRefLayout(), fields.Of(ref));
    else
      WriteNumber(write, ref.number, 5);
    return true;
  });
}

void WriteReferences(BlockWrite& write, BYTE letter, const std::vector<CARCASS_REF>& list, const char* what)
{
  const int data = write.dataGeneration;
  const bool indexed = write.writeGeneration <= gen::k00004;
  // Where only named references go, each goes with its name.
  const bool onlyNamed = (data == gen::k00300 && write.own) || data >= gen::k00310;
  const std::size_t most = !indexed ? list.size() : data == gen::k00005 ? kReferencesOf00004 : kByteIndexes;
  std::size_t dropped = 0;
  for (std::size_t i = most; i < list.size(); ++i)
    if (!onlyNamed || !list[i].name.empty())
      ++dropped;
  WriteReferenceBlocks(write, letter, list, ReferenceBlocks{indexed, onlyNamed, most});
  if (dropped > 0)
    write.notes.push_back(std::to_string(dropped) + " " + what + " beyond the first " + std::to_string(most) +
                          " were left out: the older data generation holds no more.");
}

// Seven zeros in a row end what the older generation reads of the barcode:
// the digits after them lose their leading zeros, and 25 characters remain.
std::string ShortenedCarcassBarcode(const std::string& barcode)
{
  std::string result = barcode;
  const std::size_t run = barcode.find("0000000");
  if (run != std::string::npos) {
    std::string rest = barcode.substr(run + 7);
    const std::size_t digit = rest.find_first_not_of('0');
    rest.erase(0, digit == std::string::npos ? rest.size() : digit);
    result = barcode.substr(0, run + 7) + rest;
  }
  return result.substr(0, std::min(result.size(), kBarcodeKept));
}

void WriteText(BlockWrite& write, BYTE letter, const std::string& text)
{
  write.out.OpenBlock(letter);
  write.out.SendString(text.c_str());
}

void WriteOnlineRecords(BlockWrite& write)
{
  const std::vector<CARCASS_ONLINE_RECORD>& list = write.data.onlineCarcassRecords;
  const std::size_t n = std::min(list.size(), kByteIndexes);
  for (std::size_t i = 0; i < n; ++i) {
    CARCASS_ONLINE_RECORD record = list[i];
    write.out.OpenBlock('p');
    WriteNumber(write, static_cast<DWORD>(i), 3);
    // The state travels with every record, so an unused one keeps its own.
    WriteRecord(write, OnlineRecordStateLayout(), record);
    if (record.state != kOnlineRecordUsed)
      continue;
    // An 00004 file carries the second text in both places.
    if (write.writeGeneration <= gen::k00004)
      std::copy(std::begin(record.second), std::end(record.second), std::begin(record.first));
    WriteRecord(write, OnlineRecordLayout(), record);
  }
}

void WriteDataNames(BlockWrite& write)
{
  const std::vector<CARC_DATANAMES>& list = write.data.carcassDataNames;
  const bool indexed = write.writeGeneration < gen::k00300;
  const std::size_t n = indexed ? std::min(list.size(), kByteIndexes) : list.size();
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock('V');
    if (indexed)
      WriteNumber(write, static_cast<DWORD>(i), 3);
    WriteRecord(write, CarcassDataNameLayout(), list[i]);
  }
}

// The conversion actions whose output is an HN scale's: no second AI table.
bool ActionHasSecondAITable(int action) { return action != 3 && action != 4 && action != 5 && action != 8; }

void WriteAITable(BlockWrite& write, const std::vector<CARC_AI>& table, WORD selector)
{
  const bool indexed = write.writeGeneration < gen::k00300;
  const bool selected = write.writeGeneration >= gen::k00340;
  const std::size_t n = indexed ? std::min(table.size(), kByteIndexes) : table.size();
  for (std::size_t i = 0; i < n; ++i) {
    write.out.OpenBlock('W');
    if (indexed)
      WriteNumber(write, static_cast<DWORD>(i), 3);
    if (selected)
      WriteNumber(write, selector, 3);
    WriteRecord(write, CarcassAILayout(), table[i]);
  }
}

void WriteAI(BlockWrite& write)
{
  WriteAITable(write, write.data.carcassAI, 0);
  if (write.dataGeneration >= gen::k00350 && write.writeGeneration >= gen::k00340 &&
      ActionHasSecondAITable(write.action))
    WriteAITable(write, write.data.carcassSecondAI, 1);
}

void WriteNamedRefs(BlockWrite& write, BYTE letter, const std::vector<CARCASS_REF>& list)
{
  WriteReferenceBlocks(write, letter, list, ReferenceBlocks{false, true, list.size()});
}

} // namespace

bool ReadCarcassBlock(QSeriesBlockKind kind, BlockRead& read, bool& handled)
{
  handled = true;
  SYSTEM_DATA& data = read.data;
  bool origins = false;
  if (std::vector<CARCASS_REF>* list = ReferenceListOf(kind, data, origins))
    return ReadReference(read, *list, origins);
  bool appended = false;
  std::vector<CARCASS_REF>* named = AppendedListOf(kind, read, appended);
  if (appended)
    return named == nullptr || ReadAppendedRef(read, *named);
  switch (kind) {
  case K::CarcassFormat:
    return ReadWholeText(read, data.carcassFormat);
  case K::CarcassBarcode:
    return ReadWholeText(read, data.carcassBarcode);
  case K::CarcassSetup:
    return ReadRecord(read, CarcassSetupLayout(), data.settings);
  case K::CarcassOnlineRecord:
    return ReadOnlineRecord(read);
  case K::CarcassDataName:
    return ReadDataName(read);
  case K::CarcassAI:
    return ReadAI(read);
  case K::CarcassLimits: {
    CARCASS_LIMITS limit{};
    if (!ReadRecord(read, CarcassLimitsLayout(), limit))
      return false;
    data.carcassLimits.push_back(limit);
    return true;
  }
  default:
    handled = false;
    return true;
  }
}

bool TakeLentReferences(QSeriesBlockKind kind, BlockRead& read, const LentBlocks& run)
{
  const auto* lent = std::any_cast<std::vector<LentReference>>(&run.entries);
  if (lent == nullptr)
    return false;
  bool origins = false;
  if (std::vector<CARCASS_REF>* list = ReferenceListOf(kind, read.data, origins)) {
    for (const LentReference& ref : *lent)
      TakeReference(read, *list, origins, ref.index, CARCASS_REF{ref.number, ref.name});
    return true;
  }
  bool appended = false;
  std::vector<CARCASS_REF>* named = AppendedListOf(kind, read, appended);
  if (named != nullptr)
    for (const LentReference& ref : *lent)
      named->push_back(CARCASS_REF{ref.number, ref.name});
  return appended;
}

bool WriteCarcassKind(SystemWriter writer, BlockWrite& write)
{
  const SYSTEM_DATA& data = write.data;
  using W = SystemWriter;
  switch (writer) {
  case W::CarcassOrigins:
    WriteReferences(write, '`', data.carcassOrigins, "origin references");
    return true;
  case W::CuttingReferences:
    WriteReferences(write, 'b', data.cuttingReferences, "cutting references");
    return true;
  case W::SlaughterReferences:
    WriteReferences(write, 'a', data.slaughterReferences, "slaughter references");
    return true;
  case W::CarcassFormat: {
    std::string format = data.carcassFormat;
    if (format.empty() && write.dataGeneration >= gen::k00005)
      format = GetLangString(4, "defaultCarcassFormat", 6115);
    WriteText(write, 'c', format);
    return true;
  }
  case W::CarcassBarcode:
    WriteText(write, 'd',
              write.dataGeneration <= gen::k00002 && !write.own ? ShortenedCarcassBarcode(data.carcassBarcode)
                                                                : data.carcassBarcode);
    return true;
  case W::CarcassSetup:
    write.out.OpenBlock(write.writeGeneration < gen::k00300 ? 'j' : 'F');
    WriteRecord(write, CarcassSetupLayout(), data.settings);
    return true;
  case W::OnlineCarcassRecords:
    WriteOnlineRecords(write);
    return true;
  case W::CarcassDataNames:
    WriteDataNames(write);
    return true;
  case W::CarcassAI:
    WriteAI(write);
    return true;
  case W::CarcassCategories:
    WriteNamedRefs(write, 'r', data.carcassCategories);
    return true;
  case W::CarcassBreeds:
    WriteNamedRefs(write, 's', data.carcassBreeds);
    return true;
  case W::CarcassTypes:
    WriteNamedRefs(write, 't', data.carcassTypes);
    return true;
  case W::CarcassSpecies:
    WriteNamedRefs(write, 'v', data.carcassSpecies);
    return true;
  case W::CarcassLimits:
    for (const CARCASS_LIMITS& limit : data.carcassLimits) {
      write.out.OpenBlock('u');
      WriteRecord(write, CarcassLimitsLayout(), limit);
    }
    return true;
  default:
    return false;
  }
}

} // namespace sysdata
