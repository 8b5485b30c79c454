// Workbooks written by CExcelSheet, read back by an independent reader
// (openpyxl under the system's own Python).
#include "core/workbook/ExcelCellValue.h"
#include "core/workbook/ExcelSheet.h"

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

namespace {

constexpr const char* kPython = "/usr/bin/python3";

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

  // The workbook as the reader sees it; skips when the reader is missing.
  QJsonArray ReadBack(const std::string& path)
  {
    if (!QFile::exists(QString::fromLatin1(kPython))) {
      m_skip = "no /usr/bin/python3 to read the workbook with";
      return {};
    }
    QProcess python;
    python.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromLatin1(kReader), QString::fromStdString(path)});
    EXPECT_TRUE(python.waitForFinished(60000));
    if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 3) {
      m_skip = "python3-openpyxl is not installed for /usr/bin/python3";
      return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    EXPECT_TRUE(doc.isArray());
    return doc.array();
  }
  static QJsonArray Cell(const QJsonObject& sheet, int row, int column)
  {
    return sheet[QStringLiteral("rows")].toArray()[row].toArray()[column].toArray();
  }

  QTemporaryDir m_dir;
  QLocale m_savedLocale;
  std::string m_skip;
};

std::string CDate(int year, int month, int day, int hour, int minute, int second)
{
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  std::mktime(&tm); // fills in the weekday that "%c" shows
  char text[128];
  std::strftime(text, sizeof text, "%c", &tm);
  return text;
}

TEST_F(ExcelWorkbook, IndependentReaderSeesSheetsValuesTypesAndTitles)
{
  {
    // As the totals receive writes: new file, one transaction a sheet.
    CExcelSheet book;
    book.Create(Path(), "", true, false);
    book.AddSheet("Totals");
    book.BeginTransaction();
    book.AddHeader("name", 1, 0);
    book.AddHeader("count", 4, 0);
    book.AddHeader("salesValue ($)", 8, 0);
    book.AddHeader("from", 9, 0);
    book.AddHeader("Weight (kg)", 8, 0);
    book.AddHeader("Weight (kg)", 8, 0);
    book.AddHeaders(false);
    book.AddRow({"O'Brien", "1,500", "-123.45", CDate(2024, 3, 5, 14, 7, 9), "0.005", "(2.50)"}, 0, false);
    book.AddRow({"Caf\xE9", "7", "not a number", "no date", "", " "}, 0, false);
    ASSERT_TRUE(book.Commit());

    book.AddSheet("Totals");
    book.BeginTransaction();
    book.AddHeader("period", 1, 0);
    book.AddHeaders(false);
    book.AddRow({"08:30 - 08:59"}, 0, false);
    ASSERT_TRUE(book.Commit());

    book.AddSheet("Sales [week]");
    book.BeginTransaction();
    book.AddHeaders(false);
    ASSERT_TRUE(book.Commit());
    book.Close();
  }
  const QJsonArray sheets = ReadBack(Path());
  if (!m_skip.empty())
    GTEST_SKIP() << m_skip;
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(sheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Totals"));
  EXPECT_EQ(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Totals__2"));
  EXPECT_EQ(sheets[2].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sales_week"));

  const QJsonObject totals = sheets[0].toObject();
  const auto cell = [&](int row, int column) { return Cell(totals, row, column); };
  const auto text = [](const char* value) { return QJsonArray{QStringLiteral("text"), QString::fromUtf8(value)}; };
  const auto number = [](double value) { return QJsonArray{QStringLiteral("number"), value}; };
  const auto none = QJsonArray{QStringLiteral("none"), QJsonValue()};

  EXPECT_EQ(cell(0, 0), text("name"));
  EXPECT_EQ(cell(0, 2), text("salesValue ($)"));
  EXPECT_EQ(cell(0, 5), text("Weight__2 (kg)"));
  EXPECT_EQ(cell(1, 0), text("O'Brien")); // one apostrophe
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
  EXPECT_EQ(cell(2, 4), none);
  EXPECT_EQ(Cell(sheets[1].toObject(), 1, 0), text("08:30 - 08:59"));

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
  const QByteArray good = file.readAll();
  file.close();

  // More text than a cell can hold: the commit fails.
  book.BeginTransaction();
  book.AddRow({std::string(40000, 'x')}, 0, false);
  try {
    book.Commit();
    ADD_FAILURE() << "commit of an oversized cell succeeded";
  } catch (const CExcelException& e) {
    EXPECT_EQ(e.GetCode(), CExcelException::kWriteFailed);
    EXPECT_EQ(book.GetLastError(), e.what());
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), good);
  file.close();
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("totals.xlsx")});

  // A folder that does not exist: nothing is made, the failure is reported.
  CExcelSheet nowhere;
  nowhere.Create(m_dir.filePath(QStringLiteral("missing/t.xlsx")).toStdString(), "", true, false);
  nowhere.AddSheet("Totals");
  EXPECT_THROW(nowhere.AddHeaders({{"name", "TEXT", 0}}, false), CExcelException);
  EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("missing"))).exists());

  const QJsonArray sheets = ReadBack(Path());
  if (!m_skip.empty())
    GTEST_SKIP() << m_skip;
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(Cell(sheets[0].toObject(), 1, 0), (QJsonArray{QStringLiteral("text"), QStringLiteral("first")}));
}

TEST(ExcelCellValue, NumbersAndDatesInTheUsersForms)
{
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const struct {
    const char* text;
    bool ok;
    double value;
  } numbers[] = {{"1.500", true, 1500}, {"-123,45", true, -123.45}, {"(2,50)", true, -2.5}, {"7-", true, -7},
                 {"", false, 0}, {"  ", false, 0}, {"12 kg", false, 0}, {"(-3)", false, 0}};
  for (const auto& n : numbers) {
    double value = 0;
    EXPECT_EQ(ParseExcelNumber(n.text, value), n.ok) << n.text;
    if (n.ok) {
      EXPECT_DOUBLE_EQ(value, n.value) << n.text;
    }
  }
  QLocale::setDefault(saved);

  ExcelDateTime when;
  ASSERT_TRUE(ParseExcelDateTime("2031-12-31 23:59:58", when));
  EXPECT_EQ(when.year, 2031);
  EXPECT_EQ(when.second, 58);
  EXPECT_TRUE(ParseExcelDateTime("2031-12-31T00:00:00", when));
  EXPECT_FALSE(ParseExcelDateTime("1899-12-31 00:00:00", when));
  EXPECT_FALSE(ParseExcelDateTime("yesterday", when));

  EXPECT_EQ(ExcelTextAsUtf8("plain"), "plain");
  EXPECT_EQ(ExcelTextAsUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(ExcelTextAsUtf8("Caf\xE9"), "Caf\xC3\xA9");
}

} // namespace
