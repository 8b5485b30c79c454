// The blocks of a system file: one reader per kind of block, one writer per
// kind of data, and the order in which each generation writes them (a data
// table, SystemBlockOrder.cpp).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/system/SystemBlockIO.h"

#include <span>

namespace sysdata {

// Reads one block into the object's data: false, nothing stored, when the
// block does not hold what its layout needs. Kinds of no system block: true.
bool ReadSystemBlock(QSeriesBlockKind kind, BlockRead& read);
bool ReadGeneralBlock(QSeriesBlockKind kind, BlockRead& read, bool& handled);
bool ReadCarcassBlock(QSeriesBlockKind kind, BlockRead& read, bool& handled);
// A run of reference or named reference blocks lent instead of written,
// taken as ReadCarcassBlock takes each of its blocks: false when kind takes
// none.
bool TakeLentReferences(QSeriesBlockKind kind, BlockRead& read, const LentBlocks& run);
// A run of text or account record blocks lent instead of written, taken as
// ReadGeneralBlock takes each of its blocks (handled: the run is of such
// blocks); false when kind takes none.
bool TakeLentGeneralBlocks(QSeriesBlockKind kind, BlockRead& read, const LentBlocks& run, bool& handled);
bool ReadSecurityLevels(BlockRead& read);
bool ReadNutrientBlock(BlockRead& read);

// The writers, each one kind of data (some more than one block).
enum class SystemWriter {
  // DownLoadSystem and its set-ups
  SystemSetups,
  Assignments,
  SecurityLevels,
  SystemParameters,
  SignOn,
  SignOff,
  StoreName,
  SalesMessages,
  ScrollMessages,
  GroupNames,
  BarcodeFormats,
  StoredTares,
  AddLabel,
  TaxRates,
  DepartmentNames,
  CarcassData,
  EuroData,
  Operators,
  TrainingText,
  Discounts,
  PaymentKeys,
  BatchPromotions,
  AccountEntry,
  AccountRecords,
  TotalsReportConfig,
  SetupParameterZero, // the 'q' 000 that ends the set-ups of 00004 on
  // DownLoadCarcassData
  CarcassOrigins,
  CuttingReferences,
  SlaughterReferences,
  CarcassFormat,
  CarcassBarcode,
  CarcassSetup,
  OnlineCarcassRecords,
  CarcassDataNames,
  CarcassAI,
  CarcassCategories,
  CarcassBreeds,
  CarcassTypes,
  CarcassLimits,
  CarcassSpecies,
};

// When a row of an order writes: in the generation's own layout, the
// previous generation's, or both.
enum class WriteWhen { Both, OwnOnly, PreviousOnly };

struct OrderRow {
  SystemWriter writer;
  int firstGeneration; // of the object, inclusive
  int lastGeneration;
  WriteWhen when;
  int firstWritten = 0; // the oldest generation written that has the kind
};

// The system blocks of a system file (after the other families' blocks),
// the set-ups within them, and the carcass data (also the whole of a
// carcass-only file).
TZ418CNV_EXPORT std::span<const OrderRow> SystemBlockOrder();
TZ418CNV_EXPORT std::span<const OrderRow> SetupBlockOrder();
TZ418CNV_EXPORT std::span<const OrderRow> CarcassBlockOrder();

// Runs the rows of an order that the object's generation and direction have.
void WriteInOrder(std::span<const OrderRow> order, BlockWrite& write);
void WriteKind(SystemWriter writer, BlockWrite& write);
bool WriteGeneralKind(SystemWriter writer, BlockWrite& write);
bool WriteCarcassKind(SystemWriter writer, BlockWrite& write);
void WriteSecurityLevels(BlockWrite& write);
void WriteNutrientBlocks(BlockWrite& write);

} // namespace sysdata
