// Keyboards printed into PDF files as overlays and as reports, read back with
// poppler's tools; the sheets of a job, the report's key list and the print
// kind asked for by the commands.
#include "controls/print/PrintInfo.h"
#include "core/app/AppCore.h"
#include "core/print/PrintOrientation.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardPrint.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "keyboard/designer/SelectPrintType.h"
#include "tests/support/PdfText.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace keyboard_print_test {

using tztest::PdfPages;
using tztest::PdfText;
using tztest::RunPoppler;

// The kind dialog answers as the test says, and counts how often it is asked.
class ScriptedPrint : public CKeyboardPrint {
public:
  using CKeyboardPrint::CKeyboardPrint;
  int kind = 0;
  int asked = 0;
  int previews = 0;

protected:
  int ChoosePrintKind() override
  {
    ++asked;
    return kind;
  }
  bool StartPreview() override
  {
    ++previews;
    return true;
  }
};

// Width and height of the first page in points, as pdfinfo gives them.
QSizeF PageSize(const QString& pdf)
{
  static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
  const QRegularExpressionMatch match = size.match(RunPoppler("pdfinfo", {pdf}));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

class KeyboardPrintTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    doc.AttachKeyboardList(&list);
    printer.GetPreviewHelper().SetPrintOutputFile(Pdf());
  }

  QString Pdf() const { return dir.filePath(QStringLiteral("keyboards.pdf")); }

  // A keyboard of the kind, listed and selected.
  CKeyboard* Add(int type, int id, const std::string& description, bool select = true)
  {
    std::unique_ptr<CKeyboard> made = doc.CreateKeyboard(type, id, true);
    EXPECT_NE(made, nullptr);
    if (!made)
      return nullptr;
    made->SetDescription(description);
    CKeyboard* keyboard = doc.StoreKeyboard(std::move(made));
    for (int p = 0; p < keyboard->GetPageCount(); ++p) {
      CKeyboardEditor* page = keyboard->GetPage(static_cast<WORD>(p));
      page->SetVirtualSize(page->GetPhysicalKeyboardSize());
    }
    auto* item = new QListWidgetItem(QString::fromStdString(description), &list);
    item->setData(Qt::UserRole, static_cast<uint>(keyboard->MakeKey()));
    item->setSelected(select);
    return keyboard;
  }

  static CKeyButton* Button(CKeyboardEditor* page, int index)
  {
    return dynamic_cast<CKeyButton*>(page->GetObject(index));
  }

  QTemporaryDir dir;
  tztest::RecordingPrompt prompt;
  QListWidget list;
  CKeyboardDoc doc;
  ScriptedPrint printer{nullptr, &doc};
};

// The default orientation, seen while each sheet prints.
class OrientationWatch : public ScriptedPrint {
public:
  using ScriptedPrint::ScriptedPrint;
  std::vector<QPageLayout::Orientation> seen;
  void OnPrint(QPainter* dc, CPrintInfo* pInfo) override
  {
    seen.push_back(DefaultPrintOrientation());
    ScriptedPrint::OnPrint(dc, pInfo);
  }
};

TEST_F(KeyboardPrintTest, EachKindSetsTheJobsOrientationOnlyNeverTheDefaultPrinters)
{
  Add(KEYBOARD_TYPE_FIXED, 2, "Deli counter");
  const struct {
    int kind;
    int defaultOrientation;
    bool landscape;
  } cases[] = {
      {0, DMORIENT_PORTRAIT, true},
      {0, DMORIENT_LANDSCAPE, true},
      {1, DMORIENT_LANDSCAPE, false},
      {1, DMORIENT_PORTRAIT, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.defaultOrientation);
    OrientationWatch watch(nullptr, &doc);
    watch.GetPreviewHelper().SetPrintOutputFile(Pdf());
    watch.kind = c.kind;
    const DWORD before = SetPrintOrientation(c.defaultOrientation);
    const QPageLayout::Orientation expected = DefaultPrintOrientation();
    ASSERT_TRUE(watch.OnPrintCommand());
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0], expected);
    EXPECT_EQ(DefaultPrintOrientation(), expected);
    const QSizeF size = PageSize(Pdf());
    EXPECT_EQ(size.width() > size.height(), c.landscape) << size.width() << " x " << size.height();
    SetPrintOrientation(static_cast<int>(before));
  }
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(KeyboardPrintTest, AnOverlayPrintsPhysicalKeyboardsOnlyAReportEverySelectedOne)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  Add(KEYBOARD_TYPE_DYNAMIC, 2, "Bakery");
  Add(KEYBOARD_TYPE_FIXED, 2, "Not selected", false);

  printer.kind = 0;
  EXPECT_FALSE(printer.OnPrintCommand());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(33, "noPrintableSelected", 4240));
  EXPECT_FALSE(QFile::exists(Pdf()));
  EXPECT_FALSE(printer.OnPrintPreviewCommand());
  EXPECT_EQ(printer.previews, 0);
  EXPECT_EQ(prompt.Calls().size(), 2u);

  printer.kind = 1;
  ASSERT_TRUE(printer.OnPrintCommand());
  EXPECT_EQ(prompt.Calls().size(), 2u);
  // One report sheet per keyboard, in list order.
  ASSERT_EQ(PdfPages(Pdf()), 2);
  EXPECT_TRUE(PdfText(Pdf(), 1).contains(QStringLiteral("- Fruit")));
  EXPECT_TRUE(PdfText(Pdf(), 2).contains(QStringLiteral("- Bakery")));
  EXPECT_FALSE(PdfText(Pdf()).contains(QStringLiteral("Not selected")));
}

TEST_F(KeyboardPrintTest, CancellingTheKindPrintsNothing)
{
  Add(KEYBOARD_TYPE_FIXED, 2, "Deli counter");
  printer.kind = -1;
  EXPECT_FALSE(printer.OnPrintCommand());
  EXPECT_FALSE(printer.OnPrintPreviewCommand());
  EXPECT_FALSE(QFile::exists(Pdf()));
  EXPECT_EQ(printer.previews, 0);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(KeyboardPrintTest, APrintAfterAPreviewUsesItsKindWithoutAskingAndOffersItsSheets)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  printer.kind = 1;
  ASSERT_TRUE(printer.OnPrintPreviewCommand());
  EXPECT_TRUE(printer.IsPreviewStarted());
  EXPECT_EQ(printer.asked, 1);

  // The preview's Print: no dialog, the report chosen for the preview, even
  // though the dialog would now say overlay (which has nothing to print).
  printer.kind = 0;
  ASSERT_TRUE(printer.OnPrintCommand());
  EXPECT_EQ(printer.asked, 1);
  EXPECT_FALSE(printer.IsPreviewStarted());
  EXPECT_TRUE(PdfText(Pdf()).contains(GetLangString(33, "keyboardDetails", 4234).c_str()));
  EXPECT_EQ(printer.GetSheetCount(), 1);

  // The next print offers the page range of the last job (and, as every
  // print does, a PDF file: the print dialog's own tests show it).
  QPrinter device;
  CPrintInfo info;
  info.m_pPrinter = &device;
  ASSERT_TRUE(printer.OnPreparePrinting(&info));
  EXPECT_EQ(info.GetMaxPage(), 1u);
  EXPECT_EQ(info.GetFromPage(), 1u);
  EXPECT_EQ(info.GetToPage(), 1u);
  EXPECT_EQ(printer.GetSheetCount(), -1);
}

TEST_F(KeyboardPrintTest, TheKeyboardSizeCountsTheTabOnItsSideOnly)
{
  CKeyboard keyboard;
  keyboard.SetHorizontalButtonCount(10);
  keyboard.SetVerticalButtonCount(4);
  keyboard.SetButtonWidth(17.0f);
  keyboard.SetButtonHeight(12.5f);
  keyboard.SetLeftMargin(2.0f);
  keyboard.SetRightMargin(3.2f);
  keyboard.SetTopMargin(1.0f);
  keyboard.SetBottomMargin(5.0f);
  keyboard.SetTabWidth(20.0f);
  keyboard.SetTabHeight(30.0f);
  const struct {
    int tab;
    QSize size;
  } cases[] = {
      {0, {175, 56}}, {1, {195, 56}}, {2, {175, 86}}, {3, {195, 56}}, {4, {175, 86}}, {5, {175, 56}},
  };
  for (const auto& c : cases) {
    keyboard.SetPullTabPos(c.tab);
    EXPECT_EQ(CKeyboardPrint::GetKeyboardSize(&keyboard), c.size) << c.tab;
  }
  EXPECT_EQ(CKeyboardPrint::mmToLP(25.4f, 600, 25.4f), 600);
  EXPECT_EQ(CKeyboardPrint::mmToLP(1.0f, 100, 25.4f), 4);
}

TEST_F(KeyboardPrintTest, AWideKeyboardTilesItsPageOverSheetsColumnsFirst)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_FIXED, 2, "Wide");
  ASSERT_NE(keyboard, nullptr);
  printer.SetReport(false);
  QPrinter device(QPrinter::HighResolution);
  device.setOutputFormat(QPrinter::PdfFormat);
  device.setPageOrientation(QPageLayout::Landscape);
  doc.ComputePageSize(&device);
  const CRect& page = doc.GetPageRect();
  const int pageWidth = static_cast<int>(page.Width() * 25.4 + 0.5) / device.logicalDpiX();
  const int pageHeight = static_cast<int>(page.Height() * 25.4 + 0.5) / device.logicalDpiY();
  // 2.5 page widths wide, 0.8 page heights high, no margins or tab.
  keyboard->SetLeftMargin(0);
  keyboard->SetRightMargin(0);
  keyboard->SetTopMargin(0);
  keyboard->SetBottomMargin(0);
  keyboard->SetPullTabPos(0);
  keyboard->SetButtonWidth(static_cast<float>(pageWidth) * 2.5f / static_cast<float>(keyboard->GetHorizontalButtonCount()));
  keyboard->SetButtonHeight(static_cast<float>(pageHeight) * 0.8f / static_cast<float>(keyboard->GetVerticalButtonCount()));
  EXPECT_EQ(printer.GetPageColAndRowCount(&device, keyboard), QPoint(3, 1));

  ASSERT_EQ(printer.GetPrintableKeyboardCount(&device), 3);
  const auto& sheets = printer.GetSheets();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sheets[i].column, i);
    EXPECT_EQ(sheets[i].row, 0);
    EXPECT_EQ(sheets[i].sheetCount, 3);
    EXPECT_EQ(sheets[i].keyboard, keyboard);
    EXPECT_EQ(sheets[i].page, keyboard->GetPage(0));
  }
  // Sheet 2 shows the second page width of the keyboard, centred vertically.
  {
    QImage paper(3508, 2480, QImage::Format_RGB32);
    paper.setDotsPerMeterX(11811);
    paper.setDotsPerMeterY(11811);
    doc.ComputePageSize(&paper);
    ASSERT_EQ(printer.GetPrintableKeyboardCount(&paper), 3);
    QPainter painter(&paper);
    CPrintInfo info;
    info.m_nCurPage = 2;
    printer.OnPrepareDC(&painter, &info);
    EXPECT_TRUE(info.m_bContinuePrinting);
    const QSize border = CKeyboardDoc::GetBorderSize(&paper);
    const CRect& paperPage = doc.GetPageRect();
    const QSize size = CKeyboardPrint::GetKeyboardSize(keyboard);
    const QPoint sizeOnPaper =
        CKeyboardPrint::mmToDP(&paper, static_cast<float>(size.width()), static_cast<float>(size.height()));
    EXPECT_EQ(painter.transform().dx(), border.width() - paperPage.Width());
    EXPECT_EQ(painter.transform().dy(), border.height() + (paperPage.Height() - sizeOnPaper.y()) / 2);
    EXPECT_GT(painter.transform().dy(), border.height());
    info.m_nCurPage = 4;
    printer.OnPrepareDC(&painter, &info);
    EXPECT_FALSE(info.m_bContinuePrinting);
  }
  // A report of it is one sheet.
  printer.SetReport(true);
  EXPECT_EQ(printer.GetPageColAndRowCount(&device, keyboard), QPoint(1, 1));
  EXPECT_EQ(printer.GetPrintableKeyboardCount(&device), 1);

  printer.kind = 0;
  ASSERT_TRUE(printer.OnPrintCommand());
  ASSERT_EQ(PdfPages(Pdf()), 3);
  EXPECT_TRUE(PdfText(Pdf(), 3).contains(QStringLiteral("Page 3 of 3")));
}

TEST_F(KeyboardPrintTest, TheReportListsAssignedKeysInOrderUpToTheTablesRoom)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_DYNAMIC, 3, "Many keys");
  ASSERT_NE(keyboard, nullptr);
  // Enough pages to hold more keys than the table's 138 cells.
  while (keyboard->GetPageCount() < 12) {
    std::unique_ptr<CKeyboardEditor> page = CKeyboardTypes::CreateKeyboardEditor(*keyboard, doc.GetEditorSetup());
    ASSERT_NE(page, nullptr);
    CKeyboardTypes::SetupButtons(*keyboard, *page);
    keyboard->AddTailPage(std::move(page));
  }
  int assigned = 0;
  int characterKey = -1;
  std::vector<std::string> before;
  for (int p = 0; p < keyboard->GetPageCount(); ++p) {
    CKeyboardEditor* page = keyboard->GetPage(static_cast<WORD>(p));
    for (int i = 0; i < page->GetObjectCount(); ++i) {
      CKeyButton* button = Button(page, i);
      ASSERT_NE(button, nullptr);
      // Every third key stays unassigned.
      if (i % 3 != 2) {
        const bool character = characterKey < 0;
        if (character)
          characterKey = CKeyboardTypes::GetActualKeyIndex(keyboard, *button, p);
        button->SetAssignType(character ? 50 : 1);
        button->SetValue(character ? 55 : (0x7F00000000000000LL | (p * 100 + i)));
        ++assigned;
      }
      before.push_back(button->GetString());
    }
  }
  ASSERT_GT(assigned, 138);

  const auto entries = printer.GetReportEntries(keyboard);
  ASSERT_EQ(entries.size(), 138u);
  // Pages in order, ascending numbers within each (a page's keys follow the
  // previous page's on this keyboard).
  for (std::size_t i = 1; i < entries.size(); ++i)
    EXPECT_LT(entries[i - 1].key, entries[i].key) << i;
  for (const auto& entry : entries)
    EXPECT_NE(entry.assignment, 0);
  const auto character = std::find_if(entries.begin(), entries.end(),
                                      [&](const auto& entry) { return entry.key == characterKey; });
  ASSERT_NE(character, entries.end());
  EXPECT_EQ(character->assignment, 50);
  EXPECT_EQ(character->value, 55);
  // The last page listed is not the last page of the keyboard: the table is
  // full before.
  const int lastKey = CKeyboardTypes::GetActualKeyIndex(keyboard, *Button(keyboard->GetPage(11), 0), 11);
  EXPECT_LT(entries.back().key, lastKey);

  EXPECT_EQ(CKeyboardPrint::ReportValueText(50, 55), QStringLiteral("7"));
  EXPECT_EQ(CKeyboardPrint::ReportValueText(50, 0x141), QStringLiteral("A"));
  EXPECT_EQ(CKeyboardPrint::ReportValueText(1, 0x7F00000000000123LL).trimmed(), QStringLiteral("291"));
  EXPECT_EQ(CKeyboardPrint::ReportValueText(1, 12).size(), 13);

  printer.kind = 1;
  ASSERT_TRUE(printer.OnPrintCommand());
  ASSERT_EQ(PdfPages(Pdf()), 1);
  // The printed "fi" comes back as its ligature.
  const QString text = PdfText(Pdf()).normalized(QString::NormalizationForm_KC);
  for (const char* label : {"Keyboard details", "Identifier", "Show PLU", "Sort order", "Button size"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(label))) << label;
  EXPECT_TRUE(text.contains(QStringLiteral("- Many keys")));
  EXPECT_TRUE(text.contains(QStringLiteral("Unknown file")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
  // Values print without their top byte.
  EXPECT_FALSE(text.contains(QStringLiteral("9151314442816847872")));

  // Printing changed no button.
  std::vector<std::string> after;
  for (int p = 0; p < keyboard->GetPageCount(); ++p) {
    CKeyboardEditor* page = keyboard->GetPage(static_cast<WORD>(p));
    for (int i = 0; i < page->GetObjectCount(); ++i)
      after.push_back(Button(page, i)->GetString());
  }
  EXPECT_EQ(after, before);
}

TEST_F(KeyboardPrintTest, TheLKKeyboardsPrintOnTheShapeOfTheirSheetsWithTheFileName)
{
  doc.SetPathName("/data/shop/counter.kbd");
  const struct {
    int id;
    int descriptions; // one per outlined sheet
  } cases[] = {{8, 1}, {11, 2}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    list.clear();
    doc.RemoveAllKeyboards();
    Add(KEYBOARD_TYPE_FIXED, c.id, "Panelled");
    printer.kind = 0;
    ASSERT_TRUE(printer.OnPrintCommand());
    ASSERT_EQ(PdfPages(Pdf()), 1);
    const QString text = PdfText(Pdf());
    EXPECT_EQ(text.count(QStringLiteral("Panelled")), c.descriptions) << text.toStdString();
    // The file name heads the LK sheets only.
    EXPECT_EQ(text.contains(QStringLiteral("counter.kbd")), c.id != 2);
  }
}

// The top of the first printed word that is text, in points; -1 when none.
double WordTop(const QString& pdf, const QString& text)
{
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
  const QString html = RunPoppler("pdftotext", {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (m.captured(2) == text)
      return m.captured(1).toDouble();
  }
  return -1;
}

TEST_F(KeyboardPrintTest, TheDescriptionStaysInTheBottomMarginOffTheKeys)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_FIXED, 2, "Deli");
  ASSERT_NE(keyboard, nullptr);
  // A key of the bottom row with its text at its top edge.
  CKeyboardEditor* page = keyboard->GetPage(0);
  CKeyButton* lowest = Button(page, 0);
  for (int i = 1; i < page->GetObjectCount(); ++i)
    if (Button(page, i)->GetRect().top > lowest->GetRect().top)
      lowest = Button(page, i);
  auto text = CKeyFactory::Create(KEYOBJ_TEXT);
  text->SetRect(CRect(0, 0, lowest->GetRect().Width(), lowest->GetRect().Height()));
  text->SetColour(0);
  text->SetText(u"Low");
  lowest->GetItemContainer()->Add(std::move(text));
  printer.kind = 0;
  ASSERT_TRUE(printer.OnPrintCommand());
  const double keyTop = WordTop(Pdf(), QStringLiteral("Low"));
  const double description = WordTop(Pdf(), QStringLiteral("Deli"));
  ASSERT_GT(keyTop, 0);
  ASSERT_GT(description, 0);
  const double keyHeight = keyboard->GetButtonHeight() * 72 / 25.4;
  // The key's text starts a little below its top edge, so this bound is
  // the stricter one.
  EXPECT_GE(description, keyTop + keyHeight - 1.0) << keyTop << " " << description << " " << keyHeight;
}

TEST(SelectPrintTypeTest, CancelIsTheDefaultAndTheChosenKindComesBack)
{
  CSelectPrintType dialog;
  EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(GetLangString(33, "selectOverlayReport", 4223)));
  EXPECT_EQ(dialog.OverlayButton()->text(), QString::fromStdString(GetLangString(33, "overlay", 4229)));
  EXPECT_EQ(dialog.ReportButton()->text(), QString::fromStdString(GetLangString(33, "report", 4230)));
  QPushButton* cancel = nullptr;
  QPushButton* ok = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    (button->isDefault() ? cancel : ok) = button;
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(cancel->text(), QString::fromStdString(GetLangString(33, "cancel", 4120)));

  // Shown with the last kind; OK takes the checked one.
  dialog.m_printType = CSelectPrintType::kReport;
  dialog.show();
  EXPECT_TRUE(dialog.ReportButton()->isChecked());
  dialog.OverlayButton()->setChecked(true);
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_printType, CSelectPrintType::kOverlay);

  dialog.show();
  dialog.ReportButton()->setChecked(true);
  cancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.m_printType, CSelectPrintType::kOverlay);
}

TEST_F(KeyboardPrintTest, ScreenshotOfAPrintedOverlaySheet)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_FIXED, 2, "Deli counter");
  ASSERT_NE(keyboard, nullptr);
  const char16_t* names[] = {u"Ham", u"Salami", u"Cheese", u"Olives", u"Bread", u"Feta", u"Brie", u"Pesto"};
  CKeyboardEditor* page = keyboard->GetPage(0);
  for (int i = 0; i < page->GetObjectCount() && i < 8; ++i) {
    CKeyButton* button = Button(page, i);
    const CRect cell = button->GetRect();
    auto text = CKeyFactory::Create(KEYOBJ_TEXT);
    text->SetRect(CRect(0, 0, cell.Width(), cell.Height()));
    text->SetColour(0);
    text->SetText(names[i]);
    button->GetItemContainer()->Add(std::move(text));
    button->SetColour(i % 2 ? 0xC0F0FF : 0xFFE0C0);
    button->SetAssignType(1);
    button->SetValue(100 + i);
  }
  printer.kind = 0;
  ASSERT_TRUE(printer.OnPrintCommand());
  const QString shots = QStringLiteral("/work/shots/issue43");
  if (!QDir(shots).exists())
    GTEST_SKIP() << "no screenshot folder";
  RunPoppler("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                          QStringLiteral("-singlefile"), Pdf(), shots + QStringLiteral("/printed-sheet")});
  EXPECT_FALSE(QImage(shots + QStringLiteral("/printed-sheet.png")).isNull());
}

} // namespace keyboard_print_test
