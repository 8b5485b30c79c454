// A totals receive from the simulated scale, read back by an independent
// reader: the sheets in their order, their titles with the scale's symbols
// and names, and the values as typed cells in the scale's decimals.
#include "convert/framework/FileConvert.h"
#include "tests/convert/totals/TotalsSamples.h"
#include "tests/convert/totals/TotalsTestSupport.h"

#include <QString>

#include <string>
#include <vector>

namespace {

using namespace totalstest;

// "\xA3" of the scale's currency table, as the workbook holds it.
const std::string kPound = QString(QChar(0x00A3)).toStdString();

using TotalsWorkbookReceive = TotalsFixture;

TEST_F(TotalsWorkbookReceive, AnIndependentReaderSeesEverySheetTitleAndValue)
{
  CTOT_P5000& family = Family(kIndexP6400);
  FillScale();
  family.SetTotalsSelection(0, false);
  const std::string path = Path();
  ASSERT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);

  QJsonArray sheets;
  ASSERT_NO_FATAL_FAILURE(ReadWorkbook(path, sheets));
  // A kind the scale has no record of has no sheet; the workbook writes the
  // blanks of a sheet's name as "_".
  const std::vector<std::string> names = {
    "Grand_X",     "Operator_X",          "PLU_X",    "Hourly_X",    "Machine_X", "Group_X",  "System_cash_X",
    "Department_X", "Discount_X",         "Transaction_types_X", "Grand_X2", "Operator_X2", "PLU_X2",   "Security",
    "Traceability", "Pack_runs"};
  EXPECT_EQ(SheetNames(sheets), names);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("totals.xls")});

  // Grand totals: money in pounds with 2 decimals, counts, ten taxes, the dates.
  const QJsonArray grand = SheetRows(sheets, "Grand_X");
  std::vector<std::string> titles = {"Sales value (" + kPound + ")", "Counter value (" + kPound + ")",
                                     "Prepack value (" + kPound + ")", "Transactions", "Customers",
                                     "Override value (" + kPound + ")", "Overrides", "Void value (" + kPound + ")",
                                     "Voids", "Return value (" + kPound + ")", "Returns",
                                     "Refund value (" + kPound + ")", "Refunds", "Discount value (" + kPound + ")",
                                     "Discounts", "No sales"};
  for (int n = 1; n <= 10; ++n)
    titles.push_back("Tax " + std::to_string(n) + " (" + kPound + ")");
  titles.push_back("From");
  titles.push_back("To");
  EXPECT_EQ(Titles(grand), titles);
  ASSERT_EQ(grand.size(), 2);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "Sales value (" + kPound + ")"), 123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "Counter value (" + kPound + ")"), -123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "Transactions"), 42);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "Tax 10 (" + kPound + ")"), 10.0);
  EXPECT_EQ(DateAt(grand, 1, "From"), "2023-12-24T18:05:09");
  EXPECT_FALSE(DateAt(grand, 1, "To").empty());
  const QJsonArray grand2 = SheetRows(sheets, "Grand_X2");
  EXPECT_DOUBLE_EQ(NumberAt(grand2, 1, "Sales value (" + kPound + ")"), 1123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand2, 1, "Transactions"), 43);

  // Operators by the scale's numbers; payment keys by name, a missing name
  // and a repeated one titled by the key's number, all fifteen keys.
  const QJsonArray operators = SheetRows(sheets, "Operator_X");
  ASSERT_EQ(operators.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Operator number"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "Operator number"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "Sales value (" + kPound + ")"), 20.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Received on account (" + kPound + ")"), -0.99);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Cash (" + kPound + ")"), 1.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Cash (n)"), 1);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Payment 2 (" + kPound + ")"), 2.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Payment 3 (CASH) (n)"), 3);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Payment 15 (n)"), 15);
  EXPECT_EQ(Titles(operators).size(), 1 + 25 + 30 + 2u);

  // PLU totals in the scale's order: department and number from the key,
  // weights in kilograms with 3 decimals.
  const QJsonArray plus = SheetRows(sheets, "PLU_X");
  ASSERT_EQ(plus.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 1, "Department"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 1, "PLU number"), 99999999999.0);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "Department"), 5);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "PLU number"), 1234);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "Counter weight (kg)"), 1.5);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "Sales value (" + kPound + ")"), 25.99);
  EXPECT_TRUE(CellByTitle(plus, 1, "Promotion count").isEmpty()); // P7200's
  EXPECT_EQ(SheetRows(sheets, "PLU_X2").size(), 2);

  const QJsonArray hourly = SheetRows(sheets, "Hourly_X");
  ASSERT_EQ(hourly.size(), 3);
  EXPECT_EQ(TextAt(hourly, 1, "Period"), "00:00 - 00:29");
  EXPECT_EQ(TextAt(hourly, 2, "Period"), "01:00 - 01:29");

  const QJsonArray machines = SheetRows(sheets, "Machine_X");
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "Machine number"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "Pickups"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "Local cash (" + kPound + ")"), 3.0);

  const QJsonArray groups = SheetRows(sheets, "Group_X");
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(TextAt(groups, 1, "Name"), "Fruit");
  EXPECT_DOUBLE_EQ(NumberAt(groups, 2, "Group number"), 2);
  EXPECT_EQ(TextAt(groups, 2, "Name"), "Veg");
  EXPECT_DOUBLE_EQ(NumberAt(groups, 1, "Sales weight (kg)"), 2.25);

  const QJsonArray cash = SheetRows(sheets, "System_cash_X");
  EXPECT_DOUBLE_EQ(NumberAt(cash, 1, "Declared Cash (" + kPound + ")"), 0.2);
  EXPECT_DOUBLE_EQ(NumberAt(cash, 1, "Payment 15 (" + kPound + ")"), 1.5);

  // A department without a name has an empty name cell.
  const QJsonArray departments = SheetRows(sheets, "Department_X");
  EXPECT_EQ(CellByTitle(departments, 1, "Name").at(0).toString().toStdString(), "none");
  EXPECT_EQ(TextAt(departments, 2, "Name"), "Deli");
  EXPECT_DOUBLE_EQ(NumberAt(departments, 2, "Return weight (kg)"), -0.5);
  EXPECT_DOUBLE_EQ(NumberAt(departments, 2, "Customers"), 12);

  // Discounts are asked from number 1: the record before is never read.
  const QJsonArray discounts = SheetRows(sheets, "Discount_X");
  ASSERT_EQ(discounts.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 1, "Discount"), 2);
  EXPECT_EQ(TextAt(discounts, 1, "Name"), "Staff");
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 1, "Discount value (" + kPound + ")"), -5.0);
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 2, "Discounts"), 3);

  const QJsonArray hand = SheetRows(sheets, "Transaction_types_X");
  ASSERT_EQ(hand.size(), 3);
  EXPECT_EQ(TextAt(hand, 1, "Type"), "Weighed");
  EXPECT_EQ(TextAt(hand, 2, "Type"), "Negative non-weighed");
  EXPECT_DOUBLE_EQ(NumberAt(hand, 2, "Sales weight (kg)"), 0.75);
  EXPECT_TRUE(CellByTitle(hand, 1, "From").isEmpty());

  const QJsonArray security = SheetRows(sheets, "Security");
  ASSERT_EQ(security.size(), 12);
  EXPECT_EQ(TextAt(security, 4, "Type"), "Department");
  EXPECT_DOUBLE_EQ(NumberAt(security, 4, "X sequence"), 103);
  EXPECT_DOUBLE_EQ(NumberAt(security, 11, "Z2 sequence"), 410);
  EXPECT_EQ(DateAt(security, 4, "Z clear date"), "2024-03-04T09:30:00");

  // Traceability: rows from the replies after the first, dates never set as
  // the latest date, a wastage above its limit as zero.
  const QJsonArray trace = SheetRows(sheets, "Traceability");
  ASSERT_EQ(trace.size(), 3);
  EXPECT_EQ(TextAt(trace, 1, "Lot number"), "LOT-A");
  EXPECT_EQ(TextAt(trace, 2, "Lot number"), "LOT-B");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "GTIN"), 5012345678900.0);
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "Weight (kg)"), 12.5);
  EXPECT_EQ(DateAt(trace, 1, "Last update"), "2024-05-02T14:15:16");
  EXPECT_EQ(DateAt(trace, 1, "Expiry date"), "3000-12-31T00:00:00");
  EXPECT_EQ(DateAt(trace, 1, "Slaughter date"), "2024-04-20T00:00:00");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "Pre-weighed return"), 0.125);
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "Wastage"), 0);

  // Pack runs: the data names the scale gave, in their forms.
  const QJsonArray runs = SheetRows(sheets, "Pack_runs");
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(TextAt(runs, 1, "Order number"), "ORD-1");
  EXPECT_EQ(TextAt(runs, 1, "Customer reference"), "CUST");
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "Level 1_1 - Trays (" + kPound + ")"), 1);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "Level 2_1 -  (" + kPound + ")"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "Level 3_2 - Weight (kg)"), 4.5);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "Level 3_3 - Value (" + kPound + ")"), 67.89);

  // Every title row carries the totals' title formatting.
  for (const QJsonValue& sheet : sheets) {
    const QJsonObject s = sheet.toObject();
    EXPECT_TRUE(s[QStringLiteral("bold")].toBool()) << s[QStringLiteral("name")].toString().toStdString();
    EXPECT_TRUE(s[QStringLiteral("italic")].toBool());
    EXPECT_DOUBLE_EQ(s[QStringLiteral("height")].toDouble(), 20.0);
  }
}

// A scale in host order and a generation with the promotion count.
TEST_F(TotalsWorkbookReceive, HostOrderAndTheLatestGeneration)
{
  UseByteOrder('H');
  CTOT_P5000& family = Family(kIndexP7700);
  ASSERT_NE(dynamic_cast<CTOT_P7200*>(&family), nullptr);
  FillScale();
  family.SetTotalsSelection(1, false);
  const std::string path = Path("latest.xls");
  ASSERT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);

  QJsonArray sheets;
  ASSERT_NO_FATAL_FAILURE(ReadWorkbook(path, sheets));
  const std::vector<std::string> names = {"Grand_X",      "Operator_X", "PLU_X",    "Hourly_X",
                                          "Machine_X",    "Group_X",    "System_cash_X", "Department_X",
                                          "Discount_X",   "Transaction_types_X", "Security", "Traceability",
                                          "Pack_runs"};
  EXPECT_EQ(SheetNames(sheets), names);
  const QJsonArray plus = SheetRows(sheets, "PLU_X");
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "Promotion count"), 6);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "PLU number"), 1234);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "Overrides"), 8);
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "Grand_X"), 1, "Sales value (" + kPound + ")"), 123.45);
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "Grand_X"), 1, "Counter value (" + kPound + ")"), -123.45);
  const QJsonArray operators = SheetRows(sheets, "Operator_X");
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "Operator number"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Payment 15 (" + kPound + ")"), 15.0);
  const QJsonArray trace = SheetRows(sheets, "Traceability");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 2, "Items"), 3);
  EXPECT_EQ(DateAt(trace, 2, "First used"), "2024-04-21T08:00:00");
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "Pack_runs"), 1, "Tare (kg)"), 0.12);
}

// The facade's selection: the period in the high word, bit 0 clears.
TEST_F(TotalsWorkbookReceive, TheFacadeReadsThePeriodAskedForAndClearsIt)
{
  m_generation = kIndexP6400;
  FillScale();
  const std::string path = Path("facade.xls");
  {
    CFileConvert facade(&comms, path, kIndexP6400, 0);
    ASSERT_EQ(facade.OnHostTotalsReceiveAll(2 * 65536 + 1), 0);
  }
  QJsonArray sheets;
  ASSERT_NO_FATAL_FAILURE(ReadWorkbook(path, sheets));
  const std::vector<std::string> names = {"Grand_X2", "Operator_X2", "PLU_X2", "Security", "Traceability", "Pack_runs"};
  EXPECT_EQ(SheetNames(sheets), names);
  // The X2 period is gone from the scale, the X period stays.
  EXPECT_TRUE(scale.Record(kGrand, Raw({1})).isEmpty());
  EXPECT_FALSE(scale.Record(kGrand, Raw({0})).isEmpty());
  EXPECT_EQ(scale.RecordKeys(kOperator).size(), 2);
}

} // namespace
