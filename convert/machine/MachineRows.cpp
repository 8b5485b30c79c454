// The rows of "Machine Data": which tables a generation writes and asks a
// scale for, their record versions as a table, and each table's payload
// read and written over the layouts of MachineRecords.h.
#include "convert/machine/MachineRows.h"

#include "convert/layout/BinaryCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace machine {

namespace {

using reclayout::PackRecord;
using reclayout::UnpackRecord;

// Record versions of the tables by the family's generation: own, and with
// the downgrade flag set. The machine parameters' follow their record
// (MachineParamsLayout).
struct TableVersion {
  WORD table;
  int firstGeneration;
  WORD own;
  WORD downgrade;
};
// TableCVN takes the last row that fits, so the rows of one table must stay in rising order of
// firstGeneration.
constexpr TableVersion kTableVersions[] = {
  {kDedicatedKeysTable, gen::kP4000, 4000, 4000}, {kDedicatedKeysTable, gen::kP5000, 5000, 4000},
  {kDedicatedKeysTable, gen::kP5200, 5000, 5000}, {kOperatorKeysTable, gen::kP4000, 4000, 4000},
  {kHotKeysTable, gen::kP4000, 3300, 3300},       {kHotKeysTable, gen::kP5000, 5000, 3300},
  {kHotKeysTable, gen::kP5200, 5200, 5000},       {kHotKeysTable, gen::kP5300, 5300, 5200},
  {kCustomMenusTable, gen::kP4000, 4000, 4000},   {kCustomMenusTable, gen::kP5200, 5200, 4000},
  {kCustomMenusTable, gen::kP5300, 5200, 5200},   {kKeyboardsTable, gen::kP5200, 5200, 5200},
};

// The order here is the order in which the tables are asked for. The hot keys are in the list for
// P4000 too, though ReadMachineRow passes their payload over for P4000 data.
constexpr WORD kOlderReceive[] = {kMachineParamsTable, kDedicatedKeysTable, kOperatorKeysTable, kHotKeysTable,
                                  kCustomMenusTable};
// From P5200 the operator keys live in the keyboards.
constexpr WORD kKeyboardReceive[] = {kMachineParamsTable, kDedicatedKeysTable, kHotKeysTable, kCustomMenusTable};

// P5000 added keys and the functions 42 to 45.
constexpr std::size_t kP5000Keys = 202;
constexpr std::size_t kP4100Keys = 200;
// Both ends belong to the range: DedicatedKeysWritten drops 42 and 45 as well as what lies
// between.
constexpr BYTE kFirstP5000Function = 42;
constexpr BYTE kLastP5000Function = 45;

// The 47-byte record as P4000 packs it: TraceCode big-endian.
char RecordOrder(int generation, char order)
{
  // Packing and unpacking both go through here, so a P4000 record gets the same byte order both
  // ways whatever the caller passes.
  return generation <= gen::kP4000 ? 'N' : order;
}

// The P4000 value array in position order, whatever layout filled it; the
// values past the positions follow as held.
std::vector<UINT> PositionValues(const MACHINE_DATA& data)
{
  // Values held at exactly the P4000 places are in position order already and go back as they are.
  const BlockPlaces all = MachineValuesRead(gen::kP4000);
  if (data.places == all)
    return data.values;
  std::vector<UINT> ordered;
  const auto positions = MachineValuePositions();
  for (std::size_t p = 0; p < positions.size(); ++p) {
    // The initial value stands in for a position where HeldValue gives nothing, so each position
    // yields one value and the index stays the position number.
    UINT value = positions[p].initial;
    HeldValue(data.values, data.places, p, value);
    ordered.push_back(value);
  }
  // The values from PlaceCount on belong to no position. They are appended so that the bytes kept
  // at 45 and 46 can still be found.
  for (std::size_t i = PlaceCount(data.places); i < data.values.size(); ++i)
    ordered.push_back(data.values[i]);
  return ordered;
}

// The P4000 value array's place for the two bytes the block files never
// carried, so that a P4000 file read and written keeps them.
constexpr std::size_t kPassportBarcodeValue = 45;
constexpr std::size_t kPrintkeySetupValue = 46;

bool ReadValueArray(std::span<const BYTE> payload, MACHINE_DATA& data)
{
  // The record is unpacked into a local first, so a payload cut short leaves the held values and
  // places as they were.
  MACHINE_PARAMS record{};
  if (!UnpackMachineParams(payload, gen::kP4000, 'N', record))
    return false;
  std::vector<UINT> values = MachineValuesFromRecord(record, payload.size());
  // The two bytes are copied by index, apart from the positions; ValueArrayRecord puts them back
  // from the same places, 45 and 46.
  values[kPassportBarcodeValue] = record.m_nPassportBarcode;
  values[kPrintkeySetupValue] = record.m_nPrintkeySetup;
  data.values = std::move(values);
  // The places must change together with the values, since PositionValues reads the array by them.
  data.places = MachineValuesRead(gen::kP4000);
  return true;
}

std::optional<std::vector<BYTE>> ValueArrayRecord(const MACHINE_DATA& data)
{
  if (data.values.empty())
    return std::nullopt;
  const std::vector<UINT> values = PositionValues(data);
  MACHINE_PARAMS record{};
  MachineValuesToRecord(values, record);
  // An array of 46 values or fewer, such as one without the two extra bytes, leaves them as
  // MachineValuesToRecord left the record.
  if (values.size() > kPrintkeySetupValue) {
    record.m_nPassportBarcode = static_cast<BYTE>(values[kPassportBarcodeValue]);
    record.m_nPrintkeySetup = static_cast<BYTE>(values[kPrintkeySetupValue]);
  }
  return PackMachineParams(record, gen::kP4000, 'N');
}

template <class Values>
std::vector<Values> ReadRecords(const reclayout::Layout& layout, std::span<const BYTE> payload, std::size_t size,
                                int generation, char order)
{
  // The division drops an incomplete entry at the end: 20 bytes of 9-byte keys give 2 keys, and
  // the last 2 bytes are ignored. An empty payload gives an empty list.
  std::vector<Values> out(payload.size() / size);
  for (std::size_t i = 0; i < out.size(); ++i)
    UnpackRecord(layout, payload.subspan(i * size, size), out[i], generation, order);
  return out;
}

template <class Values>
std::vector<BYTE> WriteRecords(const reclayout::Layout& layout, std::span<const Values> records, int generation,
                               char order)
{
  std::vector<BYTE> out;
  for (const Values& record : records)
    reclayout::AppendRecord(out, layout, record, generation, order);
  return out;
}

} // namespace

std::vector<WORD> TablesWritten(int dataGeneration, int writtenGeneration)
{
  std::vector<WORD> tables{kMachineParamsTable};
  if (writtenGeneration < gen::kP5200)
    tables.push_back(kDedicatedKeysTable);
  // Operator entries need both sides below P5200. P5300 data written as P5000 gives tables 24, 26,
  // 93 and 94 without 107, while P5000 data written as P5000 has 107 as well.
  if (writtenGeneration < gen::kP5200 && dataGeneration < gen::kP5200)
    tables.push_back(kOperatorKeysTable);
  // P4000 has no hot keys.
  if (writtenGeneration >= gen::kP4100)
    tables.push_back(kHotKeysTable);
  tables.push_back(kCustomMenusTable);
  if (writtenGeneration >= gen::kP5200)
    tables.push_back(kKeyboardsTable);
  return tables;
}

std::span<const WORD> TablesReceived(int dataGeneration)
{
  if (dataGeneration >= gen::kP5200)
    return kKeyboardReceive;
  return kOlderReceive;
}

WORD TableCVN(WORD table, int dataGeneration, bool downgrade)
{
  // The machine parameters have no rows in kTableVersions. With the downgrade flag their version
  // is the one the layout gives for the generation number one lower.
  if (table == kMachineParamsTable)
    return reclayout::RecordCVN(MachineParamsLayout(), dataGeneration - (downgrade ? 1 : 0));
  const TableVersion* found = nullptr;
  // The loop runs on to the last fitting row instead of stopping at the first. Hot keys of P6100
  // fit all four of their rows and end at the P5300 one: 5300, or 5200 with the downgrade flag.
  for (const TableVersion& row : kTableVersions)
    if (row.table == table && row.firstGeneration <= dataGeneration)
      found = &row;
  if (found == nullptr)
    return 0;
  return downgrade ? found->downgrade : found->own;
}

std::size_t MachineRecordSize(int generation)
{
  // A generation before P4000 counts as P4000 and gets its 47 bytes, the same floor that packing
  // and unpacking use.
  return reclayout::RecordSize(MachineParamsLayout(), std::max(generation, static_cast<int>(gen::kP4000)));
}

std::vector<BYTE> PackMachineParams(const MACHINE_PARAMS& params, int generation, char order)
{
  generation = std::max(generation, static_cast<int>(gen::kP4000));
  return PackRecord(MachineParamsLayout(), params, generation, RecordOrder(generation, order));
}

bool UnpackMachineParams(std::span<const BYTE> record, int generation, char order, MACHINE_PARAMS& params)
{
  generation = std::max(generation, static_cast<int>(gen::kP4000));
  return UnpackRecord(MachineParamsLayout(), record, params, generation, RecordOrder(generation, order));
}

HOT_KEY HotKeyOf(std::span<const BYTE> table, std::size_t entry)
{
  // The entry must lie inside the table, below table.size() / 6; the index is not checked here.
  HOT_KEY hot{};
  const BYTE* at = table.data() + entry * kHotKeyBytes;
  // State is copied bytewise because an entry in a byte table need not be aligned for a WORD. It
  // stays in the PC's order; only PackHotKeys and UnpackHotKeys turn it.
  std::memcpy(&hot.m_nState, at, sizeof hot.m_nState);
  hot.m_nSubSequence = at[2];
  hot.m_nSequenceState = at[3];
  hot.m_nStateIdx = at[4];
  hot.m_nStateByt = at[5];
  return hot;
}

void SetHotKey(std::vector<BYTE>& table, std::size_t entry, const HOT_KEY& hot)
{
  // The table is not grown here, so it must already hold the entry.
  BYTE* at = table.data() + entry * kHotKeyBytes;
  std::memcpy(at, &hot.m_nState, sizeof hot.m_nState);
  at[2] = hot.m_nSubSequence;
  at[3] = hot.m_nSequenceState;
  at[4] = hot.m_nStateIdx;
  at[5] = hot.m_nStateByt;
}

namespace {

// The held table is the row's form with State in the PC's byte order (as
// HotKeyOf and SetHotKey keep it): between the two only each State turns,
// where the row's order is the other. A table of a few hundred entries is
// not read and written field by field on every pass.
std::vector<BYTE> WholeEntriesInOrder(std::span<const BYTE> from, char order)
{
  // Dividing and multiplying by 6 rounds down to whole entries, so 20 bytes become 18. The swap
  // below relies on this, as it touches two bytes at each entry start.
  std::vector<BYTE> out(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(from.size() / kHotKeyBytes * kHotKeyBytes));
  if (reclayout::IsBigEndianLetter(order) != (std::endian::native == std::endian::big))
    for (std::size_t at = 0; at < out.size(); at += kHotKeyBytes)
      std::swap(out[at], out[at + 1]);
  return out;
}

} // namespace

std::vector<BYTE> PackHotKeys(std::span<const BYTE> table, char order)
{
  // Swapping two bytes is its own inverse, which is why packing and unpacking share one function.
  return WholeEntriesInOrder(table, order);
}

std::vector<BYTE> UnpackHotKeys(std::span<const BYTE> payload, char order)
{
  return WholeEntriesInOrder(payload, order);
}

std::vector<DEDICATED_KEY> DedicatedKeysWritten(std::span<const DEDICATED_KEY> keys, int dataGeneration,
                                                int writtenGeneration)
{
  std::vector<DEDICATED_KEY> written(keys.begin(), keys.end());
  // A P5000 file is only filled up, whatever the data's generation: 200 keys become 202 with two
  // zero keys, and a longer list keeps its length.
  if (writtenGeneration == gen::kP5000) {
    if (written.size() < kP5000Keys)
      written.resize(kP5000Keys, DEDICATED_KEY{});
    return written;
  }
  if (writtenGeneration <= gen::kP4100 && dataGeneration >= gen::kP5000) {
    // The functions go before the cut to 200, so the keys behind them move forward and may still
    // fit. Of 205 keys with 3 such functions 202 remain, and the last 2 are cut.
    std::erase_if(written, [](const DEDICATED_KEY& key) {
      return key.m_nFunction >= kFirstP5000Function && key.m_nFunction <= kLastP5000Function;
    });
    if (written.size() > kP4100Keys)
      written.resize(kP4100Keys);
  }
  // Any other pair of generations, P4100 data written as P4100 among them, hands the keys on
  // unchanged.
  return written;
}

bool ReadMachineRow(WORD table, std::span<const BYTE> payload, const RowRead& read, MACHINE_DATA& data)
{
  switch (table) {
  case kMachineParamsTable: {
    // The family's generation decides here, not the row's: a P4000 family holds the value array
    // and leaves params alone.
    if (read.dataGeneration <= gen::kP4000)
      return ReadValueArray(payload, data);
    // Working on a copy of the held parameters keeps data unchanged on failure, and fields the
    // row's generation lacks start from the held values.
    MACHINE_PARAMS params = data.params;
    if (!UnpackMachineParams(payload, read.rowGeneration, read.order, params))
      return false;
    // The upgrade must follow the unpacking, because it sets the fields that the row's older
    // layout does not carry.
    UpgradeMachineParams(params, read.steps);
    data.params = params;
    return true;
  }
  case kDedicatedKeysTable:
    data.keys = ReadRecords<DEDICATED_KEY>(DedicatedKeyLayout(), payload, kDedicatedKeyBytes, read.rowGeneration,
                                           read.order);
    return true;
  case kOperatorKeysTable:
    data.operatorKeys = ReadRecords<OPERATOR_KEY>(OperatorKeyLayout(), payload, kOperatorKeyBytes,
                                                  read.rowGeneration, read.order);
    return true;
  case kHotKeysTable:
    if (read.dataGeneration >= gen::kP4100)
      data.hotKeys = UnpackHotKeys(payload, read.order);
    return true;
  case kCustomMenusTable:
    data.menus.assign(payload.begin(), payload.end());
    return true;
  default:
    // An unknown table, or the keyboards' 120, counts as read, so a file that holds one does not
    // fail here.
    return true;
  }
}

std::optional<std::vector<BYTE>> MachineRowPayload(WORD table, const MACHINE_DATA& data, const RowWrite& write)
{
  const int held = write.dataGeneration;
  const int written = write.writtenGeneration;
  switch (table) {
  case kMachineParamsTable:
    // Data held as a value array gives the P4000 record with TraceCode big-endian; the generation
    // and byte order asked for play no part.
    if (held <= gen::kP4000)
      return ValueArrayRecord(data);
    return PackMachineParams(data.params, written, write.order);
  case kDedicatedKeysTable: {
    const std::vector<DEDICATED_KEY> keys = DedicatedKeysWritten(data.keys, held, written);
    // The record type has to be named, as it cannot be deduced for a span parameter from a vector.
    return WriteRecords<DEDICATED_KEY>(DedicatedKeyLayout(), keys, written, write.order);
  }
  case kOperatorKeysTable:
    if (data.operatorKeys.empty())
      return std::nullopt;
    return WriteRecords<OPERATOR_KEY>(OperatorKeyLayout(), data.operatorKeys, written, write.order);
  case kHotKeysTable: {
    if (held < gen::kP4100 || data.hotKeys.empty())
      return std::nullopt;
    std::vector<BYTE> sized = data.hotKeys;
    // The copy is cut or filled with zero bytes to the size of the generation written; 237 entries
    // are 1422 bytes. Below P4100 the size is 0 and the payload becomes empty.
    sized.resize(HotKeyTableSize(written, false), 0);
    return PackHotKeys(sized, write.order);
  }
  case kCustomMenusTable: {
    std::vector<BYTE> menus = data.menus;
    // Up to P5000 every entry goes, at least size; from P5200 exactly the
    // entries the generation written holds.
    const std::size_t size = CustomMenuRowSize(written, false);
    // The test asks for the generation held, not the one written: P5200 data written as P5000 is
    // also brought to exactly P5000's size, while P5000 data is only filled up.
    if (held >= gen::kP5200 || menus.size() < size)
      menus.resize(size, 0);
    return menus;
  }
  default:
    // The keyboards end here too: TablesWritten lists table 120, but its payload does not come
    // from MACHINE_DATA.
    return std::nullopt;
  }
}

bool RowReadKeepsBarcodeReference(int dataGeneration, bool convert)
{
  return dataGeneration == gen::kP4100 || (dataGeneration == gen::kP5200 && convert);
}

} // namespace machine
