// Workbooks written by CExcelSheet, read back by an independent reader
// (openpyxl under the system's own Python).
#include "core/app/AppCore.h"
#include "core/app/Log.h"
#include "core/workbook/ExcelCellValue.h"
#include "core/workbook/ExcelSheet.h"
#include "tests/core/workbook/WorkbookTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>
#include <iterator>
#include <memory>

namespace {

// Prints the sheets as JSON: each cell's kind and value, the title cells'
// formatting, the title row's height and the alignment of cell A2.
constexpr const char* kReader = R"PY(
import sys, json, datetime
try:
    import openpyxl
except ImportError:
    sys.exit(3)
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                cells.append(["datetime", v.isoformat()])
            elif isinstance(v, bool):
                cells.append(["bool", v])
            elif isinstance(v, (int, float)):
                cells.append(["number", float(v)])
            elif v is None:
                cells.append(["none", None])
            else:
                cells.append(["text", v])
        rows.append(cells)
    titles = [{"bold": bool(c.font.b), "italic": bool(c.font.i), "size": float(c.font.sz or 0),
               "fill": str(c.fill.fgColor.rgb), "horizontal": c.alignment.horizontal,
               "vertical": c.alignment.vertical} for c in ws[1]]
    out.append({"name": ws.title, "rows": rows, "titles": titles,
                "height": ws.row_dimensions[1].height,
                "a2": ws["A2"].alignment.horizontal})
print(json.dumps(out))
)PY";

// Fixes the locale to American English, because number texts are read in the user's form: "1,500"
// is 1500 here but would mean something else under a German locale. The old default is restored
// after each test.
class ExcelWorkbook : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override { QLocale::setDefault(m_savedLocale); }

  std::string Path(const char* name = "totals.xlsx") const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

  // The workbook as the reader sees it.
  static void ReadBack(const std::string& path, QJsonArray& sheets) { RunWorkbookReader(kReader, path, sheets); }
  // Row and column count from 0 here, unlike in CExcelSheet, so row 0 holds the titles. The result
  // is the reader's pair of kind and value.
  static QJsonArray Cell(const QJsonObject& sheet, int row, int column)
  {
    return sheet[QStringLiteral("rows")].toArray()[row].toArray()[column].toArray();
  }

  QTemporaryDir m_dir;
  QLocale m_savedLocale;
};

// Repeats a whole byte sequence, which std::string's count constructor cannot do for characters of
// several bytes.
std::string Repeat(const std::string& text, std::size_t times)
{
  std::string out;
  for (std::size_t i = 0; i < times; ++i)
    out += text;
  return out;
}

const std::string kEAcute = "\xC3\xA9"; // two bytes, one UTF-16 unit
const std::string kGrinning = "\xF0\x9F\x98\x80"; // four bytes, two UTF-16 units

TEST_F(ExcelWorkbook, IndependentReaderSeesSheetsValuesTypesAndTitles)
{
  {
    // As the totals receive writes: new file, one transaction a sheet.
    CExcelSheet book;
    book.Create(Path(), "", true, false);
    book.AddSheet("Totals");
    // Commit ends the transaction, so every sheet has to begin its own; otherwise each later
    // change would write the workbook separately.
    book.BeginTransaction();
    book.AddHeader("name", 1, 0);
    book.AddHeader("count", 4, 0);
    book.AddHeader("salesValue ($)", 8, 0);
    book.AddHeader("from", 9, 0);
    book.AddHeader("Weight (kg)", 8, 0);
    book.AddHeader("Weight (kg)", 8, 0);
    book.AddHeaders(false);
    // One value for each column type in the forms a user may write: grouped thousands, a leading
    // minus, a date with time, and brackets for a negative amount.
    book.AddRow({"O'Brien", "1,500", "-123.45", CDate(2024, 3, 5, 14, 7, 9), "0.005", "(2.50)"}, 0, false);
    // The same columns with values that do not fit their type. None of them may make the commit
    // fail.
    book.AddRow({"Caf\xE9", "7", "not a number", "no date", "", " "}, 0, false);
    ASSERT_TRUE(book.Commit());

    // Asks for a name already taken, so this sheet must come out as "Totals__2".
    book.AddSheet("Totals");
    book.BeginTransaction();
    book.AddHeader("period", 1, 0);
    book.AddHeaders(false);
    book.AddRow({"08:30 - 08:59"}, 0, false);
    ASSERT_TRUE(book.Commit());

    book.AddSheet("Sales [week]");
    book.BeginTransaction();
    // No header was gathered before this call; a sheet without columns must still appear in the
    // workbook.
    book.AddHeaders(false);
    ASSERT_TRUE(book.Commit());
    book.Close();
  }
  QJsonArray sheets;
  // An ASSERT inside ReadBack leaves only that helper. This wrapper stops the test as well, so
  // that the lines below do not index sheets that were never read.
  ASSERT_NO_FATAL_FAILURE(ReadBack(Path(), sheets));
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(sheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Totals"));
  EXPECT_EQ(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Totals__2"));
  EXPECT_EQ(sheets[2].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sales_week"));

  const QJsonObject totals = sheets[0].toObject();
  // These helpers build the same pairs of kind and value as the reader prints, so a comparison
  // checks the type of a cell along with its content.
  const auto cell = [&](int row, int column) { return Cell(totals, row, column); };
  const auto text = [](const char* value) { return QJsonArray{QStringLiteral("text"), QString::fromUtf8(value)}; };
  const auto number = [](double value) { return QJsonArray{QStringLiteral("number"), value}; };
  // A default QJsonValue is null, which is what the reader's None becomes in JSON.
  const auto none = QJsonArray{QStringLiteral("none"), QJsonValue()};

  EXPECT_EQ(cell(0, 0), text("name"));
  EXPECT_EQ(cell(0, 2), text("salesValue ($)"));
  EXPECT_EQ(cell(0, 5), text("Weight__2 (kg)"));
  EXPECT_EQ(cell(1, 0), text("O'Brien")); // one apostrophe
  // The reader turns all numbers into floats, so the INTEGER column is compared as a double too.
  EXPECT_EQ(cell(1, 1), number(1500));
  EXPECT_EQ(cell(1, 2), number(-123.45));
  EXPECT_EQ(cell(1, 3), (QJsonArray{QStringLiteral("datetime"), QStringLiteral("2024-03-05T14:07:09")}));
  EXPECT_EQ(cell(1, 4), number(0.005));
  EXPECT_EQ(cell(1, 5), number(-2.5));
  // Texts that are no numbers or dates stay texts; 8-bit text arrives readable.
  EXPECT_EQ(cell(2, 0), text("Caf\xC3\xA9"));
  EXPECT_EQ(cell(2, 1), number(7));
  EXPECT_EQ(cell(2, 2), text("not a number"));
  EXPECT_EQ(cell(2, 3), text("no date"));
  // An empty text in a DOUBLE column gives a cell without a value, neither 0 nor an empty text.
  EXPECT_EQ(cell(2, 4), none);
  EXPECT_EQ(Cell(sheets[1].toObject(), 1, 0), text("08:30 - 08:59"));

  // The reader lists the formatting of each cell in row 1, so one title missing its format is
  // enough to fail.
  for (const QJsonValue title : totals[QStringLiteral("titles")].toArray()) {
    const QJsonObject t = title.toObject();
    EXPECT_TRUE(t[QStringLiteral("bold")].toBool());
    EXPECT_TRUE(t[QStringLiteral("italic")].toBool());
    EXPECT_EQ(t[QStringLiteral("size")].toDouble(), 10.0);
    EXPECT_EQ(t[QStringLiteral("fill")].toString(), QStringLiteral("FF8F8F00"));
    EXPECT_EQ(t[QStringLiteral("horizontal")].toString(), QStringLiteral("center"));
    EXPECT_EQ(t[QStringLiteral("vertical")].toString(), QStringLiteral("center"));
  }
  EXPECT_EQ(totals[QStringLiteral("height")].toDouble(), 20.0);
  // A2 is the first data cell and stands for the alignment below the titles.
  EXPECT_EQ(totals[QStringLiteral("a2")].toString(), QStringLiteral("center"));
}

TEST_F(ExcelWorkbook, FailedCommitKeepsTheLastGoodWorkbook)
{
  CExcelSheet book;
  book.Create(Path(), "", true, false);
  book.AddSheet("Totals");
  book.BeginTransaction();
  book.AddHeader("name", 1, 0);
  book.AddHeaders(false);
  book.AddRow({"first"}, 0, false);
  ASSERT_TRUE(book.Commit());
  QFile file(QString::fromStdString(Path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes of the good workbook, kept to show later that the failed commit did not touch the
  // file.
  const QByteArray good = file.readAll();
  file.close();

  // More columns than a sheet can hold (16384): the commit fails.
  book.BeginTransaction();
  // These columns join the "name" column already there, which makes 16385, one more than fits.
  book.AddHeaders(std::vector<CCel>(16384, CCel{"more", "TEXT", 0}), false);
  book.AddRow({"second"}, 0, false);
  try {
    book.Commit();
    ADD_FAILURE() << "commit of a sheet too wide succeeded";
  } catch (const CExcelException& e) {
    EXPECT_EQ(e.GetCode(), CExcelException::kWriteFailed);
    EXPECT_EQ(book.GetLastError(), e.what());
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), good);
  file.close();
  // Also proves that the failed commit left no half-written file beside the workbook.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("totals.xlsx")});

  // A folder that does not exist: nothing is made, the failure is reported.
  CExcelSheet nowhere;
  // Create accepts the path without complaint. The error comes with the first write, which is
  // AddHeaders here because no transaction is open.
  nowhere.Create(m_dir.filePath(QStringLiteral("missing/t.xlsx")).toStdString(), "", true, false);
  nowhere.AddSheet("Totals");
  EXPECT_THROW(nowhere.AddHeaders({{"name", "TEXT", 0}}, false), CExcelException);
  EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("missing"))).exists());

  // Reads the old workbook once more to show that it still opens and holds its row, not merely
  // that its bytes are equal.
  QJsonArray sheets;
  ASSERT_NO_FATAL_FAILURE(ReadBack(Path(), sheets));
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(Cell(sheets[0].toObject(), 1, 0), (QJsonArray{QStringLiteral("text"), QStringLiteral("first")}));
}

// Texts past a cell's 32767 characters are cut in characters, not bytes.
TEST_F(ExcelWorkbook, OverlongTextsAreCutToWhatACellHoldsAndLogged)
{
  const std::string logPath = Path("tz418.log");
  // Lengths are counted in UTF-16 units. An accented letter is two bytes but one unit, so 20000 of
  // them fit although they take 40000 bytes. The emoji is two units: 20000 make 40000, and the cut
  // keeps 16383 of them, 32766 units, because one more would end at 32768.
  const struct {
    std::string text;
    QString kept;
    std::size_t length; // before the cut; 0 when nothing is cut
  } cases[] = {
    {std::string(40000, 'x'), QString(32767, QLatin1Char('x')), 40000},
    {Repeat(kEAcute, 40000), QString(32767, QChar(0xE9)), 40000},
    // Whole characters only: the 32767th unit would be half of one.
    {Repeat(kGrinning, 20000), QString::fromStdString(Repeat(kGrinning, 16383)), 40000},
    {std::string(40000, '\xE9'), QString(32767, QChar(0xE9)), 40000}, // 8-bit text
    {std::string(32767, 'y'), QString(32767, QLatin1Char('y')), 0},
    {Repeat(kEAcute, 20000), QString(20000, QChar(0xE9)), 0}, // more bytes than the limit, fewer characters
  };
  {
    // The inner block ends the book and the application object holding the log before either file
    // is read below.
    CAppCore app;
    app.SetLog(std::make_unique<CLog>(logPath, 0, 0));
    CExcelSheet book;
    book.Create(Path(), "", true, false);
    book.AddSheet("Long");
    book.BeginTransaction();
    book.AddHeader("case", 4, 0);
    // The cut applies to titles as well. The short columns on both sides show that the neighbours
    // of an overlong cell arrive unharmed.
    book.AddHeader(std::string(40000, 'T'), 1, 0);
    book.AddHeader("after", 1, 0);
    book.AddHeaders(false);
    for (std::size_t i = 0; i < std::size(cases); ++i)
      book.AddRow({std::to_string(i), cases[i].text, "kept"}, 0, false);
    ASSERT_TRUE(book.Commit());
    // The rows held are what the workbook holds.
    std::string held;
    // Column 2 of row 2 is the first case. Commit shortens the rows held in memory too, so what is
    // read here matches the file.
    ASSERT_TRUE(book.ReadCell(held, 2, 2));
    EXPECT_EQ(held, std::string(32767, 'x'));
    // Outside a transaction this commits the whole sheet again; the texts
    // cut before are neither cut nor logged twice.
    book.AddRow({"last"}, 0, false);
    book.Close();
  }

  QJsonArray sheets;
  ASSERT_NO_FATAL_FAILURE(ReadBack(Path(), sheets));
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
  // The title row and the final "last" row come on top of the cases: 6 + 2 = 8.
  ASSERT_EQ(rows.size(), qsizetype(std::size(cases)) + 2);
  EXPECT_EQ(Cell(sheet, 0, 1), (QJsonArray{QStringLiteral("text"), QString(32767, QLatin1Char('T'))}));
  EXPECT_EQ(Cell(sheet, 0, 2), (QJsonArray{QStringLiteral("text"), QStringLiteral("after")}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // The reader counts from 0 and row 0 holds the titles, so case 0 is in row 1.
    const int row = int(i) + 1;
    EXPECT_EQ(Cell(sheet, row, 0), (QJsonArray{QStringLiteral("number"), double(i)}));
    const QJsonArray cell = Cell(sheet, row, 1);
    ASSERT_EQ(cell.size(), 2);
    const QString text = cell[1].toString();
    // Compared by size first, so a failure shows how long the text came out.
    EXPECT_EQ(text.size(), cases[i].kept.size());
    // EXPECT_TRUE keeps a mismatch from printing two texts of up to 32767 characters.
    EXPECT_TRUE(text == cases[i].kept);
    EXPECT_EQ(Cell(sheet, row, 2), (QJsonArray{QStringLiteral("text"), QStringLiteral("kept")}));
  }
  EXPECT_EQ(Cell(sheet, int(std::size(cases)) + 1, 0), (QJsonArray{QStringLiteral("text"), QStringLiteral("last")}));

  QFile logFile(QString::fromStdString(logPath));
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  const std::string log = logFile.readAll().toStdString();
  // The start of a log entry for one cell, without the length, so it can also show that a cell has
  // no entry of any kind.
  const auto place = [&](const std::string& cell) { return "{{{ Workbook " + Path() + ", sheet \"Long\", cell " + cell + ": "; };
  const auto entry = [&](const std::string& cell, std::size_t length) {
    return place(cell) + std::to_string(length) + " characters, more than a cell holds; cut to 32767 }}}";
  };
  // The first and the last match are the same only when the text occurs once. An absent text gives
  // npos for both, which is why that is tested first.
  const auto once = [&](const std::string& text) {
    return log.find(text) != std::string::npos && log.find(text) == log.rfind(text);
  };
  // Starts at 1 for the title in B1; the four cases with a length bring it to 5.
  std::size_t cut = 1;
  EXPECT_TRUE(once(entry("B1", 40000))) << log.substr(0, 2000);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Named as the sheet names it: rows count from 1 and row 1 is the title, so case 0 is B2.
    const std::string cell = "B" + std::to_string(i + 2);
    if (cases[i].length) {
      ++cut;
      EXPECT_TRUE(once(entry(cell, cases[i].length)));
    } else {
      EXPECT_EQ(log.find(place(cell)), std::string::npos);
    }
  }
  std::size_t entries = 0;
  // Counts the entries for all cells, so one for an unexpected cell, or a second round from the
  // commit after "last", would raise the number. Searching on from at + 1 steps past the entry
  // just found.
  for (auto at = log.find("{{{ Workbook "); at != std::string::npos; at = log.find("{{{ Workbook ", at + 1))
    ++entries;
  EXPECT_EQ(entries, cut);
}

TEST(ExcelCellValue, NumbersAndDatesInTheUsersForms)
{
  // Saved by hand, as this test has no fixture. The loop uses only EXPECT checks, so a failing
  // case cannot skip the line that restores the locale.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const struct {
    const char* text;
    bool ok;
    // Under the German locale the point groups thousands and the comma marks decimals, so "1.500"
    // is 1500 and "(2,50)" is -2.5. A minus may stand in front or behind, or brackets may replace
    // it, but both together, as in "(-3)", are refused, and so is a number followed by a unit.
    double value;
  } numbers[] = {{"1.500", true, 1500}, {"-123,45", true, -123.45}, {"(2,50)", true, -2.5}, {"7-", true, -7},
                 {"", false, 0}, {"  ", false, 0}, {"12 kg", false, 0}, {"(-3)", false, 0}};
  for (const auto& n : numbers) {
    double value = 0;
    EXPECT_EQ(ParseExcelNumber(n.text, value), n.ok) << n.text;
    // The value is checked only after a successful parse; for refused texts just the result
    // counts.
    if (n.ok) {
      EXPECT_DOUBLE_EQ(value, n.value) << n.text;
    }
  }
  QLocale::setDefault(saved);

  ExcelDateTime when;
  // Fatal on failure, since the fields read next would mean nothing.
  ASSERT_TRUE(ParseExcelDateTime("2031-12-31 23:59:58", when));
  EXPECT_EQ(when.year, 2031);
  EXPECT_EQ(when.second, 58);
  // Both a blank and a "T" may separate date and time.
  EXPECT_TRUE(ParseExcelDateTime("2031-12-31T00:00:00", when));
  // Well formed but refused all the same: the last day of 1899 is too early.
  EXPECT_FALSE(ParseExcelDateTime("1899-12-31 00:00:00", when));
  EXPECT_FALSE(ParseExcelDateTime("yesterday", when));

  // Text that is already valid UTF-8 comes back unchanged. A lone E9 byte is not valid UTF-8, so
  // it is read as 8-bit text and becomes the two bytes C3 A9.
  EXPECT_EQ(ExcelTextAsUtf8("plain"), "plain");
  EXPECT_EQ(ExcelTextAsUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(ExcelTextAsUtf8("Caf\xE9"), "Caf\xC3\xA9");
}

} // namespace
