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
  // A kind the scale has no record of has no sheet.
  const std::vector<std::string> names = {
    "grandX",      "operatorX",  "pluX",        "hourlyX",   "machineX",     "groupX",   "systemCashX", "deptX",
    "discountX",   "handX",      "grandX2",     "operatorX2", "pluX2",       "security", "traceability", "packRun"};
  EXPECT_EQ(SheetNames(sheets), names);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("totals.xls")});

  // Grand totals: money in pounds with 2 decimals, counts, ten taxes, the dates.
  const QJsonArray grand = SheetRows(sheets, "grandX");
  std::vector<std::string> titles = {"salesValue (" + kPound + ")", "counterValue (" + kPound + ")",
                                     "prepackValue (" + kPound + ")", "transActions", "customers",
                                     "overrideValue (" + kPound + ")", "overrides", "voidValue (" + kPound + ")",
                                     "voids", "returnValue (" + kPound + ")", "returns",
                                     "refundValue (" + kPound + ")", "refunds", "discountValue (" + kPound + ")",
                                     "discounts", "noSales"};
  for (int n = 1; n <= 10; ++n)
    titles.push_back("taxRef " + std::to_string(n) + " (" + kPound + ")");
  titles.push_back("from");
  titles.push_back("to");
  EXPECT_EQ(Titles(grand), titles);
  ASSERT_EQ(grand.size(), 2);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "salesValue (" + kPound + ")"), 123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "counterValue (" + kPound + ")"), -123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "transActions"), 42);
  EXPECT_DOUBLE_EQ(NumberAt(grand, 1, "taxRef 10 (" + kPound + ")"), 10.0);
  EXPECT_EQ(DateAt(grand, 1, "from"), "2023-12-24T18:05:09");
  EXPECT_FALSE(DateAt(grand, 1, "to").empty());
  const QJsonArray grand2 = SheetRows(sheets, "grandX2");
  EXPECT_DOUBLE_EQ(NumberAt(grand2, 1, "salesValue (" + kPound + ")"), 1123.45);
  EXPECT_DOUBLE_EQ(NumberAt(grand2, 1, "transActions"), 43);

  // Operators by the scale's numbers; payment keys by name, a missing name
  // and a repeated one titled by the key's number, all fifteen keys.
  const QJsonArray operators = SheetRows(sheets, "operatorX");
  ASSERT_EQ(operators.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "operatorNumber"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "operatorNumber"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "salesValue (" + kPound + ")"), 20.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "receivedOnAccount (" + kPound + ")"), -0.99);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Cash (" + kPound + ")"), 1.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "Cash (n)"), 1);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "payment 2 (" + kPound + ")"), 2.0);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "payment 3 (CASH) (n)"), 3);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "payment 15 (n)"), 15);
  EXPECT_EQ(Titles(operators).size(), 1 + 25 + 30 + 2u);

  // PLU totals in the scale's order: department and number from the key,
  // weights in kilograms with 3 decimals.
  const QJsonArray plus = SheetRows(sheets, "pluX");
  ASSERT_EQ(plus.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 1, "dept"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 1, "pluNumber"), 99999999999.0);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "dept"), 5);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "pluNumber"), 1234);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "counterWeight (kg)"), 1.5);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "salesValue (" + kPound + ")"), 25.99);
  EXPECT_TRUE(CellByTitle(plus, 1, "promoCount").isEmpty()); // P7200's
  EXPECT_EQ(SheetRows(sheets, "pluX2").size(), 2);

  const QJsonArray hourly = SheetRows(sheets, "hourlyX");
  ASSERT_EQ(hourly.size(), 3);
  EXPECT_EQ(TextAt(hourly, 1, "period"), "00:00 - 00:29");
  EXPECT_EQ(TextAt(hourly, 2, "period"), "01:00 - 01:29");

  const QJsonArray machines = SheetRows(sheets, "machineX");
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "machineID"), 0);
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "pickups"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(machines, 1, "localCash (" + kPound + ")"), 3.0);

  const QJsonArray groups = SheetRows(sheets, "groupX");
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(TextAt(groups, 1, "name"), "Fruit");
  EXPECT_DOUBLE_EQ(NumberAt(groups, 2, "groupNumber"), 2);
  EXPECT_EQ(TextAt(groups, 2, "name"), "Veg");
  EXPECT_DOUBLE_EQ(NumberAt(groups, 1, "salesWeight (kg)"), 2.25);

  const QJsonArray cash = SheetRows(sheets, "systemCashX");
  EXPECT_DOUBLE_EQ(NumberAt(cash, 1, "declared Cash (" + kPound + ")"), 0.2);
  EXPECT_DOUBLE_EQ(NumberAt(cash, 1, "payment 15 (" + kPound + ")"), 1.5);

  // A department without a name has an empty name cell.
  const QJsonArray departments = SheetRows(sheets, "deptX");
  EXPECT_EQ(CellByTitle(departments, 1, "name").at(0).toString().toStdString(), "none");
  EXPECT_EQ(TextAt(departments, 2, "name"), "Deli");
  EXPECT_DOUBLE_EQ(NumberAt(departments, 2, "returnWeight (kg)"), -0.5);
  EXPECT_DOUBLE_EQ(NumberAt(departments, 2, "customers"), 12);

  // Discounts are asked from number 1: the record before is never read.
  const QJsonArray discounts = SheetRows(sheets, "discountX");
  ASSERT_EQ(discounts.size(), 3);
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 1, "discount"), 2);
  EXPECT_EQ(TextAt(discounts, 1, "name"), "Staff");
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 1, "discountvalue (" + kPound + ")"), -5.0);
  EXPECT_DOUBLE_EQ(NumberAt(discounts, 2, "discounts"), 3);

  const QJsonArray hand = SheetRows(sheets, "handX");
  ASSERT_EQ(hand.size(), 3);
  EXPECT_EQ(TextAt(hand, 1, "type"), "weighed");
  EXPECT_EQ(TextAt(hand, 2, "type"), "negNon");
  EXPECT_DOUBLE_EQ(NumberAt(hand, 2, "salesWeight (kg)"), 0.75);
  EXPECT_TRUE(CellByTitle(hand, 1, "from").isEmpty());

  const QJsonArray security = SheetRows(sheets, "security");
  ASSERT_EQ(security.size(), 12);
  EXPECT_EQ(TextAt(security, 4, "type"), "dept");
  EXPECT_DOUBLE_EQ(NumberAt(security, 4, "xSeq"), 103);
  EXPECT_DOUBLE_EQ(NumberAt(security, 11, "z2Seq"), 410);
  EXPECT_EQ(DateAt(security, 4, "zClearDate"), "2024-03-04T09:30:00");

  // Traceability: rows from the replies after the first, dates never set as
  // the latest date, a wastage above its limit as zero.
  const QJsonArray trace = SheetRows(sheets, "traceability");
  ASSERT_EQ(trace.size(), 3);
  EXPECT_EQ(TextAt(trace, 1, "lotNumber"), "LOT-A");
  EXPECT_EQ(TextAt(trace, 2, "lotNumber"), "LOT-B");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "gtin"), 5012345678900.0);
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "weight (kg)"), 12.5);
  EXPECT_EQ(DateAt(trace, 1, "lastUpdateDate"), "2024-05-02T14:15:16");
  EXPECT_EQ(DateAt(trace, 1, "expiryDate"), "3000-12-31T00:00:00");
  EXPECT_EQ(DateAt(trace, 1, "slaughterDate"), "2024-04-20T00:00:00");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "preWeighedReturn"), 0.125);
  EXPECT_DOUBLE_EQ(NumberAt(trace, 1, "wastage"), 0);

  // Pack runs: the data names the scale gave, in their forms.
  const QJsonArray runs = SheetRows(sheets, "packRun");
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(TextAt(runs, 1, "orderNumber"), "ORD-1");
  EXPECT_EQ(TextAt(runs, 1, "customerRef"), "CUST");
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "level 1_1 - Trays (" + kPound + ")"), 1);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "level 2_1 -  (" + kPound + ")"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "level 3_2 - Weight (kg)"), 4.5);
  EXPECT_DOUBLE_EQ(NumberAt(runs, 1, "level 3_3 - Value (" + kPound + ")"), 67.89);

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
  const std::vector<std::string> names = {"grandX", "operatorX", "pluX",  "hourlyX",  "machineX",     "groupX", "systemCashX",
                                          "deptX",  "discountX", "handX", "security", "traceability", "packRun"};
  EXPECT_EQ(SheetNames(sheets), names);
  const QJsonArray plus = SheetRows(sheets, "pluX");
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "promoCount"), 6);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "pluNumber"), 1234);
  EXPECT_DOUBLE_EQ(NumberAt(plus, 2, "overrides"), 8);
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "grandX"), 1, "salesValue (" + kPound + ")"), 123.45);
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "grandX"), 1, "counterValue (" + kPound + ")"), -123.45);
  const QJsonArray operators = SheetRows(sheets, "operatorX");
  EXPECT_DOUBLE_EQ(NumberAt(operators, 2, "operatorNumber"), 2);
  EXPECT_DOUBLE_EQ(NumberAt(operators, 1, "payment 15 (" + kPound + ")"), 15.0);
  const QJsonArray trace = SheetRows(sheets, "traceability");
  EXPECT_DOUBLE_EQ(NumberAt(trace, 2, "items"), 3);
  EXPECT_EQ(DateAt(trace, 2, "firstUsed"), "2024-04-21T08:00:00");
  EXPECT_DOUBLE_EQ(NumberAt(SheetRows(sheets, "packRun"), 1, "tare (kg)"), 0.12);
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
  const std::vector<std::string> names = {"grandX2", "operatorX2", "pluX2", "security", "traceability", "packRun"};
  EXPECT_EQ(SheetNames(sheets), names);
  // The X2 period is gone from the scale, the X period stays.
  EXPECT_TRUE(scale.Record(kGrand, Raw({1})).isEmpty());
  EXPECT_FALSE(scale.Record(kGrand, Raw({0})).isEmpty());
  EXPECT_EQ(scale.RecordKeys(kOperator).size(), 2);
}

} // namespace
