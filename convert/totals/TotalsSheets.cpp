// The columns of every totals sheet, in the order the workbook shows them.
#include "convert/totals/TotalsSheets.h"

#include <cstring>
#include <iterator>
#include <type_traits>

namespace totals {

namespace {

using Usage = USAGE_TOT_FIELDS;

// The member at the end of a path of member pointers.
template <class T, auto First, auto... Rest>
auto ValueAt(const T& value)
{
  // Each step follows one member pointer and passes the rest on. For the path usage, then
  // salesValue, the first call reads totals.usage and the second returns its salesValue. The
  // remove_cvref_t is needed because value.*First is a const reference here, and T must be the
  // plain class type that the next member pointer belongs to.
  if constexpr (sizeof...(Rest) == 0)
    return value.*First;
  else
    return ValueAt<std::remove_cvref_t<decltype(value.*First)>, Rest...>(value.*First);
}

// The type of a row's record, taken from its member named totals without needing a row object. A
// row type used with these cell templates must therefore have a member of that name.
template <class Row>
using Totals = decltype(Row::totals);

// The member path is a template argument, so each money column gets its own plain function with
// nothing to capture, and a bare function pointer can hold it. The unnamed int is there only to
// fit the Cell signature. The value is widened to LONGLONG, so record fields of different widths
// can share this template.
template <class Row, auto... Path>
std::string MoneyCell(const SheetContext& c, const Row& r, int)
{
  return c.format.Price(static_cast<LONGLONG>(ValueAt<Totals<Row>, Path...>(r.totals)));
}
template <class Row, auto... Path>
std::string CountCell(const SheetContext& c, const Row& r, int)
{
  return c.format.Number(static_cast<LONGLONG>(ValueAt<Totals<Row>, Path...>(r.totals)));
}
// Unlike money and counts, a weight is passed on as a LONG, so a field given to this template must
// hold values that fit one.
template <class Row, auto... Path>
std::string WeightCell(const SheetContext& c, const Row& r, int)
{
  return c.format.Weight(static_cast<LONG>(ValueAt<Totals<Row>, Path...>(r.totals)));
}
// Takes the number from the row itself, not from its record: index is the row's place, and nothing
// in totals is read.
template <class Row>
std::string IndexCell(const SheetContext& c, const Row& r, int)
{
  return c.format.Number(r.index);
}
// Instantiated only for row types whose sheet uses kFromTo, so a row without a stamp member still
// works in the other sheets.
template <class Row>
std::string FromCell(const SheetContext&, const Row& r, int)
{
  return ValueFormat::Date(&r.stamp);
}
// Ignores the row and asks for the current time on each call, so the end of the range is the
// moment the cell is made, not a time kept with the totals.
template <class Row>
std::string ToCell(const SheetContext&, const Row&, int)
{
  return ValueFormat::Now();
}

// An array element by the column's argument, which the tables keep inside the array.
template <class Array>
auto Element(const Array& values, int index)
{
  // The cast also deals with negative indexes: -1 becomes the largest size_t and fails the same
  // bound check as an index past the end.
  const std::size_t at = static_cast<std::size_t>(index);
  // An index outside the array gives a value-initialised element, which is zero for a number, so
  // the cell still gets a formatted value instead of a read past the record.
  return at < std::size(values) ? values[at] : std::remove_cvref_t<decltype(values[0])>{};
}

// Here k is the key's place counted from 0. The same argument goes to TitleOf, so a column's
// heading and its cells speak of the same key.
template <class Row>
std::string PaymentValueCell(const SheetContext& c, const Row& r, int k)
{
  return c.format.Price(Element(r.totals.paymentValues, k));
}
template <class Row>
std::string PaymentCountCell(const SheetContext& c, const Row& r, int k)
{
  return c.format.Number(Element(r.totals.paymentCounts, k));
}
// Not a template, unlike the two payment cells above: it is tied to CashRow, and PaymentColumns
// may take its address only where the declared amounts are asked for.
std::string DeclaredCell(const SheetContext& c, const CashRow& r, int k)
{
  return c.format.Price(Element(r.totals.declared, k));
}

// Makes the column entries for one row type. Cell is typed on Row, so a cell function written for
// another record does not compile into the table, and since the makers are constexpr the tables
// below are built at compile time.
template <class Row>
struct Columns {
  using Cell = std::string (*)(const SheetContext&, const Row&, int);

  // The general maker that the shorter ones below call. The shorter ones take neither arg nor
  // since, so a column that needs a later generation must be made with Of directly, giving 0 for
  // arg to reach the last parameter.
  static constexpr Column<Row> Of(TitleForm form, const char* key, UINT id, int type, Cell cell, int arg = 0,
                                  int since = gen::kP5000)
  {
    return Column<Row>{form, key, id, type, cell, arg, since};
  }
  // Ties together three things that must agree: the heading with the currency, the double column
  // type and the price formatting. Several member pointers may be given, outermost first, when the
  // field lies in a nested struct.
  template <auto... Path>
  static constexpr Column<Row> Money(const char* key, UINT id)
  {
    return Of(TitleForm::Currency, key, id, kDoubleColumn, &MoneyCell<Row, Path...>);
  }
  template <auto... Path>
  static constexpr Column<Row> Count(const char* key, UINT id)
  {
    return Of(TitleForm::Plain, key, id, kIntegerColumn, &CountCell<Row, Path...>);
  }
  template <auto... Path>
  static constexpr Column<Row> Weight(const char* key, UINT id)
  {
    return Of(TitleForm::Weight, key, id, kDoubleColumn, &WeightCell<Row, Path...>);
  }
  static constexpr Column<Row> Index(const char* key, UINT id)
  {
    return Of(TitleForm::Plain, key, id, kIntegerColumn, &IndexCell<Row>);
  }
};

// One pair for each row type that names it. The sheets that use it list it last, so from and to
// close the row whatever other columns come before.
template <class Row>
constexpr std::array<Column<Row>, 2> kFromTo = {
  Columns<Row>::Of(TitleForm::Plain, "from", 8319, kDateTimeColumn, &FromCell<Row>),
  Columns<Row>::Of(TitleForm::Plain, "to", 8320, kDateTimeColumn, &ToCell<Row>),
};

// Per payment key its value and count columns, and its declared amount
// when the record has one; the sheet keeps the keys the converter names.
template <class Row, bool Declared>
constexpr auto PaymentColumns()
{
  // The array size must match what the loop writes for each key. A further column per key needs
  // this number raised as well, or the later keys would be written past the array, which the
  // compiler rejects while evaluating the constexpr tables.
  constexpr std::size_t perKey = Declared ? 3 : 2;
  std::array<Column<Row>, kPaymentKeyPlaces * perKey> out{};
  std::size_t at = 0;
  // Keys stay together rather than kinds. With three columns per key, key 2 fills places 6, 7 and
  // 8 with its value, count and declared amount; with two per key it fills places 4 and 5.
  for (int k = 0; k < static_cast<int>(kPaymentKeyPlaces); ++k) {
    // The text key is empty and the id 0 because TitleOf builds the headings of these forms from
    // the argument alone.
    out[at++] = Columns<Row>::Of(TitleForm::PaymentValue, "", 0, kDoubleColumn, &PaymentValueCell<Row>, k);
    out[at++] = Columns<Row>::Of(TitleForm::PaymentCount, "", 0, kIntegerColumn, &PaymentCountCell<Row>, k);
    // This must be if constexpr: DeclaredCell takes a CashRow, so for another row type its address
    // does not fit Cell, and with an ordinary if the line would fail to compile even when never
    // run.
    if constexpr (Declared)
      out[at++] = Columns<Row>::Of(TitleForm::Declared, "", 0, kDoubleColumn, &DeclaredCell, k);
  }
  return out;
}

// ---- Grand totals ----------------------------------------------------------

std::string TaxCell(const SheetContext& c, const GrandRow& r, int taxNumber)
{
  // Tax numbers start at 1 because the heading shows them that way, while the array starts at 0:
  // tax 1 reads taxValues[0]. A number of 0 would become -1, which Element answers with zero.
  return c.format.Price(Element(r.totals.taxValues, taxNumber - 1));
}

constexpr auto TaxColumns()
{
  // The loop runs over the tax numbers 1 to kTaxRates and stores number n at place n - 1, so the
  // array is filled exactly. All entries carry the same text key and id, and it is the argument
  // that tells their headings apart.
  std::array<Column<GrandRow>, kTaxRates> out{};
  for (int n = 1; n <= static_cast<int>(kTaxRates); ++n)
    out[static_cast<std::size_t>(n - 1)] =
      Columns<GrandRow>::Of(TitleForm::Tax, "taxRef", 8318, kDoubleColumn, &TaxCell, n);
  return out;
}

using GC = Columns<GrandRow>;
using GT = GRAND_TOT_FIELDS;
// The order here is the order on the sheet. Each key goes to TotalsText exactly as spelt, and the
// spelling is not the same everywhere: id 8305 goes with transActions here and on the operator and
// transaction-type sheets, but with transactions on the others. Making them alike would change the
// key that is looked up.
constexpr Column<GrandRow> kGrandColumns[] = {
  GC::Money<&GT::salesValue>("salesValue", 8302),
  GC::Money<&GT::counterValue>("counterValue", 8303),
  GC::Money<&GT::prepackValue>("prepackValue", 8304),
  GC::Count<&GT::transactions>("transActions", 8305),
  GC::Count<&GT::customers>("customers", 8306),
  GC::Money<&GT::overrideValue>("overrideValue", 8307),
  GC::Count<&GT::overrides>("overrides", 8308),
  GC::Money<&GT::voidValue>("voidValue", 8309),
  GC::Count<&GT::voids>("voids", 8310),
  GC::Money<&GT::returnValue>("returnValue", 8311),
  GC::Count<&GT::returns>("returns", 8312),
  GC::Money<&GT::refundValue>("refundValue", 8313),
  GC::Count<&GT::refunds>("refunds", 8314),
  GC::Money<&GT::discountValue>("discountValue", 8315),
  GC::Count<&GT::discounts>("discounts", 8316),
  GC::Count<&GT::noSales>("noSales", 8317),
};
constexpr auto kTaxColumns = TaxColumns();
// The two text keys are the sheet's names for period 0 and for other periods, as SheetNameOf
// chooses between them. The lists after them are joined in the order given: the record's fields,
// the taxes, then the time range.
constexpr SheetDef<GrandRow> kGrandSheet{{"grandX", 8300}, {"grandX2", 8301}, {kGrandColumns, kTaxColumns, kFromTo<GrandRow>}};

// ---- Operator totals -------------------------------------------------------

using OC = Columns<OperatorRow>;
using OT = OPER_TOT_FIELDS;
constexpr Column<OperatorRow> kOperatorColumns[] = {
  OC::Index("operatorNumber", 8334),
  OC::Money<&OT::salesValue>("salesValue", 8302),
  OC::Money<&OT::counterValue>("counterValue", 8303),
  OC::Money<&OT::prepackValue>("prepackValue", 8304),
  OC::Money<&OT::trainingValue>("trainingValue", 8321),
  OC::Count<&OT::transactions>("transActions", 8305),
  OC::Count<&OT::receiptItems>("receiptItems", 8322),
  OC::Count<&OT::customers>("customers", 8306),
  OC::Money<&OT::voidValue>("voidValue", 8309),
  OC::Count<&OT::voids>("voids", 8310),
  OC::Money<&OT::overrideValue>("overrideValue", 8307),
  OC::Count<&OT::overrides>("overrides", 8308),
  OC::Money<&OT::returnValue>("returnValue", 8311),
  OC::Count<&OT::returns>("returns", 8312),
  OC::Money<&OT::refundValue>("refundValue", 8313),
  OC::Count<&OT::refunds>("refunds", 8314),
  OC::Money<&OT::discountValue>("discountValue", 8315),
  OC::Count<&OT::discounts>("discounts", 8316),
  OC::Count<&OT::noSales>("noSales", 8317),
  OC::Count<&OT::pickups>("pickups", 8323),
  OC::Money<&OT::floatValue>("floatValue", 8324),
  OC::Money<&OT::pickupValue>("pickupValue", 8325),
  OC::Count<&OT::paidOuts>("paidOuts", 8326),
  OC::Money<&OT::paidOutValue>("paidOutValue", 8327),
  OC::Money<&OT::receivedOnAccount>("receivedOnAccount", 8328),
  OC::Money<&OT::localCash>("localCash", 8329),
};
// False leaves out the declared amounts, so each key has two columns here. The system cash sheet
// is the one that asks for three.
constexpr auto kOperatorPayments = PaymentColumns<OperatorRow, false>();
constexpr SheetDef<OperatorRow> kOperatorSheet{
  {"operatorX", 8332}, {"operatorX2", 8333}, {kOperatorColumns, kOperatorPayments, kFromTo<OperatorRow>}};

// ---- PLU totals ------------------------------------------------------------

constexpr ULONGLONG kPLUNumberMask = (ULONGLONG{1} << kPLUNumberBits) - 1;

std::string DepartmentOfKey(const SheetContext& c, const PLURow& r, int)
{
  // The record's key packs two numbers: the department in the bits above kPLUNumberBits and the
  // PLU number in the bits below. Were the width 4 bits, key 0x23 would be department 2, PLU 3.
  // The shift drops the PLU number and leaves the department.
  return c.format.Number(static_cast<LONGLONG>(r.totals.key >> kPLUNumberBits));
}
std::string PLUNumberOfKey(const SheetContext& c, const PLURow& r, int)
{
  // The mask has a one in each of the low kPLUNumberBits bits, so it clears the department: with a
  // width of 4 it would be 0xF. It is built from a ULONGLONG one because shifting a plain int
  // would overflow for a wide PLU number.
  return c.format.Number(static_cast<LONGLONG>(r.totals.key & kPLUNumberMask));
}

using PC = Columns<PLURow>;
using PT = PLUTOTS;
// Department and PLU number are both cut from the one key field, so they need cell functions of
// their own. The promoCount column goes through Of because Count has no way to pass gen::kP7200.
constexpr Column<PLURow> kPLUColumns[] = {
  PC::Of(TitleForm::Plain, "dept", 8336, kIntegerColumn, &DepartmentOfKey),
  PC::Of(TitleForm::Plain, "pluNumber", 8337, kDoubleColumn, &PLUNumberOfKey),
  PC::Count<&PT::transactions>("transactions", 8305),
  PC::Money<&PT::counterValue>("counterValue", 8303),
  PC::Weight<&PT::counterWeight>("counterWeight", 8338),
  PC::Count<&PT::counterItems>("counterItems", 8339),
  PC::Money<&PT::salesValue>("salesValue", 8302),
  PC::Weight<&PT::salesWeight>("salesWeight", 8340),
  PC::Count<&PT::sales>("sales", 8341),
  PC::Money<&PT::prepackValue>("prepackValue", 8304),
  PC::Weight<&PT::prepackWeight>("prepackWeight", 8342),
  PC::Count<&PT::prepackItems>("prepackItems", 8343),
  PC::Money<&PT::returnValue>("returnValue", 8311),
  PC::Weight<&PT::returnWeight>("returnWeight", 8344),
  PC::Count<&PT::returnItems>("returnItems", 8345),
  PC::Count<&PT::returns>("returns", 8312),
  PC::Money<&PT::promoValue>("promoValue", 8346),
  PC::Money<&PT::promoCost>("promoCost", 8347),
  PC::Weight<&PT::promoWeight>("promoWeight", 8348),
  PC::Count<&PT::promoItems>("promoItems", 8349),
  PC::Of(TitleForm::Plain, "promoCount", 8418, kIntegerColumn, &CountCell<PLURow, &PT::promoCount>, 0, gen::kP7200),
  PC::Money<&PT::overrideValue>("overrideValue", 8307),
  PC::Weight<&PT::overrideWeight>("overrideWeight", 8351),
  PC::Count<&PT::overrideItems>("overrideItems", 8352),
  PC::Count<&PT::overrides>("overrides", 8308),
};
// The X2 sheet's default text id is the project's own.
constexpr SheetDef<PLURow> kPLUSheet{{"pluX", 8335}, {"pluX2", 8419}, {kPLUColumns, kFromTo<PLURow>}};

// ---- Half-hourly totals ----------------------------------------------------

std::string PeriodCell(const SheetContext&, const HourlyRow& r, int)
{
  // The record does not say which half hour it covers. The row's index does, so rows must keep the
  // index they were received under, even when other rows are left out.
  return ValueFormat::Period(r.index);
}

using HC = Columns<HourlyRow>;
using HT = HOURLY_TOT_FIELDS;
constexpr Column<HourlyRow> kHourlyColumns[] = {
  HC::Of(TitleForm::Plain, "period", 8358, kTextColumn, &PeriodCell),
  HC::Money<&HT::salesValue>("salesValue", 8302),
  HC::Money<&HT::counterValue>("counterValue", 8303),
  HC::Money<&HT::prepackValue>("prepackValue", 8304),
  HC::Count<&HT::transactions>("transactions", 8305),
  HC::Count<&HT::customers>("customers", 8306),
};
constexpr SheetDef<HourlyRow> kHourlySheet{{"hourlyX", 8354}, {"hourlyX2", 8355}, {kHourlyColumns, kFromTo<HourlyRow>}};

// ---- Machine and system cash totals ----------------------------------------

// The 22 columns of a USAGE_TOT_FIELDS, in record order, and local cash.
template <class Row>
constexpr std::array<Column<Row>, 23> UsageColumns()
{
  using C = Columns<Row>;
  using T = Totals<Row>;
  // The word template is needed because C depends on Row. Fields inside usage take two member
  // pointers, while localCash lies beside usage in the record and takes one. The array size must
  // follow the list: an entry too many fails to compile, but one too few compiles and leaves an
  // empty column at the end.
  return {
    C::template Money<&T::usage, &Usage::salesValue>("salesValue", 8302),
    C::template Money<&T::usage, &Usage::counterValue>("counterValue", 8303),
    C::template Money<&T::usage, &Usage::prepackValue>("prepackValue", 8304),
    C::template Count<&T::usage, &Usage::transactions>("transactions", 8305),
    C::template Count<&T::usage, &Usage::customers>("customers", 8306),
    C::template Money<&T::usage, &Usage::voidValue>("voidValue", 8309),
    C::template Count<&T::usage, &Usage::voids>("voids", 8310),
    C::template Money<&T::usage, &Usage::overrideValue>("overrideValue", 8307),
    C::template Count<&T::usage, &Usage::overrides>("overrides", 8308),
    C::template Money<&T::usage, &Usage::returnValue>("returnValue", 8311),
    C::template Count<&T::usage, &Usage::returns>("returns", 8312),
    C::template Money<&T::usage, &Usage::refundValue>("refundValue", 8313),
    C::template Count<&T::usage, &Usage::refunds>("refunds", 8314),
    C::template Money<&T::usage, &Usage::discountValue>("discountValue", 8315),
    C::template Count<&T::usage, &Usage::discounts>("discounts", 8316),
    C::template Count<&T::usage, &Usage::noSales>("noSales", 8317),
    C::template Count<&T::usage, &Usage::pickups>("pickups", 8323),
    C::template Money<&T::usage, &Usage::floatValue>("floatValue", 8324),
    C::template Money<&T::usage, &Usage::pickupValue>("pickupValue", 8325),
    C::template Count<&T::usage, &Usage::paidOuts>("paidOuts", 8326),
    C::template Money<&T::usage, &Usage::paidOutValue>("paidOutValue", 8327),
    C::template Money<&T::usage, &Usage::receivedOnAccount>("receivedOnAccount", 8328),
    C::template Money<&T::localCash>("localCash", 8329),
  };
}

// Kept as a list of its own so that UsageColumns can serve the cash sheet too, which has no number
// column.
constexpr Column<MachineRow> kMachineNumber[] = {Columns<MachineRow>::Index("machineID", 8359)};
constexpr auto kMachineUsage = UsageColumns<MachineRow>();
constexpr auto kMachinePayments = PaymentColumns<MachineRow, false>();
constexpr SheetDef<MachineRow> kMachineSheet{
  {"machineX", 8356}, {"machineX2", 8357}, {kMachineNumber, kMachineUsage, kMachinePayments, kFromTo<MachineRow>}};

constexpr auto kCashUsage = UsageColumns<CashRow>();
// True adds the declared amount after each key's value and count, read from the declared array of
// the cash record.
constexpr auto kCashPayments = PaymentColumns<CashRow, true>();
constexpr SheetDef<CashRow> kCashSheet{
  {"systemCashX", 8361}, {"systemCashX2", 8362}, {kCashUsage, kCashPayments, kFromTo<CashRow>}};

// ---- Group and department totals -------------------------------------------

std::string GroupNameCell(const SheetContext& c, const GroupRow& r, int)
{
  // The index is used directly as the place in the name table. GetGroupNames stores its names by
  // the same group number from 0, so the two numberings must stay alike. Department and discount
  // names work the same way.
  return TotalsLabels::NameAt(c.labels.groupNames, r.index);
}
std::string DepartmentNameCell(const SheetContext& c, const DepartmentRow& r, int)
{
  return TotalsLabels::NameAt(c.labels.departmentNames, r.index);
}
std::string DiscountNameCell(const SheetContext& c, const DiscountRow& r, int)
{
  return TotalsLabels::NameAt(c.labels.discountNames, r.index);
}

using GRC = Columns<GroupRow>;
using GRT = GROUP_TOT_FIELDS;
constexpr Column<GroupRow> kGroupColumns[] = {
  GRC::Index("groupNumber", 8353),
  GRC::Of(TitleForm::Plain, "name", 8360, kTextColumn, &GroupNameCell),
  GRC::Money<&GRT::salesValue>("salesValue", 8302),
  GRC::Money<&GRT::counterValue>("counterValue", 8303),
  GRC::Money<&GRT::prepackValue>("prepackValue", 8304),
  GRC::Count<&GRT::transactions>("transactions", 8305),
  GRC::Money<&GRT::returnValue>("returnValue", 8311),
  GRC::Count<&GRT::returns>("returns", 8312),
  GRC::Weight<&GRT::salesWeight>("salesWeight", 8340),
  GRC::Count<&GRT::sales>("sales", 8341),
  GRC::Weight<&GRT::counterWeight>("counterWeight", 8338),
  GRC::Count<&GRT::counterItems>("counterItems", 8339),
  GRC::Weight<&GRT::prepackWeight>("prepackWeight", 8342),
  GRC::Count<&GRT::prepackItems>("prepackItems", 8343),
  GRC::Weight<&GRT::returnWeight>("returnWeight", 8344),
  GRC::Count<&GRT::returnItems>("returnItems", 8345),
};
constexpr SheetDef<GroupRow> kGroupSheet{{"groupX", 8330}, {"groupX2", 8350}, {kGroupColumns, kFromTo<GroupRow>}};

using DC = Columns<DepartmentRow>;
using DT = DEPT_TOT_FIELDS;
// The department number is the row's index here, whereas the PLU sheet cuts it out of the key;
// both use text id 8336 for the heading.
constexpr Column<DepartmentRow> kDepartmentColumns[] = {
  DC::Index("dept", 8336),
  DC::Of(TitleForm::Plain, "name", 8360, kTextColumn, &DepartmentNameCell),
  DC::Money<&DT::salesValue>("salesValue", 8302),
  DC::Money<&DT::counterValue>("counterValue", 8303),
  DC::Money<&DT::prepackValue>("prepackValue", 8304),
  DC::Count<&DT::transactions>("transactions", 8305),
  DC::Count<&DT::customers>("customers", 8306),
  DC::Money<&DT::returnValue>("returnValue", 8311),
  DC::Count<&DT::returns>("returns", 8312),
  DC::Weight<&DT::salesWeight>("salesWeight", 8340),
  DC::Count<&DT::sales>("sales", 8341),
  DC::Weight<&DT::counterWeight>("counterWeight", 8338),
  DC::Count<&DT::counterItems>("counterItems", 8339),
  DC::Weight<&DT::prepackWeight>("prepackWeight", 8342),
  DC::Count<&DT::prepackItems>("prepackItems", 8343),
  DC::Weight<&DT::returnWeight>("returnWeight", 8344),
  DC::Count<&DT::returnItems>("returnItems", 8345),
};
constexpr SheetDef<DepartmentRow> kDepartmentSheet{
  {"deptX", 8364}, {"deptX2", 8365}, {kDepartmentColumns, kFromTo<DepartmentRow>}};

// ---- Discount totals -------------------------------------------------------

using DSC = Columns<DiscountRow>;
constexpr Column<DiscountRow> kDiscountColumns[] = {
  DSC::Index("discount", 8368),
  DSC::Of(TitleForm::Plain, "name", 8360, kTextColumn, &DiscountNameCell),
  DSC::Money<&DISC_TOT_FIELDS::discountValue>("discountvalue", 8315),
  DSC::Count<&DISC_TOT_FIELDS::discounts>("discounts", 8316),
};
constexpr SheetDef<DiscountRow> kDiscountSheet{
  {"discountX", 8366}, {"discountX2", 8367}, {kDiscountColumns, kFromTo<DiscountRow>}};

// ---- Transaction-type totals -----------------------------------------------

std::string TransactionTypeCell(const SheetContext&, const HandRow& r, int)
{
  return TotalsLabels::TransTypeToString(r.index);
}

using HAC = Columns<HandRow>;
using HAT = HAND_TOT_FIELDS;
// The text key need not match the member's name: salesItems appears under the key sales, as the
// heading for id 8341 is shared with other sheets. No time range is listed, so this sheet has no
// from and to columns.
constexpr Column<HandRow> kHandColumns[] = {
  HAC::Of(TitleForm::Plain, "type", 8371, kTextColumn, &TransactionTypeCell),
  HAC::Money<&HAT::salesValue>("salesValue", 8302),
  HAC::Weight<&HAT::salesWeight>("salesWeight", 8340),
  HAC::Count<&HAT::salesItems>("sales", 8341),
  HAC::Money<&HAT::counterValue>("counterValue", 8303),
  HAC::Weight<&HAT::counterWeight>("counterWeight", 8338),
  HAC::Count<&HAT::counterItems>("counterItems", 8339),
  HAC::Money<&HAT::prepackValue>("prepackValue", 8304),
  HAC::Weight<&HAT::prepackWeight>("prepackWeight", 8342),
  HAC::Count<&HAT::prepackItems>("prepackItems", 8343),
  HAC::Money<&HAT::returnValue>("returnValue", 8311),
  HAC::Weight<&HAT::returnWeight>("returnWeight", 8344),
  HAC::Count<&HAT::returnItems>("returnItems", 8345),
  HAC::Count<&HAT::transactions>("transActions", 8305),
  HAC::Count<&HAT::returns>("returns", 8312),
};
constexpr SheetDef<HandRow> kHandSheet{{"handX", 8369}, {"handX2", 8370}, {kHandColumns}};

// ---- Security report -------------------------------------------------------

std::string SecurityTypeCell(const SheetContext&, const SecurityRow& r, int)
{
  return TotalsLabels::SecurityTypeToString(r.index);
}
// One template serves the four sequence columns. The member pointer names a whole array, which
// reaches Element by reference and so keeps its size for the bound check; the row's index then
// picks the slot. The row with index 2 shows slot 2 of each array.
template <LONG (SECURITY_STRUC::*Numbers)[kSecurityTypes]>
std::string SequenceCell(const SheetContext& c, const SecurityRow& r, int)
{
  return c.format.Number(Element(r.totals.*Numbers, r.index));
}
template <VELDRA_DATE_AND_TIME (SECURITY_STRUC::*Dates)[kSecurityTypes]>
std::string ClearDateCell(const SheetContext&, const SecurityRow& r, int)
{
  const std::size_t type = r.index;
  // The bound is checked here rather than through Element because Date needs the address of the
  // entry, and Element returns a copy. A type beyond the arrays gives an empty cell, not a made-up
  // date.
  return type < kSecurityTypes ? ValueFormat::Date(&(r.totals.*Dates)[type]) : std::string();
}

using SC = Columns<SecurityRow>;
using ST = SECURITY_STRUC;
constexpr Column<SecurityRow> kSecurityColumns[] = {
  SC::Of(TitleForm::Plain, "type", 8371, kTextColumn, &SecurityTypeCell),
  SC::Of(TitleForm::Plain, "xSeq", 8385, kIntegerColumn, &SequenceCell<&ST::xSequence>),
  SC::Of(TitleForm::Plain, "zSeq", 8386, kIntegerColumn, &SequenceCell<&ST::zSequence>),
  SC::Of(TitleForm::Plain, "x2Seq", 8387, kIntegerColumn, &SequenceCell<&ST::x2Sequence>),
  SC::Of(TitleForm::Plain, "z2Seq", 8388, kIntegerColumn, &SequenceCell<&ST::z2Sequence>),
  SC::Of(TitleForm::Plain, "zClearDate", 8389, kDateTimeColumn, &ClearDateCell<&ST::zClear>),
  SC::Of(TitleForm::Plain, "z2ClearDate", 8390, kDateTimeColumn, &ClearDateCell<&ST::z2Clear>),
};
// The same name is given twice, so the sheet is called the same whatever period is asked for. The
// traceability and pack run sheets do this too.
constexpr SheetDef<SecurityRow> kSecuritySheet{{"security", 8375}, {"security", 8375}, {kSecurityColumns}};

// ---- Traceability totals ---------------------------------------------------

std::string LotCell(const SheetContext&, const TraceRow& r, int)
{
  // The lot number may fill its field with no NUL at the end, so the length is capped at the
  // field's size. In a field of 4, AB followed by NULs gives 2 characters, and ABCD gives all 4.
  return std::string(r.totals.lotNumber, strnlen(r.totals.lotNumber, sizeof r.totals.lotNumber));
}
std::string GtinCell(const SheetContext& c, const TraceRow& r, int)
{
  return c.format.Number(static_cast<LONGLONG>(r.totals.gtin));
}
// A date whose day is 0 was never set: the earliest or the latest date stands for it.
std::string LastUpdateCell(const SheetContext&, const TraceRow& r, int)
{
  return r.totals.lastUpdate.day == 0 ? ValueFormat::MinDate() : ValueFormat::Date(r.totals.lastUpdate);
}
std::string ExpiryCell(const SheetContext&, const TraceRow& r, int)
{
  // An unset expiry takes the latest date where the other dates take the earliest, so a lot
  // without one does not look long expired when the column is sorted or compared.
  return r.totals.expiry.day == 0 ? ValueFormat::MaxDate() : ValueFormat::Date(r.totals.expiry);
}
std::string SlaughterCell(const SheetContext&, const TraceRow& r, int)
{
  return r.totals.slaughter.day == 0 ? ValueFormat::MinDate() : ValueFormat::Date(r.totals.slaughter);
}
std::string FirstUsedCell(const SheetContext&, const TraceRow& r, int)
{
  // This field holds a date and a time, so the day tested lies one level deeper, and the address
  // is passed to Date as FromCell does with its stamp.
  return r.totals.firstUsed.date.day == 0 ? ValueFormat::MinDate() : ValueFormat::Date(&r.totals.firstUsed);
}
std::string WastageCell(const SheetContext& c, const TraceRow& r, int)
{
  return c.format.Percent(r.totals.wastage, 10000);
}

using TC = Columns<TraceRow>;
using TT = TRACE_TOTALS;
// The last four columns carry gen::kP5200 and are made with Of for that reason, even
// preWeighedReturn, which otherwise equals a plain Weight column.
constexpr Column<TraceRow> kTraceColumns[] = {
  TC::Of(TitleForm::Plain, "lotNumber", 8391, kTextColumn, &LotCell),
  TC::Of(TitleForm::Plain, "gtin", 8392, kDoubleColumn, &GtinCell),
  TC::Money<&TT::salesValue>("salesValue", 8302),
  TC::Weight<&TT::weight>("weight", 8393),
  TC::Weight<&TT::preWeighed>("preWeighed", 8394),
  TC::Count<&TT::items>("items", 8401),
  TC::Count<&TT::transactions>("transactions", 8305),
  TC::Of(TitleForm::Plain, "lastUpdateDate", 8395, kDateTimeColumn, &LastUpdateCell),
  TC::Weight<&TT::weightLimit>("weightLimit", 8396),
  TC::Of(TitleForm::Plain, "expiryDate", 8397, kDateTimeColumn, &ExpiryCell),
  TC::Weight<&TT::counterWeight>("counterWeight", 8338),
  TC::Weight<&TT::prepackWeight>("prepackWeight", 8342),
  TC::Weight<&TT::weightUsed>("weightUsed", 8398),
  TC::Count<&TT::scheme>("traceabilityScheme", 8399),
  TC::Of(TitleForm::Plain, "slaughterDate", 8409, kDateTimeColumn, &SlaughterCell, 0, gen::kP5200),
  TC::Of(TitleForm::Plain, "preWeighedReturn", 8410, kDoubleColumn, &WeightCell<TraceRow, &TT::preWeighedReturn>, 0,
         gen::kP5200),
  TC::Of(TitleForm::Plain, "wastage", 8411, kIntegerColumn, &WastageCell, 0, gen::kP5200),
  TC::Of(TitleForm::Plain, "firstUsed", 8412, kDateTimeColumn, &FirstUsedCell, 0, gen::kP5200),
};
constexpr SheetDef<TraceRow> kTraceSheet{{"traceability", 8400}, {"traceability", 8400}, {kTraceColumns}};

// ---- Completed pack runs ---------------------------------------------------

std::string OrderNumberCell(const SheetContext&, const PackRunRow& r, int)
{
  return std::string(r.totals.orderNumber, strnlen(r.totals.orderNumber, sizeof r.totals.orderNumber));
}
std::string CustomerRefCell(const SheetContext&, const PackRunRow& r, int)
{
  return std::string(r.totals.customerRef, strnlen(r.totals.customerRef, sizeof r.totals.customerRef));
}
std::string LevelCountCell(const SheetContext& c, const PackRunRow& r, int levelItem)
{
  // The argument holds level and item as two decimal digits. Dividing by 10 gives the level and
  // subtracting 1 its place: 11 reads levelCounts[0], 21 reads [1] and 31 reads [2]. The item
  // digit matters only to the heading.
  return c.format.Number(Element(r.totals.levelCounts, levelItem / 10 - 1));
}

using RC = Columns<PackRunRow>;
using RT = PACK_RUN_TOT_STRUC;
// In the last two entries the arguments 32 and 33 serve the headings alone: their cells read
// level3Weight and level3Value through the member path and ignore the argument.
constexpr Column<PackRunRow> kPackRunColumns[] = {
  RC::Of(TitleForm::Plain, "orderNumber", 8403, kTextColumn, &OrderNumberCell),
  RC::Of(TitleForm::Plain, "customerRef", 8404, kTextColumn, &CustomerRefCell),
  RC::Count<&RT::reference>("reference", 8405),
  RC::Weight<&RT::tare>("tare", 8406),
  RC::Weight<&RT::netWeight>("netWeight", 8407),
  RC::Count<&RT::items>("items", 8401),
  RC::Of(TitleForm::PackRunCurrency, "", 0, kIntegerColumn, &LevelCountCell, 11),
  RC::Of(TitleForm::PackRunCurrency, "", 0, kIntegerColumn, &LevelCountCell, 21),
  RC::Of(TitleForm::PackRunCurrency, "", 0, kIntegerColumn, &LevelCountCell, 31),
  RC::Of(TitleForm::PackRunWeight, "", 0, kDoubleColumn, &WeightCell<PackRunRow, &RT::level3Weight>, 32),
  RC::Of(TitleForm::PackRunCurrency, "", 0, kDoubleColumn, &MoneyCell<PackRunRow, &RT::level3Value>, 33),
};
constexpr SheetDef<PackRunRow> kPackRunSheet{{"packRun", 8402}, {"packRun", 8402}, {kPackRunColumns}};

} // namespace

// The meaning of arg depends on the form: a tax number from 1, a payment key's place from 0, or a
// pack run level and item as two digits. It is the same value the column's cell function receives,
// so a change in one must be matched in the other.
std::string TitleOf(TitleForm form, const char* key, UINT id, int arg, const TotalsLabels& labels)
{
  // A negative argument is held at 0, since the cast alone would turn it into a huge index. Only
  // the payment and declared forms use this value; the tax and pack run forms take arg as it
  // stands.
  const std::size_t keyIndex = arg < 0 ? 0 : static_cast<std::size_t>(arg);
  switch (form) {
  case TitleForm::Plain:
    return TotalsText(key, id);
  case TitleForm::Currency:
    return labels.TitleWithCurrency(TotalsText(key, id));
  case TitleForm::Weight:
    return labels.TitleWithWeightSym(TotalsText(key, id));
  case TitleForm::Tax:
    return labels.TaxTitle(arg);
  case TitleForm::PaymentValue:
    return labels.PaymentKeyTitle(keyIndex, false);
  case TitleForm::PaymentCount:
    return labels.PaymentKeyTitle(keyIndex, true);
  case TitleForm::Declared:
    return labels.DeclaredTitle(keyIndex);
  case TitleForm::PackRunCurrency:
    // Undoes the two-digit packing: 21 becomes level 2, item 1, the numbering under which
    // GetPackRunDataNames stores the names.
    return labels.PackRunTitle(arg / 10, arg % 10, true);
  case TitleForm::PackRunWeight:
    return labels.PackRunTitle(arg / 10, arg % 10, false);
  }
  // Reached only by a value that is none of the listed forms, which then gets an empty heading.
  return {};
}

std::string SheetNameOf(const TextKey& x, const TextKey& x2, BYTE period)
{
  // Only period 0 selects the first name; any other value takes the second, with no check on its
  // range.
  const TextKey& name = period == 0 ? x : x2;
  return TotalsText(name.key, name.id);
}

// The definitions sit in an unnamed namespace, so other source files reach them through these
// functions. The references stay valid for the whole run, because the sheets are constants with
// static storage.
const SheetDef<GrandRow>& GrandSheet() { return kGrandSheet; }
const SheetDef<OperatorRow>& OperatorSheet() { return kOperatorSheet; }
const SheetDef<PLURow>& PLUSheet() { return kPLUSheet; }
const SheetDef<HourlyRow>& HourlySheet() { return kHourlySheet; }
const SheetDef<MachineRow>& MachineSheet() { return kMachineSheet; }
const SheetDef<GroupRow>& GroupSheet() { return kGroupSheet; }
const SheetDef<CashRow>& SystemCashSheet() { return kCashSheet; }
const SheetDef<DepartmentRow>& DepartmentSheet() { return kDepartmentSheet; }
const SheetDef<DiscountRow>& DiscountSheet() { return kDiscountSheet; }
const SheetDef<HandRow>& HandSheet() { return kHandSheet; }
const SheetDef<SecurityRow>& SecuritySheet() { return kSecuritySheet; }
const SheetDef<TraceRow>& TraceabilitySheet() { return kTraceSheet; }
const SheetDef<PackRunRow>& PackRunSheet() { return kPackRunSheet; }

} // namespace totals
