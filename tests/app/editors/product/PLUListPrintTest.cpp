// The printed PLU list: its layout as tables (pages, rows per page, columns,
// header and footer texts, the print offered after a preview), and from the
// window: real PLU files opened through the road, the list's Print button
// previewing the list and the preview's Print printing it into a PDF file,
// read back with poppler's pdftotext and pdfinfo.
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListPrint.h"
#include "app/editors/product/PLUListReport.h"
#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/ProductDoc.h"
#include "controls/print/PreviewWindow.h"
#include "controls/print/PrintInfo.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToPdf.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace producttest;

namespace plulistprinttest {

// ---- Poppler -------------------------------------------------------------------------------

using tztest::PdfPages;
using tztest::PdfText;
using tztest::RunPoppler;

// A printed word and its horizontal extent, in points.
struct Word {
  QString text;
  double left = 0;
  double right = 0;
  double top = 0;
};

std::vector<Word> PdfWords(const QString& pdf)
{
  const QString html = RunPoppler("pdftotext", {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression word(
    QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
  std::vector<Word> words;
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
  }
  return words;
}

const Word* FindWord(const std::vector<Word>& words, const QString& text)
{
  for (const Word& word : words)
    if (word.text == text)
      return &word;
  return nullptr;
}

// Where each text first shows in text; -1 when it does not.
std::vector<qsizetype> Positions(const QString& text, const QStringList& parts)
{
  std::vector<qsizetype> at;
  for (const QString& part : parts)
    at.push_back(text.indexOf(part));
  return at;
}

// ---- Layout, without a printer --------------------------------------------------------------

TEST(PLUListLayout, PagesAndTheirRowsFollowTheOverflowRule)
{
  // h = 10 gives lines of 11; the page height leaves room for three rows.
  const plulistprint::Metrics three = plulistprint::MakeMetrics(8, 10, 7 * 11);
  ASSERT_EQ(three.lineHeight, 11);
  ASSERT_EQ(three.usableHeight, 33);
  // A page one unit short holds two.
  const plulistprint::Metrics two = plulistprint::MakeMetrics(8, 10, 7 * 11 - 1);
  // Not even one line fits: still one row a page, never an empty page.
  const plulistprint::Metrics none = plulistprint::MakeMetrics(8, 10, 40);
  struct Case {
    const char* name;
    plulistprint::Metrics metrics;
    std::size_t rows;
    int pages;
    std::vector<std::pair<std::size_t, std::size_t>> ranges; // of each page
  };
  const Case cases[] = {
    {"empty list", three, 0, 1, {{0, 0}}},
    {"one row", three, 1, 1, {{0, 1}}},
    {"full page", three, 3, 1, {{0, 3}}},
    {"one row over", three, 4, 2, {{0, 3}, {3, 4}}},
    {"two full pages and one", three, 7, 3, {{0, 3}, {3, 6}, {6, 7}}},
    {"a page a unit short", two, 3, 2, {{0, 2}, {2, 3}}},
    {"no line fits", none, 2, 2, {{0, 1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plulistprint::PageCount(c.rows, c.metrics), c.pages);
    ASSERT_EQ(c.ranges.size(), static_cast<std::size_t>(c.pages));
    for (int page = 1; page <= c.pages; ++page) {
      const plulistprint::RowRange range = plulistprint::PageRows(page, c.rows, c.metrics);
      EXPECT_EQ(range.first, c.ranges[static_cast<std::size_t>(page - 1)].first) << "page " << page;
      EXPECT_EQ(range.end, c.ranges[static_cast<std::size_t>(page - 1)].second) << "page " << page;
    }
    // Past the last page nothing is left.
    const plulistprint::RowRange after = plulistprint::PageRows(c.pages + 1, c.rows, c.metrics);
    EXPECT_EQ(after.first, after.end);
  }
}

TEST(PLUListLayout, TheTableSpansTheDrawingRectangleLessSixDigitsEachSide)
{
  struct Case {
    QRect draw;
    int w, h;
    std::array<int, 5> edges;
    int headingTop, headingBottom;
  };
  const Case cases[] = {
    // 1000 wide from 100: 160 to 1040; 5w, 14w, the rest, 14w.
    {QRect(100, 50, 1000, 2000), 10, 20, {160, 210, 350, 900, 1040}, 94, 116},
    {QRect(0, 0, 9000, 12000), 100, 200, {600, 1100, 2500, 7000, 8400}, 440, 660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw.width());
    const plulistprint::Table table =
      plulistprint::LayoutTable(c.draw, plulistprint::MakeMetrics(c.w, c.h, c.draw.height()));
    EXPECT_EQ(table.edges, c.edges);
    EXPECT_EQ(table.headingTop, c.headingTop);
    EXPECT_EQ(table.headingBottom, c.headingBottom);
    EXPECT_EQ(table.Heading(), QRect(c.edges[0], c.headingTop, c.edges[4] - c.edges[0], table.lineHeight));
    // Rows follow the heading a line each.
    EXPECT_EQ(table.Cell(plulistprint::kPrice, 0),
              QRect(c.edges[3], c.headingBottom, c.edges[4] - c.edges[3], table.lineHeight));
    EXPECT_EQ(table.Cell(plulistprint::kDepartment, 2).top(), c.headingBottom + 2 * table.lineHeight);
  }
}

TEST(PLUListLayout, HeaderNamesTheFileWithoutItsFolderAndFooterCountsThePages)
{
  struct Case {
    const char* file;
    const char* header;
  };
  const Case cases[] = {
    {"", "PLU File List - 12/14/26 10:30:00"},
    {"/data/shop/products.plu", "PLU File List - 12/14/26 10:30:00, [products.plu]"},
    {"C:\\Data\\Shop\\products.plu", "PLU File List - 12/14/26 10:30:00, [products.plu]"},
    {"products.plu", "PLU File List - 12/14/26 10:30:00, [products.plu]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plulistprint::HeaderText("PLU File List", "12/14/26 10:30:00", c.file), c.header) << c.file;
  EXPECT_EQ(plulistprint::FooterText(1, 2), "Page 1 of 2");
  EXPECT_EQ(plulistprint::FooterText(2, 2), "Page 2 of 2");
}

class PLUListDocumentTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }

  void Add(ULONGLONG key, long price, const char* name, int type = 0)
  {
    auto record = std::make_unique<CPLUItem>(plu::kEditorGeneration, key);
    record->values.StandardPrice = price;
    record->values.TradingMode = static_cast<BYTE>(type);
    record->values.PriceMultiple = 1;
    record->SetText(0, name);
    record->SetText(1, name);
    m_document.AddRecord(std::move(record));
  }

  CProductDoc m_document;
};

TEST_F(PLUListDocumentTest, RowsAreTheMapsValuesInListOrder)
{
  Add(42, 399, "Bread roll");
  Add(plu::MakePLUNumber(7, 42), 75, "Scone", 1);
  Add(123456, 1250, "Apple pie");
  // The list sorted otherwise than the map; a price changed in the map.
  ASSERT_TRUE(m_document.SetListRows({123456, plu::MakePLUNumber(7, 42), 42}));
  m_document.GetRecord(42)->values.StandardPrice = 777;
  struct Row {
    const char* department;
    const char* plu;
    const char16_t* description;
  };
  const Row expected[] = {
    {"  0", "       123456", u"Apple pie"}, {"  7", "           42", u"Scone"}, {"  0", "           42", u"Bread roll"}};
  const std::vector<ULONGLONG>& rows = m_document.GetListRows();
  for (std::size_t n = 0; n < rows.size(); ++n) {
    SCOPED_TRACE(n);
    const plulistprint::RowTexts row = plulistprint::RowOf(m_document, rows[n]);
    EXPECT_EQ(row.department, expected[n].department);
    EXPECT_EQ(row.pluNumber, expected[n].plu);
    EXPECT_EQ(row.description, expected[n].description);
    EXPECT_EQ(row.price, plulist::FormatPrice(*m_document.GetRecord(rows[n]), m_document));
  }
  EXPECT_NE(plulistprint::RowOf(m_document, 42).price.find("7.77"), std::string::npos);
  // A non-weighed record's price carries its multiple.
  EXPECT_NE(plulistprint::RowOf(m_document, plu::MakePLUNumber(7, 42)).price.find(" /01"), std::string::npos);
  // A key without a record prints an empty row rather than someone else's.
  const plulistprint::RowTexts missing = plulistprint::RowOf(m_document, 99);
  EXPECT_TRUE(missing.department.empty() && missing.pluNumber.empty() && missing.description.empty() &&
              missing.price.empty());
}

TEST_F(PLUListDocumentTest, OnlyArabicEditingAlignsTheDescriptionRight)
{
  for (const auto& [language, right] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}}) {
    m_document.m_nDefaultLanguage = language;
    EXPECT_EQ(plulistprint::DescriptionRight(m_document), right) << language;
  }
}

TEST_F(PLUListDocumentTest, APrintAfterALayoutOffersItsPageCountOnce)
{
  for (ULONGLONG key = 1; key <= 3; ++key)
    Add(key, 100, "Roll");
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("layout.pdf")));
  CPLUListReport report;

  enum class Step { PreparePreview, PreparePrint, BeginPreview, BeginPrint };
  struct Case {
    Step step;
    UINT maxPage;   // offered after the step
    int known;      // pages known after it
  };
  const UINT unknown = kPrintPageUnknown;
  const Case cases[] = {
    {Step::PreparePrint, unknown, -1},  // nothing laid out yet
    {Step::BeginPreview, 1, 1},         // the preview lays three rows on one page
    {Step::PreparePreview, unknown, 1}, // another preview keeps the count
    {Step::PreparePrint, 1, -1},        // the print offers it, once
    {Step::PreparePrint, unknown, -1},
    {Step::BeginPrint, 1, 1},           // a print lays out too
    {Step::PreparePrint, 1, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bPreview = c.step == Step::PreparePreview || c.step == Step::BeginPreview;
    if (c.step == Step::PreparePreview || c.step == Step::PreparePrint)
      report.PreparePrinting(&info);
    else
      report.BeginPrinting(&m_document, &info, "today");
    EXPECT_EQ(info.GetMinPage(), 1u);
    EXPECT_EQ(info.GetMaxPage(), c.maxPage);
    EXPECT_EQ(report.GetPageCount(), c.known);
  }
  EXPECT_TRUE(report.HasFont());
  report.EndPrinting();
  EXPECT_FALSE(report.HasFont()) << "the print font goes at the end of each print";
}

// ---- From the window ------------------------------------------------------------------------

class PLUListPrintTest : public productpagetest::ProductListFixture {
protected:
  void SetUp() override
  {
    ProductListFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_pdfs.isValid());
  }

  QString Pdf(const std::string& name) const { return m_pdfs.filePath(QString::fromStdString(name)); }

  // The list's Print button as the user clicks it: the list is previewed,
  // and the preview's Print prints it into pdf. The preview's page count.
  int PrintFromWindow(const QString& pdf)
  {
    m_list->GetPreviewHelper().SetPrintOutputFile(pdf);
    QPushButton* button = m_list->Button(CPLUFileList::IDC_PRINT);
    EXPECT_TRUE(button && button->isEnabled());
    if (!button)
      return -1;
    QTest::mouseClick(button, Qt::LeftButton);
    CPreviewFrame* frame = m_list->GetPreviewHelper().GetPreviewFrame();
    EXPECT_NE(frame, nullptr) << "the button previews the list";
    if (!frame)
      return -1;
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("PLU Report"));
    const int pages = frame->PreviewView()->pageCount();
    QAction* print = frame->DialogBar()->Command(ID_PREVIEW_PRINT);
    QTest::mouseClick(frame->DialogBar()->widgetForAction(print), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_list->GetPreviewHelper().GetPreviewFrame(), nullptr) << "printing ends the preview";
    return pages;
  }

  // Products 1..count of department 0, "Item <n>".
  void OpenItems(const char* name, int count)
  {
    m_names.clear();
    for (int n = 1; n <= count; ++n)
      m_names.push_back("Item " + std::to_string(n));
    std::vector<Product> products;
    for (int n = 1; n <= count; ++n)
      products.push_back({static_cast<ULONGLONG>(n), 100L * n, m_names[static_cast<std::size_t>(n - 1)].c_str()});
    ASSERT_NO_FATAL_FAILURE(OpenFile(name, gen::kP7600, products));
  }

  QTemporaryDir m_pdfs;
  std::vector<std::string> m_names;
};

TEST_F(PLUListPrintTest, PrintButtonPrintsTheOpenedFileOfEachGenerationGroup)
{
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    const std::string name = "print" + std::to_string(generation) + ".plu";
    ASSERT_NO_FATAL_FAILURE(OpenFile(name.c_str(), generation));
    const QString pdf = Pdf("list" + std::to_string(generation) + ".pdf");
    EXPECT_EQ(PrintFromWindow(pdf), 1);
    ASSERT_EQ(PdfPages(pdf), 1);

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PLU File List - \\S+ \\S+, \\[") +
                                                 QRegularExpression::escape(QString::fromStdString(name)) +
                                                 QStringLiteral("\\]"))))
      << text.toStdString();
    for (const char* title : {"Dept", "PLU number", "Short Description", "Price", "Page 1 of 1"})
      EXPECT_TRUE(text.contains(QLatin1String(title))) << title;
    // The rows in list order (by PLU key), each with its number and price.
    const std::vector<ULONGLONG> rows = m_product->GetListRows();
    ASSERT_EQ(rows, (std::vector<ULONGLONG>{42, 123456, kDept7Product42}));
    const std::vector<qsizetype> at =
      Positions(text, {QStringLiteral("Bread roll"), QStringLiteral("Apple pie"), QStringLiteral("Scone")});
    EXPECT_TRUE(at[0] >= 0 && at[0] < at[1] && at[1] < at[2]) << text.toStdString();
    for (ULONGLONG key : rows) {
      const plulistprint::RowTexts row = plulistprint::RowOf(*m_product, key);
      const QString line = QString::fromStdString(row.pluNumber).trimmed() + QStringLiteral(" +") +
                           QRegularExpression::escape(QString::fromUtf16(row.description.c_str()).section(QLatin1Char(','), 0, 0));
      EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString();
      EXPECT_TRUE(text.contains(QString::fromStdString(row.price).trimmed())) << row.price;
    }
    if (generation == gen::kP7600) {
      const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/tz-product-printed-list");
      RunPoppler("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                              pdf, png});
      EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    }
  }
}

TEST_F(PLUListPrintTest, ThePreviewsPrintOffersItsPageCountOnceAndAPdfFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenFile("offer.plu", gen::kP7600));
  // The print dialog as the preview's Print opens it, and as a later print
  // does; both offer printing into a PDF file, which the machine without a
  // printer takes.
  struct Offer {
    int maxPage = -1;
    bool printToFile = false;
  };
  auto answer = [](Offer& offer, const QString& pdf) {
    const tztest::ModalScript::Step print = tztest::PrintToPdf(pdf);
    return tztest::On<QPrintDialog>([&offer, print](QPrintDialog* dialog) {
      offer.maxPage = dialog->maxPage();
      offer.printToFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
      print(dialog);
    });
  };
  m_list->Button(CPLUFileList::IDC_PRINT)->click();
  CPreviewFrame* frame = m_list->GetPreviewHelper().GetPreviewFrame();
  ASSERT_NE(frame, nullptr);
  Offer afterPreview;
  {
    tztest::ModalScript script({answer(afterPreview, Pdf("preview.pdf"))});
    frame->DialogBar()->Command(ID_PREVIEW_PRINT)->trigger();
    EXPECT_TRUE(script.Done());
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(afterPreview.maxPage, 1);
  EXPECT_TRUE(afterPreview.printToFile);
  ASSERT_EQ(PdfPages(Pdf("preview.pdf")), 1);
  EXPECT_TRUE(PdfText(Pdf("preview.pdf")).contains(QStringLiteral("Bread roll")));

  Offer later;
  {
    tztest::ModalScript script({answer(later, Pdf("later.pdf"))});
    EXPECT_TRUE(m_list->OnFilePrint());
    EXPECT_TRUE(script.Done());
  }
  EXPECT_EQ(later.maxPage, 1) << "the print from the preview counted its pages again";
  EXPECT_TRUE(later.printToFile);
  EXPECT_EQ(PdfPages(Pdf("later.pdf")), 1);
}

TEST_F(PLUListPrintTest, TheProgramEndingWhileThePreviewShowsEndsThePreviewToo)
{
  ASSERT_NO_FATAL_FAILURE(OpenFile("ending.plu", gen::kP7600));
  m_frame->show();
  m_list->Button(CPLUFileList::IDC_PRINT)->click();
  QPointer<CPreviewFrame> frame(m_list->GetPreviewHelper().GetPreviewFrame());
  ASSERT_FALSE(frame.isNull());
  // The main window and the editor go with the page: none of them is shown
  // again on the way.
  StopProgram();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
}

TEST_F(PLUListPrintTest, ARowOverflowingThePageOpensTheSecondPageAlone)
{
  // How many rows a page holds on this printer, from a first print.
  ASSERT_NO_FATAL_FAILURE(OpenItems("measure.plu", 1));
  ASSERT_EQ(PrintFromWindow(Pdf("measure.pdf")), 1);
  const plulistprint::Metrics metrics = m_list->Report().GetMetrics();
  ASSERT_GT(metrics.lineHeight, 0);
  const int perPage = metrics.usableHeight / metrics.lineHeight;
  ASSERT_GT(perPage, 5);

  ASSERT_NO_FATAL_FAILURE(OpenItems("overflow.plu", perPage + 1));
  const QString pdf = Pdf("overflow.pdf");
  EXPECT_EQ(PrintFromWindow(pdf), 2);
  ASSERT_EQ(PdfPages(pdf), 2);
  const QString first = PdfText(pdf, 1);
  const QString second = PdfText(pdf, 2);
  const QString last = QStringLiteral("Item %1").arg(perPage + 1);
  const QString beforeLast = QStringLiteral("Item %1").arg(perPage);
  EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
  EXPECT_TRUE(first.contains(beforeLast + QLatin1Char(' ')) || first.contains(beforeLast + QLatin1Char('\n')));
  EXPECT_FALSE(first.contains(last));
  EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2")));
  EXPECT_TRUE(second.contains(last));
  EXPECT_TRUE(second.contains(QStringLiteral("PLU File List"))) << "every page has its header";
  EXPECT_TRUE(second.contains(QStringLiteral("Short Description"))) << "and its heading row";
  // The overflowing row is the only one on page 2.
  EXPECT_EQ(second.count(QStringLiteral("Item ")), 1) << second.toStdString();
}

TEST_F(PLUListPrintTest, AnEmptyListPrintsHeaderHeadingAndFooterOnly)
{
  // No file opened: the document holds no record, and the button is off.
  ASSERT_TRUE(m_product->GetListRows().empty());
  EXPECT_FALSE(m_list->Button(CPLUFileList::IDC_PRINT)->isEnabled());
  // Printed straight away, without a preview before it.
  const QString pdf = Pdf("empty.pdf");
  m_list->GetPreviewHelper().SetPrintOutputFile(pdf);
  ASSERT_TRUE(m_list->OnFilePrint());
  ASSERT_EQ(PdfPages(pdf), 1);
  const QString text = PdfText(pdf);
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("\f"))
      lines << line.simplified();
  ASSERT_EQ(lines.size(), 3) << text.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("PLU File List - "))) << lines[0].toStdString();
  EXPECT_FALSE(lines[0].contains(QLatin1Char('['))) << "no file, no file name";
  EXPECT_EQ(lines[1], QStringLiteral("Dept PLU number Short Description Price"));
  EXPECT_EQ(lines[2], QStringLiteral("Page 1 of 1"));
}

TEST_F(PLUListPrintTest, RowsFollowTheListsOrderAndArabicDescriptionsAlignRight)
{
  ASSERT_NO_FATAL_FAILURE(OpenFile("order.plu", gen::kP7600));
  // Sorted by description, then descending; one price changed in the map.
  m_list->OnColumnClick(plulist::kDescriptionColumn);
  m_list->OnColumnClick(plulist::kDescriptionColumn);
  m_product->GetRecord(42)->values.StandardPrice = 777;
  struct Case {
    int language;
    bool right;
  };
  for (const Case c : {Case{0, false}, Case{2, true}}) {
    SCOPED_TRACE(c.language);
    m_product->m_nDefaultLanguage = c.language;
    const QString pdf = Pdf("order" + std::to_string(c.language) + ".pdf");
    ASSERT_EQ(PrintFromWindow(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("7.77"))) << "the map's price";

    // Each row found by its price (unique here), in the list's order down the
    // page; its description is what stands between PLU number and price.
    const std::vector<Word> words = PdfWords(pdf);
    std::vector<double> tops, lefts, rights;
    for (const char* price : {"0.75", "7.77", "12.50"}) {
      const Word* priceWord = FindWord(words, QLatin1String(price));
      ASSERT_NE(priceWord, nullptr) << price << "\n" << text.toStdString();
      std::vector<Word> line;
      for (const Word& word : words)
        if (std::abs(word.top - priceWord->top) < 1.0 && word.right <= priceWord->left)
          line.push_back(word);
      std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
      ASSERT_GE(line.size(), 3u) << price << ": department, number and description";
      tops.push_back(priceWord->top);
      lefts.push_back(line[2].left);
      rights.push_back(line.back().right);
    }
    EXPECT_TRUE(tops[0] < tops[1] && tops[1] < tops[2]) << text.toStdString();
    // The descriptions share their left edge, or their right one in Arabic;
    // "Scone" against "Bread roll": the other edge is well apart.
    const std::vector<double>& aligned = c.right ? rights : lefts;
    const std::vector<double>& ragged = c.right ? lefts : rights;
    EXPECT_NEAR(aligned[0], aligned[1], 0.5);
    EXPECT_NEAR(aligned[0], aligned[2], 0.5);
    EXPECT_GT(std::abs(ragged[0] - ragged[1]), 5.0);
  }
}

} // namespace plulistprinttest
