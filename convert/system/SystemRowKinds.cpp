// The record kinds of the system-data database tables, as data.
#include "convert/system/SystemRowKinds.h"

#include "convert/system/SystemCarcassRows.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRecordRows.h"
#include "convert/system/SystemRowsP4100.h"

#include <array>

namespace sysdata {

namespace {

using T = SystemTable;

constexpr int kP4000 = gen::kP4000;
constexpr int kP4100 = gen::kP4100;
constexpr int kLast = gen::kP7700;

constexpr RowKind kKinds[] = {
  // "System Data", in writing order.
  {86, T::System, kP4000, kP4000, &WriteSystemParametersRows, &ReadSystemParametersRow},
  {86, T::System, kP4100, kLast, &WriteSystemParameterBlockRows, &ReadSystemParameterBlockRow},
  {1, T::System, kP4000, kLast, &WriteSignOnRows, &ReadSignOnRow},
  {2, T::System, kP4000, kLast, &WriteSignOffRows, &ReadSignOffRow},
  {3, T::System, kP4000, kLast, &WriteStoreNameRows, &ReadStoreNameRow},
  {6, T::System, kP4000, kLast, &WriteSalesMessagesRows, &ReadSalesMessagesRow},
  {4, T::System, kP4000, kLast, &WriteAddLabelRows, &ReadAddLabelRow},
  {7, T::System, kP4000, kP4000, &WriteBarcodeFormatsRows, &ReadBarcodeFormatsRow},
  {7, T::System, kP4100, kLast, &WriteBcodesRows, &ReadBcodesRow},
  {20, T::System, kP4000, kLast, &WriteTaxRatesRows, &ReadTaxRatesRow},
  {19, T::System, kP4000, kLast, &WriteStoredTaresRows, &ReadStoredTaresRow},
  {15, T::System, kP4000, kP4000, &WriteCurrencyRateRows, &ReadCurrencyRateRow},
  {15, T::System, kP4100, kLast, &WriteCratesRows, &ReadCratesRow},
  {39, T::System, kP4000, kLast, &WriteDepartmentNamesRows, &ReadDepartmentNamesRow},
  {40, T::System, kP4000, kLast, &WriteDepartmentAssignmentsRows, &ReadDepartmentAssignmentsRow},
  {44, T::System, kP4000, kLast, &WriteScrollAssignmentsRows, &ReadScrollAssignmentsRow},
  {45, T::System, kP4000, kLast, &WriteScrollMessagesRows, &ReadScrollMessagesRow},
  {60, T::System, kP4000, kLast, &WriteOperatorsRows, &ReadOperatorsRow},
  {62, T::System, kP4000, kLast, &WriteDiscountsRows, &ReadDiscountsRow},
  {64, T::System, kP4000, kLast, &WriteSalesSecurityRows, &ReadSalesSecurityRow},
  {96, T::System, kP4000, kP4000, &WriteManagerSecurityRows, &ReadManagerSecurityRow},
  {96, T::System, kP4100, kLast, &WriteManagerRecordRows, &ReadManagerRecordRow},
  {72, T::System, kP4000, kLast, &WritePaymentKeysRows, &ReadPaymentKeysRow},
  {82, T::System, kP4000, kP4000, &WritePromotionBatchesRows, &ReadPromotionBatchesRow},
  {82, T::System, kP4100, kLast, &WritePromoRecordsRows, &ReadPromoRecordsRow},
  {79, T::System, kP4000, kLast, &WriteAccountRecordsRows, &ReadAccountRecordsRow},
  {70, T::System, kP4000, kLast, &WriteGroupNamesRows, &ReadGroupNamesRow},
  {61, T::System, kP4000, kLast, &WriteTrainingTextRows, &ReadTrainingTextRow},
  {103, T::System, kP4100, kLast, &WritePackRunsRows, &ReadPackRunsRow},
  {104, T::System, kP4100, kLast, &WritePackRunNamesRows, &ReadPackRunNamesRow},
  {106, T::System, kP4100, kLast, &WriteInfoLabelsRows, &ReadInfoLabelsRow},
  // "Carcass Data".
  {109, T::Carcass, kP4000, kLast, &WriteCarcassTableRows, &ReadCarcassTableRow},
  {49, T::Carcass, kP4000, kLast, &WriteCarcassFormatRows, &ReadCarcassFormatRow},
  {83, T::Carcass, kP4000, kLast, &WriteCarcassCodeDataRows, &ReadCarcassCodeDataRow},
  {84, T::Carcass, kP4000, kLast, &WriteCarcassSetupRows, &ReadCarcassSetupRow},
  {50, T::Carcass, kP4000, kP4000, &WriteCarcassBarcodeRows, &ReadCarcassBarcodeRow},
  {50, T::Carcass, kP4100, kLast, &WriteCarcassBarcodeListRows, &ReadCarcassBarcodeListRow},
  {87, T::Carcass, kP4000, kP4000, &WriteAITableRows, &ReadAITableRow},
  {87, T::Carcass, kP4100, kLast, &WriteAIEntriesRows, &ReadAIEntriesRow},
  {85, T::Carcass, kP4000, kP4000, &WriteRecordPanelRows, &ReadRecordPanelRow},
  {85, T::Carcass, kP4100, kLast, &WriteCarcassRecordsRows, &ReadCarcassRecordsRow},
  // "Nutri Defs Data".
  {98, T::Nutri, kP4000, kLast, &WriteNutrientDefinitionRows, &ReadNutrientDefinitionRow},
  {99, T::Nutri, kP4100, kLast, &WriteNutrientTextsRows, &ReadNutrientTextsRow},
};

// Record versions by table id: from each generation listed on, the version
// of that generation's own rows.
struct VersionStep {
  int generation;
  WORD version;
};
struct RowVersions {
  WORD tableId;
  VersionStep steps[5]; // in order; version 0: no step
};
constexpr int kP5000 = gen::kP5000;
constexpr int kP5200 = gen::kP5200;
constexpr int kP5300 = gen::kP5300;
constexpr int kP6000 = gen::kP6000;
constexpr int kP6100 = gen::kP6100;
constexpr int kP6400 = gen::kP6400;
constexpr RowVersions kRowVersions[] = {
  {4, {{kP4000, 4000}, {kP5300, 5300}}},
  {7, {{kP4000, 4000}, {kP5000, 5000}}},
  {15, {{kP4000, 11}, {kP6100, 6100}}},
  {19, {{kP4000, 11}, {kP5000, 5000}}},
  {45, {{kP4000, 11}, {kP6000, 6000}}},
  {49, {{kP4000, 11}}},
  {64, {{kP4000, 4000}, {kP5000, 5000}, {kP5200, 5200}, {kP6000, 6000}, {kP6400, 6400}}},
  {83, {{kP4000, 11}, {kP6000, 6000}}},
  {85, {{kP4000, 3600}}},
  {86, {{kP4000, 4000}, {kP5000, 5000}}},
  {87, {{kP4000, 4000}, {kP6000, 6000}}},
  {96, {{kP4000, 0xFFFF}, {kP5200, 5200}}},
  {98, {{kP4000, 4000}, {kP6000, 6000}}},
  {103, {{kP4000, 4000}, {kP5200, 5200}}},
  {110, {{kP5000, 5000}}},
  {111, {{kP5000, 5000}, {kP5200, 5200}}},
  {112, {{kP5000, 5000}}},
  {114, {{kP5000, 5000}}},
  {115, {{kP5000, 5000}}},
  {116, {{kP5000, 5000}}},
  {118, {{kP5000, 5000}, {kP5200, 5200}, {kP6000, 6000}}},
  {127, {{kP6400, 6400}}},
};

bool Serves(const RowKind& kind, int generation)
{
  return generation >= kind.firstGeneration && generation <= kind.lastGeneration;
}

} // namespace

std::vector<const RowKind*> RowKindsOf(SystemTable table, int generation)
{
  std::vector<const RowKind*> kinds;
  for (const RowKind& kind : kKinds)
    if (kind.table == table && Serves(kind, generation))
      kinds.push_back(&kind);
  return kinds;
}

const RowKind* FindRowKind(WORD tableId, int generation)
{
  for (const RowKind& kind : kKinds)
    if (kind.tableId == tableId && Serves(kind, generation))
      return &kind;
  return nullptr;
}

std::optional<WORD> RowVersionOf(WORD tableId, int generation, bool downgrading)
{
  // Saving down writes the rows of the generation below.
  const int written = downgrading ? generation - 1 : generation;
  for (const RowVersions& versions : kRowVersions) {
    if (versions.tableId != tableId)
      continue;
    std::optional<WORD> found;
    for (const VersionStep& step : versions.steps)
      if (step.version != 0 && written >= step.generation)
        found = step.version;
    return found;
  }
  return std::nullopt;
}

const char* TableName(SystemTable table)
{
  switch (table) {
  case T::System:
    return "System Data";
  case T::Carcass:
    return "Carcass Data";
  case T::Nutri:
    return "Nutri Defs Data";
  }
  return "";
}

} // namespace sysdata
