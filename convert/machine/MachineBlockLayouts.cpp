// The 'G' values and the 'H' entries of every block generation, as two tables.
#include "convert/machine/MachineBlockLayouts.h"

#include "convert/layout/LayoutValue.h"
#include "platform/exceptions/InvalidArgException.h"

#include <bit>
#include <iterator>

namespace machine {

namespace {

using M = MACHINE_PARAMS;

constexpr int k00001 = gen::k00001;
constexpr BYTE kW = kValueWidth;

// A row that gives no initial value or width starts at 0 and is 3 characters wide; only trace code
// and message ask for the 11 characters of kFirstValueWidth.
constexpr MachineValuePosition Value(const char* name, reclayout::ValueRef field, int writtenFrom, int readFrom,
                                     UINT initial = 0, BYTE initialWidth = kW)
{
  return {name, field, writtenFrom, readFrom, initial, initialWidth};
}

// In position order. The values 3 and 4 came in 00320 after value 2: in the
// layouts before it the values from 5 on stand two places lower.
constexpr MachineValuePosition kValuePositions[] = {
  Value("trace code", TZ_LAYOUT_VALUE(M, m_nTraceCode), k00001, gen::k00002, 0, kFirstValueWidth),
  Value("label format 0 number", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatNumber, 0), k00001, gen::k00002),
  Value("label format 0 type", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatType, 0), k00001, gen::k00002),
  Value("label format 1 number", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatNumber, 1), gen::k00320, gen::k00320, 0),
  Value("label format 1 type", TZ_LAYOUT_ELEMENT(M, m_nLabelFormatType, 1), gen::k00320, gen::k00320, 1),
  Value("label", TZ_LAYOUT_VALUE(M, m_nLabelType), k00001, gen::k00002),
  Value("print mode", TZ_LAYOUT_VALUE(M, m_nPrintMode), k00001, gen::k00002),
  Value("print symbols", TZ_LAYOUT_VALUE(M, m_nPrintSymbols), k00001, gen::k00002),
  Value("single item", TZ_LAYOUT_VALUE(M, m_nSingleItem), k00001, gen::k00002),
  Value("tare interlock", TZ_LAYOUT_VALUE(M, m_nTareInterlock), k00001, gen::k00002),
  Value("label barcode", TZ_LAYOUT_VALUE(M, m_nLabelBarcode), k00001, gen::k00002),
  Value("receipt barcode", TZ_LAYOUT_VALUE(M, m_nReceiptBarcode), k00001, gen::k00002),
  Value("talon barcode", TZ_LAYOUT_VALUE(M, m_nTalonBarcode), k00001, gen::k00002),
  Value("talon", TZ_LAYOUT_VALUE(M, m_nTalon), k00001, gen::k00002),
  Value("euro receipt", TZ_LAYOUT_VALUE(M, m_nEuroReceipt), k00001, gen::k00002),
  Value("euro label", TZ_LAYOUT_VALUE(M, m_nEuroLabel), k00001, gen::k00002),
  Value("euro warning", TZ_LAYOUT_VALUE(M, m_nEuroWarning), k00001, gen::k00002),
  Value("label detect", TZ_LAYOUT_VALUE(M, m_nLabelDetect), k00001, gen::k00002),
  Value("sales key layout", TZ_LAYOUT_VALUE(M, m_nSalesKeyLayout), k00001, gen::k00002),
  Value("manager key layout", TZ_LAYOUT_VALUE(M, m_nManagerKeyLayout), k00001, gen::k00002),
  Value("duplicate receipt", TZ_LAYOUT_VALUE(M, m_nDuplicateReceipt), gen::k00002, gen::k00003, 0),
  Value("checkout mode", TZ_LAYOUT_VALUE(M, m_nCheckoutMode), gen::k00002, gen::k00003, 0),
  Value("POS mode", TZ_LAYOUT_VALUE(M, m_nPOSMode), gen::k00002, gen::k00003, 0),
  Value("drawer alarm", TZ_LAYOUT_VALUE(M, m_nDrawerAlarm), gen::k00002, gen::k00003, 0),
  Value("drawer open time", TZ_LAYOUT_VALUE(M, m_nDrawerOpenTime), gen::k00002, gen::k00003, 0),
  Value("map alarm", TZ_LAYOUT_VALUE(M, m_nMapAlarm), gen::k00002, gen::k00003, 1),
  // 00003 writes it as a wide field; 00004 reads its first three characters.
  Value("message", TZ_LAYOUT_VALUE(M, m_nMessage), gen::k00003, gen::k00004, 0, kFirstValueWidth),
  Value("default operator", TZ_LAYOUT_VALUE(M, m_nDefaultOperator), gen::k00004, gen::k00005, 0),
  Value("passport label format", TZ_LAYOUT_VALUE(M, m_nPassportLabelFormat), gen::k00005, gen::k00006, 90),
  Value("self-service mode", TZ_LAYOUT_VALUE(M, m_nSelfServiceMode), gen::k00005, gen::k00006, 0),
  Value("standard keys in self-service", TZ_LAYOUT_VALUE(M, m_nStandardKeysInSelfService), gen::k00005, gen::k00006,
        0),
  Value("header logo", TZ_LAYOUT_VALUE(M, m_nHeaderLogo), gen::k00300, gen::k00310, 255),
  Value("footer logo", TZ_LAYOUT_VALUE(M, m_nFooterLogo), gen::k00300, gen::k00310, 255),
  Value("bag label", TZ_LAYOUT_VALUE(M, m_nBagLabel), gen::k00320, gen::k00320, 0),
  Value("printer 2 mode", TZ_LAYOUT_VALUE(M, m_nPrinter2Mode), gen::k00320, gen::k00320, 1),
  Value("left margin", TZ_LAYOUT_VALUE(M, m_nLeftMargin), gen::k00330, gen::k00340, 0),
  Value("duplicate label", TZ_LAYOUT_VALUE(M, m_nDuplicateLabel), gen::k00330, gen::k00340, 0),
  Value("one-shot label", TZ_LAYOUT_VALUE(M, m_nOneShotLabel), gen::k00340, gen::k00350, 0),
  Value("re-price label format", TZ_LAYOUT_VALUE(M, m_nRePriceLabelFormat), gen::k00400, gen::kP4000, 0),
  Value("re-price barcode format", TZ_LAYOUT_VALUE(M, m_nRePriceBarcodeFormat), gen::k00400, gen::kP4000, 0),
  Value("re-price weigh pack", TZ_LAYOUT_VALUE(M, m_nRePriceWeighPack), gen::k00400, gen::kP4000, 0),
  Value("re-price totals print", TZ_LAYOUT_VALUE(M, m_nRePriceTotalsPrint), gen::k00400, gen::kP4000, 0),
};
// A row's index is its position, used as bit number and as index into value arrays. Inserting a
// row in the middle moves every later position, including the label barcode that
// kLabelBarcodePosition names as 10.
static_assert(std::size(kValuePositions) == kMachineValuePositions);

// In the order of the files. 00001's form held 14 of the first 21 entries;
// 00006 put its entry after entry 8, and 00340's files already carry the
// one 00350 reads.
constexpr CustomMenuEntry kMenuEntries[] = {
  {k00001, gen::k00002},      {k00001, gen::k00002},      {gen::k00002, gen::k00002}, {gen::k00002, gen::k00002},
  {gen::k00002, gen::k00002}, {gen::k00002, gen::k00002}, {k00001, gen::k00002},      {gen::k00002, gen::k00002},
  {gen::k00002, gen::k00002}, {gen::k00006, gen::k00006}, {k00001, gen::k00002},      {k00001, gen::k00002},
  {k00001, gen::k00002},      {k00001, gen::k00002},      {k00001, gen::k00002},      {k00001, gen::k00002},
  {k00001, gen::k00002},      {k00001, gen::k00002},      {k00001, gen::k00002},      {k00001, gen::k00002},
  {k00001, gen::k00002},      {gen::k00002, gen::k00002}, {gen::k00340, gen::k00350},
};
// The index of a row is the entry number callers pass to CustomMenuIndex, so the order matters as
// much as the count.
static_assert(std::size(kMenuEntries) == kCustomMenuEntries);

// Turns a table into a set by asking pick about each row and setting bit i for row i. The read and
// in-file sets of both tables come from here and differ only in the generation field that pick
// compares.
template <class Row, std::size_t N, class Pick>
BlockPlaces PlacesOf(const Row (&rows)[N], Pick pick)
{
  // A set has 64 bits, and shifting by 64 or more is undefined, so a longer table needs a wider
  // BlockPlaces.
  static_assert(N <= 64);
  BlockPlaces places = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (pick(rows[i]))
      places |= BlockPlaces{1} << i;
  return places;
}

// The place of position among the places before it.
std::size_t RankOf(BlockPlaces places, std::size_t position)
{
  // Masks off position and everything above it, then counts what is left. For places 10111 in
  // binary and position 4 the mask is 1111, which leaves 0111 and gives rank 3. Callers check the
  // range of position first, as the shift needs it below 64.
  const BlockPlaces below = position == 0 ? 0 : places & ((BlockPlaces{1} << position) - 1);
  return PlaceCount(below);
}

} // namespace

std::size_t PlaceCount(BlockPlaces places)
{
  return static_cast<std::size_t>(std::popcount(places));
}

std::span<const MachineValuePosition> MachineValuePositions()
{
  return kValuePositions;
}

BlockPlaces MachineValuesRead(int generation)
{
  // The comparison relies on the generation constants rising in order. Readers of 00002 take 18
  // values: positions 0 to 2 and 5 to 19.
  return PlacesOf(kValuePositions, [generation](const MachineValuePosition& p) { return p.readFrom <= generation; });
}

BlockPlaces MachineValuesInFile(int generation)
{
  // A file can hold more than its own generation reads. One of 00002 holds 24 values, the 18 it
  // reads and the six at positions 20 to 25, which are the 24 that readers of 00003 take.
  return PlacesOf(kValuePositions,
                  [generation](const MachineValuePosition& p) { return p.writtenFrom <= generation; });
}

void MachineValuesToRecord(std::span<const UINT> values, MACHINE_PARAMS& record)
{
  // Checked before anything is stored, so a short array leaves the record untouched. Values beyond
  // the 42 positions are ignored.
  if (values.size() < kMachineValuePositions)
    AfxThrowInvalidArgException();
  for (std::size_t i = 0; i < kMachineValuePositions; ++i) {
    const reclayout::ValueRef& field = kValuePositions[i].field;
    // The table gives each field's byte offset within MACHINE_PARAMS and its number type, so a new
    // value needs a row in the table and no code here.
    reclayout::detail::StoreNumber(reinterpret_cast<BYTE*>(&record) + field.offset, field.type, values[i]);
  }
}

std::vector<UINT> MachineValuesFromRecord(const MACHINE_PARAMS& record, std::size_t count)
{
  // The result always has count elements. A count of 45 gives the 42 positions and three zeros; a
  // count of 10 gives only the first ten positions, which MachineValuesToRecord would refuse as
  // too few.
  std::vector<UINT> values(count, 0);
  for (std::size_t i = 0; i < kMachineValuePositions && i < count; ++i) {
    const reclayout::ValueRef& field = kValuePositions[i].field;
    values[i] = static_cast<UINT>(
      reclayout::detail::LoadNumber(reinterpret_cast<const BYTE*>(&record) + field.offset, field.type));
  }
  return values;
}

bool HeldValue(std::span<const UINT> values, BlockPlaces places, std::size_t position, UINT& value)
{
  // The range test has to come first, because it keeps the shift within the 64 bits of the set.
  if (position >= kMachineValuePositions || (places & (BlockPlaces{1} << position)) == 0)
    return false;
  // Values are packed without gaps for positions that places lacks. In a layout of 00002, which
  // has no positions 3 and 4, the label barcode at position 10 is found at index 8.
  const std::size_t index = RankOf(places, position);
  // The array may be shorter than places says, as when a block ends early; value is then left as
  // the caller set it.
  if (index >= values.size())
    return false;
  value = values[index];
  return true;
}

bool ReadKeepsBarcodeReference(int from, int to)
{
  // Only this exact pair counts: 00004 reading its own files, from 00004 to 00004, gives false.
  return from == gen::k00003 && to == gen::k00004;
}

std::span<const CustomMenuEntry> CustomMenuEntries()
{
  return kMenuEntries;
}

BlockPlaces CustomMenusRead(int generation)
{
  // Readers of 00002 take 21 entries, those of 00006 also entry 9, which makes 22, and from 00350
  // on all 23 are taken.
  return PlacesOf(kMenuEntries, [generation](const CustomMenuEntry& e) { return e.readFrom <= generation; });
}

BlockPlaces CustomMenusInFile(int generation)
{
  // Files of 00340 hold all 23 entries although readers of 00340 take 22, since the last entry is
  // written one generation before it is read.
  return PlacesOf(kMenuEntries, [generation](const CustomMenuEntry& e) { return e.writtenFrom <= generation; });
}

std::size_t CustomMenuCount(int generation)
{
  return PlaceCount(CustomMenusRead(generation));
}

int CustomMenuIndex(std::size_t entry, int generation)
{
  // The index depends on the generation: entry 10 is at 9 for 00002, which lacks entry 9, and at
  // 10 from 00006 on. An index kept from one generation must therefore be worked out again for
  // another.
  const BlockPlaces read = CustomMenusRead(generation);
  // As in HeldValue, the range is tested before the shift; an entry number past the table gives -1
  // just like one the generation does not read.
  if (entry >= kCustomMenuEntries || (read & (BlockPlaces{1} << entry)) == 0)
    return -1;
  return static_cast<int>(RankOf(read, entry));
}

} // namespace machine
