// The sheets of the totals workbook as data: per kind of totals its sheet
// names and its columns in order, each column a title (key, default text id
// and form), a column type and the function that turns a row's values into
// the cell's text. The titles and the cells of a sheet come from the same
// columns, kept or dropped by the same test (the generation that has the
// column, the payment keys the converter names), so they always line up.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/totals/TotalsLabels.h"
#include "convert/totals/TotalsRecords.h"
#include "convert/totals/TotalsValueFormat.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace totals {

// The column type codes of the workbook.
inline constexpr int kTextColumn = 1;
inline constexpr int kIntegerColumn = 4;
inline constexpr int kDoubleColumn = 8;
inline constexpr int kDateTimeColumn = 9;

enum class TitleForm : BYTE {
  Plain,           // the translated text
  Currency,        // "text (currency)"
  Weight,          // "text (weight unit)"
  Tax,             // "taxRef n (currency)", n = arg
  PaymentValue,    // payment key arg, currency form
  PaymentCount,    // payment key arg, " (n)"
  Declared,        // "declared " and payment key arg's value title
  PackRunCurrency, // pack-run data title of level arg / 10, item arg % 10
  PackRunWeight,
};

struct TextKey {
  const char* key;
  UINT id;
};

// What the cells and titles of a sheet are made with.
struct SheetContext {
  const TotalsLabels& labels;
  const ValueFormat& format;
  int generation;          // the converter's
  std::size_t paymentKeys; // columns per payment-key group, at most kPaymentKeyPlaces
};

template <class Row>
struct Column {
  TitleForm form = TitleForm::Plain;
  const char* key = "";
  UINT id = 0;
  int type = kTextColumn;
  std::string (*cell)(const SheetContext&, const Row&, int arg) = nullptr;
  int arg = 0;
  int since = gen::kP5000; // the first generation whose sheet has the column
};

template <class Row>
struct SheetDef {
  TextKey x;  // the sheet of the X period, or of a kind without periods
  TextKey x2; // of the X2 period
  std::array<std::span<const Column<Row>>, 4> parts;
};

struct ColumnTitle {
  std::string title;
  int type;
};

TZ418CNV_EXPORT std::string TitleOf(TitleForm form, const char* key, UINT id, int arg, const TotalsLabels& labels);
// The translated sheet name of the period (0 X, 1 X2).
TZ418CNV_EXPORT std::string SheetNameOf(const TextKey& x, const TextKey& x2, BYTE period);

template <class Row>
bool HasColumn(const Column<Row>& column, const SheetContext& context)
{
  if (context.generation < column.since)
    return false;
  switch (column.form) {
  case TitleForm::PaymentValue:
  case TitleForm::PaymentCount:
  case TitleForm::Declared:
    return column.arg >= 0 && static_cast<std::size_t>(column.arg) < context.paymentKeys;
  default:
    return true;
  }
}

template <class Row>
std::vector<ColumnTitle> SheetTitles(const SheetDef<Row>& sheet, const SheetContext& context)
{
  std::vector<ColumnTitle> titles;
  for (const auto& part : sheet.parts)
    for (const Column<Row>& column : part)
      if (HasColumn(column, context))
        titles.push_back({TitleOf(column.form, column.key, column.id, column.arg, context.labels), column.type});
  return titles;
}

template <class Row>
std::vector<std::string> SheetCells(const SheetDef<Row>& sheet, const SheetContext& context, const Row& row)
{
  std::vector<std::string> cells;
  for (const auto& part : sheet.parts)
    for (const Column<Row>& column : part)
      if (HasColumn(column, context))
        cells.push_back(column.cell ? column.cell(context, row, column.arg) : std::string());
  return cells;
}

using GrandRow = TotalsRow<GRAND_TOT_FIELDS>;
using OperatorRow = TotalsRow<OPER_TOT_FIELDS>;
using PLURow = TotalsRow<PLUTOTS>;
using HourlyRow = TotalsRow<HOURLY_TOT_FIELDS>;
using MachineRow = TotalsRow<MACH_TOT_FIELDS>;
using GroupRow = TotalsRow<GROUP_TOT_FIELDS>;
using CashRow = TotalsRow<CASH_TOT_FIELDS>;
using DepartmentRow = TotalsRow<DEPT_TOT_FIELDS>;
using DiscountRow = TotalsRow<DISC_TOT_FIELDS>;
using HandRow = TotalsRow<HAND_TOT_FIELDS>;           // index: the transaction type
using SecurityRow = TotalsRow<SECURITY_STRUC>;        // index: the security type
using TraceRow = TotalsRow<TRACE_TOTALS>;
using PackRunRow = TotalsRow<PACK_RUN_TOT_STRUC>;

TZ418CNV_EXPORT const SheetDef<GrandRow>& GrandSheet();
TZ418CNV_EXPORT const SheetDef<OperatorRow>& OperatorSheet();
TZ418CNV_EXPORT const SheetDef<PLURow>& PLUSheet();
TZ418CNV_EXPORT const SheetDef<HourlyRow>& HourlySheet();
TZ418CNV_EXPORT const SheetDef<MachineRow>& MachineSheet();
TZ418CNV_EXPORT const SheetDef<GroupRow>& GroupSheet();
TZ418CNV_EXPORT const SheetDef<CashRow>& SystemCashSheet();
TZ418CNV_EXPORT const SheetDef<DepartmentRow>& DepartmentSheet();
TZ418CNV_EXPORT const SheetDef<DiscountRow>& DiscountSheet();
TZ418CNV_EXPORT const SheetDef<HandRow>& HandSheet();
TZ418CNV_EXPORT const SheetDef<SecurityRow>& SecuritySheet();
TZ418CNV_EXPORT const SheetDef<TraceRow>& TraceabilitySheet();
TZ418CNV_EXPORT const SheetDef<PackRunRow>& PackRunSheet();

} // namespace totals
