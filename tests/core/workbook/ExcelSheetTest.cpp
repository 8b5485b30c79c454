/*
 * Checks the sheet writer through its own interface: how names are cleaned, where rows and cells
 * land, which rules throw, and when the disk is touched. Most tests start from SheetWithHeader,
 * which leaves a transaction open, so changes stay in memory until Commit; outside a transaction
 * each change is written at once. RollBack returns the sheet to what was last written, and the
 * tests also use it to see what a commit left in the workbook. Rows and columns count from 1, the
 * header being row 1, while row 0 means the end when adding and the current row when reading.
 */
#include "core/workbook/ExcelSheet.h"
#include "platform/waits/AutoResetEvent.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// Gives each test a temporary folder of its own, removed with its contents when the fixture is
// destroyed, so tests can share the same file name.
class ExcelSheet : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  std::string Path(const char* name = "totals.xlsx") const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }
  // A new workbook with one sheet of three typed columns, nothing written yet.
  std::unique_ptr<CExcelSheet> SheetWithHeader()
  {
    auto sheet = std::make_unique<CExcelSheet>();
    sheet->Create(Path(), "", true, false);
    sheet->AddSheet("Totals");
    // The transaction stays open when the sheet is returned. Callers can commit or roll back
    // without beginning one, and no workbook exists on disk until they commit.
    sheet->BeginTransaction();
    // The codes 1, 4 and 8 make the columns TEXT, INTEGER and DOUBLE. AddHeader gathers the
    // columns one by one; AddHeaders below turns them into row 1.
    sheet->AddHeader("Name", 1, 0);
    sheet->AddHeader("Count", 4, 0);
    sheet->AddHeader("Value", 8, 0);
    sheet->AddHeaders(false);
    return sheet;
  }
  // Reads one row and fails the test if it cannot be read. Row 0 reads the current row, so the
  // result then depends on the read before it.
  static std::vector<std::string> Row(CExcelSheet& sheet, long row)
  {
    std::vector<std::string> values;
    EXPECT_TRUE(sheet.ReadRow(values, row));
    return values;
  }
  QTemporaryDir m_dir;
};

TEST(ExcelSheetNames, TypeWordsOfSqlTypeCodes)
{
  // Several codes share one word, such as 9, 10 and 11 for DATETIME, and codes without a word of
  // their own fall back to TEXT.
  const std::pair<int, const char*> cases[] = {
    {2, "CURRENCY"}, {4, "INTEGER"}, {5, "SMALLINT"}, {-6, "SMALLINT"}, {6, "FLOAT"}, {7, "REAL"},
    {8, "DOUBLE"}, {9, "DATETIME"}, {10, "DATETIME"}, {11, "DATETIME"}, {-4, "BINARY"}, {-3, "BINARY"},
    {-2, "BINARY"}, {0, "TEXT"}, {1, "TEXT"}, {3, "TEXT"}, {12, "TEXT"}, {-1, "TEXT"}, {-5, "TEXT"},
    {13, "TEXT"}, {-7, "TEXT"}};
  for (const auto& [code, word] : cases)
    EXPECT_EQ(CExcelSheet::GetSQLTypeString(code), word) << code;
}

TEST(ExcelSheetNames, DuplicatesAreNumberedBeforeAUnit)
{
  // The number goes before a unit in brackets at the end, so "Weight (kg)" keeps its unit last;
  // without such a unit it is simply appended.
  EXPECT_EQ(CExcelSheet::FormatForDuplicate("Totals", 2), "Totals__2");
  EXPECT_EQ(CExcelSheet::FormatForDuplicate("Weight (kg)", 3), "Weight__3 (kg)");
  // Only a unit after the last blank counts.
  EXPECT_EQ(CExcelSheet::FormatForDuplicate("Sales value ($) net", 2), "Sales value ($) net__2");
  EXPECT_EQ(CExcelSheet::FormatForDuplicate("Sales value", 2), "Sales value__2");
}

TEST_F(ExcelSheet, SheetNamesAreCleanedShortenedAndMadeUnique)
{
  CExcelSheet book;
  book.Create(Path(), "", true, false);
  // The order matters, since all names go into one workbook and later cases collide with earlier
  // ones. Forbidden characters are dropped and blanks become underscores. Names hold at most 31
  // characters including the number: forty digits are first cut to 31, and the second time to 28
  // so that "__2" still fits.
  const std::pair<const char*, const char*> cases[] = {
    {"Sales [week]", "Sales_week"},
    {"Totals", "Totals"},
    {"Totals", "Totals__2"},
    {"TOTALS", "TOTALS__3"}, // sheet names do not differ by case
    {"Q1: North\\South", "Q1_NorthSouth"},
    {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
    {"0123456789012345678901234567890123456789", "0123456789012345678901234567__2"},
    {"Grand totals X2", "Grand_totals_X2"},
  };
  for (const auto& [asked, given] : cases) {
    book.AddSheet(asked);
    EXPECT_EQ(book.GetSheetName(), given) << asked;
  }
  // Characters beyond plain ASCII count as one each and are never split.
  book.AddSheet("Ventes \xC3\xA9t\xC3\xA9 2024 d\xC3\xA9partement \xC3\xA9picerie");
  // Counted as a QString because the std::string holds UTF-8, where each accented letter takes two
  // bytes. The name asked for has 36 characters, so it really is cut.
  EXPECT_EQ(QString::fromStdString(book.GetSheetName()).size(), 31);

  try {
    // Every character of this name is dropped by the cleaning, which leaves nothing to name the
    // sheet with.
    book.AddSheet("[-?*]");
    ADD_FAILURE() << "empty name accepted";
  } catch (const CExcelException& e) {
    EXPECT_EQ(e.GetCode(), CExcelException::kRuleBroken);
    EXPECT_EQ(book.GetLastError(), "The sheet name is empty.");
  }
}

TEST_F(ExcelSheet, HeadersAreCleanedNumberedAndTyped)
{
  CExcelSheet book;
  book.Create(Path(), "", true, false);
  book.AddSheet("Totals");
  book.BeginTransaction();
  // Three equal headers check that the numbering goes on counting: the first stays as it is, the
  // others get 2 and 3 before the unit.
  book.AddHeader("Weight (kg)", 8, 0);
  book.AddHeader("Weight (kg)", 8, 0);
  book.AddHeader("Weight (kg)", 8, 0);
  book.AddHeader("No. #1!", 1, 20);
  book.AddHeader("Raw", -2, 16);
  book.AddHeader("Date", 9, 20);
  ASSERT_TRUE(book.AddHeaders(false));

  std::vector<CCel> header;
  ASSERT_TRUE(book.ReadRow(header, 1));
  // The length shows up in the type word for TEXT and BINARY only; a DATETIME column keeps its 20
  // as the length but not in the word.
  const std::vector<CCel> expected = {{"Weight (kg)", "DOUBLE", 0}, {"Weight__2 (kg)", "DOUBLE", 0},
                                      {"Weight__3 (kg)", "DOUBLE", 0}, {"No 1", "TEXT(20)", 20},
                                      {"Raw", "BINARY(16)", 16}, {"Date", "DATETIME", 20}};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(book.GetTotalColumns(), 6);
  // The header counts as a row, so a sheet without data has one.
  EXPECT_EQ(book.GetTotalRows(), 1);
  std::vector<std::string> names;
  book.GetFieldNames(names);
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(names[3], "No 1");
}

TEST_F(ExcelSheet, RowsAreAppendedReplacedInsertedAndPadded)
{
  auto sheet = SheetWithHeader();
  // Row 0 appends. With a row number, the last argument chooses between replacing that row (true)
  // and inserting before it (false). After the two appends "b" is row 3 and is replaced by "B";
  // inserting "x" at row 2 then moves "a" to 3 and "B" to 4.
  sheet->AddRow({"a", "1", "1.5"}, 0, false);
  sheet->AddRow({"b", "2"}, 0, false);
  sheet->AddRow({"B", "20", "2.5"}, 3, true);   // replaces row 3
  sheet->AddRow({"x", "9", "9"}, 2, false);     // inserted before row 2
  sheet->AddRow({"far"}, 7, false);             // blank rows 5 and 6 first
  EXPECT_EQ(sheet->GetTotalRows(), 7);
  EXPECT_EQ(Row(*sheet, 1), (std::vector<std::string>{"Name", "Count", "Value"}));
  EXPECT_EQ(Row(*sheet, 2), (std::vector<std::string>{"x", "9", "9"}));
  EXPECT_EQ(Row(*sheet, 3), (std::vector<std::string>{"a", "1", "1.5"}));
  EXPECT_EQ(Row(*sheet, 4), (std::vector<std::string>{"B", "20", "2.5"}));
  // Filler rows hold one blank for each column, while a row given with too few values stays short,
  // as row 7 shows.
  EXPECT_EQ(Row(*sheet, 5), (std::vector<std::string>{" ", " ", " "}));
  EXPECT_EQ(Row(*sheet, 7), (std::vector<std::string>{"far"}));

  // Reads of row 0 walk on from the current row.
  std::vector<std::string> values;
  // Reading a row moves the current row to the one after it. Row 7 was the last read, so 8 lies
  // past the end and the next read of row 0 returns false, where asking for such a row by number
  // throws.
  EXPECT_EQ(sheet->GetCurrentRow(), 8);
  EXPECT_FALSE(sheet->ReadRow(values, 0));
  Row(*sheet, 6);
  EXPECT_EQ(sheet->GetCurrentRow(), 7);
  EXPECT_EQ(Row(*sheet, 0), (std::vector<std::string>{"far"}));

  std::string cell;
  // The last argument tells whether the text is a header name (false) or a column letter (true);
  // letters work in lower case too, so "c" is column 3.
  EXPECT_TRUE(sheet->ReadCell(cell, "Count", 3, false));
  EXPECT_EQ(cell, "1");
  EXPECT_TRUE(sheet->ReadCell(cell, "c", 4, true));
  EXPECT_EQ(cell, "2.5");
  // Column comes before row here. Row 7 has a single cell, so column 2 gives false and an empty
  // text instead of an exception.
  EXPECT_FALSE(sheet->ReadCell(cell, 2, 7)); // a short row
  EXPECT_EQ(cell, "");
  std::vector<std::string> column;
  // A column read starts with the header row, so "Name" comes before the data.
  EXPECT_TRUE(sheet->ReadColumn(column, "A", true));
  EXPECT_EQ(column, (std::vector<std::string>{"Name", "x", "a", "B", " ", " ", "far"}));
}

TEST_F(ExcelSheet, CellsGoIntoTheirRowOrANewOne)
{
  auto sheet = SheetWithHeader();
  sheet->AddRow({"a", "1", "1.5"}, 0, false);
  // Overwrites one cell and leaves the rest of row 2 alone.
  sheet->AddCell("7", 2, 2);
  // Row 4 lies past the end of a two-row sheet, so row 3 is filled with blanks first, and the
  // cells beside the new one are blank too.
  sheet->AddCell("late", "Name", 4, false);
  sheet->AddCell("Total", 4, 1); // the header row may grow by one column
  EXPECT_EQ(Row(*sheet, 1), (std::vector<std::string>{"Name", "Count", "Value", "Total"}));
  EXPECT_EQ(Row(*sheet, 2), (std::vector<std::string>{"a", "7", "1.5"}));
  EXPECT_EQ(Row(*sheet, 3), (std::vector<std::string>{" ", " ", " "}));
  EXPECT_EQ(Row(*sheet, 4), (std::vector<std::string>{"late", " ", " "}));
  EXPECT_EQ(sheet->GetTotalColumns(), 4);
  // Returns false, while a letter beyond the sheet's columns, such as "ABC" in the next test,
  // throws.
  EXPECT_FALSE(sheet->AddCell("x", "1", 2, true)); // no such letter
}

TEST_F(ExcelSheet, BrokenRulesThrowWithTheirText)
{
  // The texts are compared exactly, so the line break at the end of some of them is part of the
  // contract. Row 1 is the header even when reached through AddRow with replace, hence the same
  // text for both calls that would narrow it.
  const struct {
    const char* text;
    std::function<void(CExcelSheet&)> call;
  } cases[] = {
    {"No header row. Add header row first\n",
     [](CExcelSheet& s) {
       // AddSheet makes the new sheet the current one, and that one has no header yet, unlike the
       // sheet it takes over from.
       s.AddSheet("Empty");
       s.AddRow({"a"}, 0, false);
     }},
    {"Number of columns to be added cannot be greater than the number of fields\n",
     [](CExcelSheet& s) { s.AddRow({"a", "b", "c", "d"}, 0, false); }},
    {"Number of columns in new header row cannot be less than the number of columns in previous header row",
     [](CExcelSheet& s) { s.AddHeaderRow({{"One", "TEXT", 0}}, 1); }},
    {"Number of columns in new header row cannot be less than the number of columns in previous header row",
     [](CExcelSheet& s) { s.AddRow({"One"}, 1, true); }},
    {"Column cannot be zero\n", [](CExcelSheet& s) { s.AddCell("x", 0, 2); }},
    {"Column cannot be zero\n", [](CExcelSheet& s) {
       std::string text;
       s.ReadCell(text, 0, 1);
     }},
    {"Cell column to be added cannot be greater than the number of fields\n", [](CExcelSheet& s) { s.AddCell("x", 5, 2); }},
    {"Desired row is greater than total number of rows in spreadsheet\n",
     [](CExcelSheet& s) {
       std::vector<std::string> row;
       s.ReadRow(row, 2);
     }},
    {"Invalid field name or column alphabet\n", [](CExcelSheet& s) { s.AddCell("x", "Weight", 2, false); }},
    {"Invalid field name or column alphabet\n", [](CExcelSheet& s) { s.AddCell("x", "ABC", 2, true); }},
    {"Error in returning to previous state\n", [](CExcelSheet& s) { s.RollBack(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh sheet for each case, because a call may change the sheet before it throws.
    auto sheet = SheetWithHeader();
    try {
      c.call(*sheet);
      // Reached only when the call returns normally; without it a rule that no longer throws would
      // pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const CExcelException& e) {
      EXPECT_EQ(e.GetCode(), 1001);
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(sheet->GetLastError(), c.text);
    }
  }
}

TEST_F(ExcelSheet, TransactionHoldsEverythingUntilCommit)
{
  auto sheet = SheetWithHeader();
  sheet->AddRow({"a", "1", "1.5"}, 0, false);
  EXPECT_TRUE(sheet->GetTransactionStatus());
  // The transaction was begun in SheetWithHeader, so neither the header nor the row has reached
  // the disk.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path())));
  EXPECT_TRUE(sheet->Commit());
  EXPECT_FALSE(sheet->GetTransactionStatus());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path())));

  // Without a transaction every change is written at once.
  const qint64 before = QFileInfo(QString::fromStdString(Path())).size();
  sheet->AddRow({"a much longer name than before", "12345", "678.25"}, 0, false);
  // A new QFileInfo is made because an existing one may hold on to the size it read earlier. The
  // long row is there to make the file size differ.
  EXPECT_NE(QFileInfo(QString::fromStdString(Path())).size(), before);

  // Changes made in a transaction and rolled back leave the written sheet.
  sheet->BeginTransaction();
  sheet->AddRow({"dropped", "0", "0"}, 0, false);
  // Header, two written rows and the dropped one make 4; the roll back below brings it to 3.
  EXPECT_EQ(sheet->GetTotalRows(), 4);
  EXPECT_TRUE(sheet->RollBack());
  EXPECT_EQ(sheet->GetTotalRows(), 3);
  EXPECT_FALSE(sheet->GetTransactionStatus());
}

TEST_F(ExcelSheet, QuitDuringCommitStopsAfterTheCurrentRow)
{
  tztest::MessageRecorder owner;
  CAutoResetEvent quit;
  auto sheet = SheetWithHeader();
  sheet->SetMessageOwner(&owner, WM_APP + 107, &quit);
  for (int i = 0; i < 5; ++i)
    sheet->AddRow({"row", std::to_string(i), "0"}, 0, false);
  // Set before Commit starts, so the stop is seen at the first chance and the outcome does not
  // depend on timing.
  quit.Set();
  EXPECT_TRUE(sheet->Commit());
  // TryWait would reset an auto-reset event, so it is tried only after Commit, to show that the
  // signal was left in place.
  EXPECT_TRUE(quit.TryWait()); // still set for whoever asked for the stop
  // The message arrives through the event loop, so events have to be processed before it can be
  // counted.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() == 1; }));
  EXPECT_EQ(owner.Messages()[0].message, WM_APP + 107);

  // The workbook holds the header and the one row written.
  ASSERT_TRUE(sheet->RollBack());
  EXPECT_EQ(sheet->GetTotalRows(), 2);
}

TEST_F(ExcelSheet, AnExistingWorkbookIsOnlyReplacedWhenAsked)
{
  QFile existing(QString::fromStdString(Path()));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  // Plain text instead of a workbook, so any write to the file shows at once.
  existing.write("keep me");
  existing.close();

  CExcelSheet keep;
  EXPECT_THROW(keep.Create(Path(), "Totals", false, false), CExcelException);

  // Replaced, but only by the first complete commit.
  CExcelSheet replace;
  replace.Create(Path(), "", true, false);
  replace.AddSheet("Totals");
  replace.BeginTransaction();
  replace.AddHeader("Name", 1, 0);
  replace.AddHeaders(false);
  // Create, the header and the open transaction are all behind us here, yet the old content must
  // still be in place; only Commit replaces it.
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
  existing.close();
  replace.Commit();
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.read(2), QByteArray("PK")); // a zip container now
}

TEST_F(ExcelSheet, WorkbookIsWrittenUnderTheNameAskedFor)
{
  CExcelSheet book;
  book.Create(Path("report.tot"), "", true, false);
  book.AddSheet("Totals");
  // Written at once, as no transaction is open. The folder listing then shows that no suffix was
  // added and no second file was left behind.
  book.AddHeaders({{"name", "TEXT", 0}}, false);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.tot")});
}

} // namespace
