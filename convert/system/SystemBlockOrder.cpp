// The order of a system file's blocks by generation, as data, and the
// dispatch of blocks to their readers and of writers by kind.
#include "convert/system/SystemBlocks.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemLayouts.h"
#include "core/datafile/DCUFile.h"

#include <cstring>

namespace sysdata {

namespace {

using W = SystemWriter;
using When = WriteWhen;
// Upper bound of the open-ended rows. RowWrites takes it inclusively, so an object of a generation
// above it would match no row and write nothing.
constexpr int kLast = gen::kP7700;

// Row order is block order in the file. The three SecurityLevels rows cover separate generations,
// so an object writes its levels once; overlapping ranges would write them twice.
constexpr OrderRow kSystemOrder[] = {
  // Only 00004 starts with its security levels.
  {W::SecurityLevels, gen::k00004, gen::k00004, When::Both},
  {W::SystemSetups, gen::k00001, kLast, When::Both},
  {W::Assignments, gen::k00001, kLast, When::Both},
  {W::SecurityLevels, gen::k00003, gen::k00003, When::Both},
  {W::SecurityLevels, gen::k00005, kLast, When::Both},
  {W::SystemParameters, gen::k00005, kLast, When::Both},
};

// Run in place of the SystemSetups row. Its CarcassData row expands to kCarcassOrder, so the
// carcass blocks lie between the department names and the euro data. SetupParameterZero has to
// stay last because it ends the set-ups.
constexpr OrderRow kSetupOrder[] = {
  {W::SignOn, gen::k00001, kLast, When::Both},
  {W::SignOff, gen::k00001, kLast, When::Both},
  {W::StoreName, gen::k00001, kLast, When::Both},
  {W::SalesMessages, gen::k00001, kLast, When::Both},
  {W::ScrollMessages, gen::k00001, kLast, When::Both},
  {W::GroupNames, gen::k00003, kLast, When::Both},
  {W::BarcodeFormats, gen::k00001, kLast, When::Both},
  {W::StoredTares, gen::k00001, kLast, When::Both},
  {W::AddLabel, gen::k00001, kLast, When::Both},
  {W::TaxRates, gen::k00001, kLast, When::Both},
  {W::DepartmentNames, gen::k00001, kLast, When::Both},
  {W::CarcassData, gen::k00001, kLast, When::Both},
  {W::EuroData, gen::k00001, kLast, When::Both},
  {W::Operators, gen::k00003, kLast, When::Both},
  {W::TrainingText, gen::k00003, kLast, When::Both},
  {W::Discounts, gen::k00003, kLast, When::Both},
  {W::PaymentKeys, gen::k00003, kLast, When::Both},
  {W::BatchPromotions, gen::k00004, kLast, When::Both},
  {W::AccountEntry, gen::k00003, kLast, When::Both},
  {W::AccountRecords, gen::k00003, kLast, When::Both},
  {W::TotalsReportConfig, gen::k00003, kLast, When::Both},
  {W::SetupParameterZero, gen::k00004, kLast, When::OwnOnly},
};

// The first two generations of a row test the object, not the layout written. Only the species row
// also limits the layout: an object of 00400 written as 00350 passes, one of 00350 written for an
// older generation does not.
constexpr OrderRow kCarcassOrder[] = {
  {W::CarcassOrigins, gen::k00001, kLast, When::Both},
  {W::CuttingReferences, gen::k00001, kLast, When::Both},
  {W::SlaughterReferences, gen::k00001, kLast, When::Both},
  {W::CarcassFormat, gen::k00001, kLast, When::Both},
  {W::CarcassBarcode, gen::k00001, kLast, When::Both},
  {W::CarcassSetup, gen::k00005, kLast, When::Both},
  {W::OnlineCarcassRecords, gen::k00005, kLast, When::Both},
  {W::CarcassDataNames, gen::k00005, kLast, When::Both},
  {W::CarcassAI, gen::k00006, kLast, When::Both},
  {W::CarcassCategories, gen::k00310, kLast, When::Both},
  {W::CarcassBreeds, gen::k00310, kLast, When::Both},
  {W::CarcassTypes, gen::k00310, kLast, When::Both},
  {W::CarcassLimits, gen::k00310, kLast, When::Both},
  // Species go to 00350 files, also when 00400 writes one.
  {W::CarcassSpecies, gen::k00350, kLast, When::Both, gen::k00350},
};

bool RowWrites(const OrderRow& row, const BlockWrite& write)
{
  if (write.dataGeneration < row.firstGeneration || write.dataGeneration > row.lastGeneration ||
      write.writeGeneration < row.firstWritten)
    return false;
  switch (row.when) {
  case When::Both:
    return true;
  case When::OwnOnly:
    return write.own;
  case When::PreviousOnly:
    return !write.own;
  }
  // Reached only by a value outside the enumeration; such a row writes nothing.
  return false;
}

} // namespace

std::span<const OrderRow> SystemBlockOrder() { return kSystemOrder; }
std::span<const OrderRow> SetupBlockOrder() { return kSetupOrder; }
std::span<const OrderRow> CarcassBlockOrder() { return kCarcassOrder; }

// Calls WriteKind, which calls back here for the two kinds that stand for a whole table. A nested
// row therefore needs its outer row to pass as well. The recursion ends because kCarcassOrder
// holds neither of those kinds.
void WriteInOrder(std::span<const OrderRow> order, BlockWrite& write)
{
  for (const OrderRow& row : order)
    if (RowWrites(row, write))
      WriteKind(row.writer, write);
}

void WriteKind(SystemWriter writer, BlockWrite& write)
{
  switch (writer) {
  case W::SystemSetups:
    WriteInOrder(kSetupOrder, write);
    return;
  case W::CarcassData:
    WriteInOrder(kCarcassOrder, write);
    return;
  case W::SecurityLevels:
    WriteSecurityLevels(write);
    return;
  default:
    break;
  }
  // False from the general writers means the kind is not theirs. The carcass writers' answer is
  // dropped, so a kind neither knows writes nothing.
  if (!WriteGeneralKind(writer, write))
    WriteCarcassKind(writer, write);
}

bool ReadSystemBlock(QSeriesBlockKind kind, BlockRead& read)
{
  // An object older than 00003 accepts the block unread: true here means no failure, not that
  // something was stored.
  if (kind == QSeriesBlockKind::SecurityLevels)
    return read.dataGeneration < gen::k00003 || ReadSecurityLevels(read);
  if (kind == QSeriesBlockKind::NutriTable)
    return read.dataGeneration < gen::k00400 || ReadNutrientBlock(read);
  bool handled = false;
  const bool general = ReadGeneralBlock(kind, read, handled);
  // Test handled before the result, since a reader also returns true for a kind it does not know.
  if (handled)
    return general;
  const bool carcass = ReadCarcassBlock(kind, read, handled);
  return handled ? carcass : true;
}

// ---- Fields around the records ---------------------------------------------------

bool ReadNumber3(BlockRead& read, WORD& number)
{
  BLOCK_NUMBER value{};
  if (!read.cursor.Read(Number3Layout(), value, read.readGeneration))
    return false;
  // Assigned only after a successful read, so the caller's number survives a failure.
  number = value.number;
  return true;
}

bool ReadNumber5(BlockRead& read, WORD& number)
{
  BLOCK_NUMBER value{};
  if (!read.cursor.Read(Number5Layout(), value, read.readGeneration))
    return false;
  number = value.number;
  return true;
}

// Fails without moving the cursor or changing text when no NUL follows. ReadWholeText relies on
// this to take the remaining bytes instead.
bool ReadText(BlockRead& read, std::string& text)
{
  if (read.cursor.Left() == 0)
    return false;
  const BYTE* at = read.cursor.Data() + read.cursor.Offset();
  const void* nul = std::memchr(at, 0, read.cursor.Left());
  if (nul == nullptr)
    return false;
  const auto n = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - at);
  text.assign(reinterpret_cast<const char*>(at), n);
  // Steps past the NUL too: "AB" at offset 3 gives n = 2 and offset 6. A lone NUL is a valid empty
  // text and moves the cursor by one.
  read.cursor.MoveTo(read.cursor.Offset() + n + 1);
  return true;
}

// The width must match the reader: 3 for ReadNumber3, 5 for ReadNumber5.
void WriteNumber(BlockWrite& write, DWORD value, BYTE width)
{
  write.out.SendBinaryToAscii(value, width);
}

} // namespace sysdata
