// The label format preview: the rendered image at each magnification with
// texts, a barcode the reader decodes and a logo; PDF417 and DataBar Limited
// templates, and a crossed barcode with its reason; which hints render; the
// field limit; a usage without example text keeping the old image; the zoom
// bounds; the stock outline at the image's edge; and a PLU record's format
// missing. The product frame's pane follows the selected record of a real
// PLU file.
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/designers/label/FormatPreview.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelFormatModel.h"
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/system/SystemDoc.h"
#include "app/designers/label/DefaultLogos.h"
#include "app/gui/ChildTabWnd.h"
#include "platform/messages/AppMessages.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/framework/Conv.h"
#include "convert/framework/Generations.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "core/images/DIBPicture.h"
#include "core/print/RectHelpers.h"
#include "platform/pressmark/ResolutionFactors.h"
#include "platform/settings/Profile.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <tuple>

namespace formatpreviewtest {

using QSPrinterWrapper::PrintWrapper;

constexpr BYTE kText1 = 1;

// The bounding box of the black pixels (the outline's blue left out).
QRect InkBox(const QImage& image)
{
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb pixel = rgb.pixel(x, y);
      if (qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100)
        box = box.united(QRect(x, y, 1, 1));
    }
  return box;
}

// The columns of pixels of the colour.
std::vector<int> ColumnsOf(const QImage& image, QRgb colour)
{
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        columns.push_back(x);
        break;
      }
  return columns;
}

// An object of the format by its file edges.
void AddField(CDesignerFormat& format, BYTE usage, LONG xLeft, LONG yTop, LONG xRight, LONG yBottom,
              BYTE font = 'D', BYTE parameter = 0)
{
  auto object = std::make_unique<CDrawObj>();
  object->m_field = labeltest::Field(usage, xLeft, yTop, xRight, yBottom, '1', font, parameter);
  object->m_position = NormaliseForLines(object->m_field.m_rcField, usage == PrintWrapper::kUsageLine);
  format.m_objects.push_back(std::move(object));
}

// Text 1, an EAN-13 of the default barcode type and the safe-handling logo.
// The EAN-13's data string ends in a wrong check digit, which the engine mends.
void AddSampleFields(CDesignerFormat& format, BYTE logoParameter = 254)
{
  AddField(format, kText1, 20, 700, 560, 620, 'F');
  AddField(format, PrintWrapper::kUsageBarcode, 30, 560, 570, 300);
  // The panel is as wide as the head.
  AddField(format, PrintWrapper::kUsageLogo, 0, 160, 597, 20, 'D', logoParameter);
}

class FormatPreviewTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    m_doc = std::make_unique<CLabelDoc>();
    m_doc->Settings().leftMargin = 0;
    m_doc->Settings().labelWidth = 597;
    m_doc->Settings().labelHeight = 500;
    m_doc->Settings().previewMagnification = 6;
    m_limits = m_doc->GetLimits();
    m_limits.keepFieldOrder = false;
    m_limits.maxLabelFields = 26;
    m_parent.resize(900, 1100);
  }
  void TearDown() override
  {
    if (m_doc)
      m_doc->SetCurFormat(nullptr);
    tztest::ClearAllSettings();
  }

  // A preview of the document, as a frame makes its pane.
  CFormatPreview* MakePreview(CDocument* document)
  {
    CCreateContext context;
    context.m_pNewViewClass = TZ_RUNTIME_CLASS(CFormatPreview);
    context.m_pCurrentDoc = document;
    auto* preview = dynamic_cast<CFormatPreview*>(CChildTabWnd::CreateView(&context, &m_parent));
    EXPECT_NE(preview, nullptr);
    if (!preview)
      return nullptr;
    preview->SetLabelDoc(m_doc.get());
    preview->setGeometry(0, 0, 900, 1100);
    preview->OnInitialUpdate();
    return preview;
  }

  // The label frame's preview of a new format of these limits.
  CFormatPreview* DesignerPreview()
  {
    m_format = std::make_unique<CDesignerFormat>(m_limits, m_doc.get());
    m_format->m_nNumber = 1;
    m_doc->SetCurFormat(m_format.get());
    return MakePreview(m_doc.get());
  }

  QImage Shown(CFormatPreview& preview) { return preview.viewport()->grab().toImage(); }

  std::unique_ptr<CLabelDoc> m_doc;
  LabelDesignLimits m_limits;
  std::unique_ptr<CDesignerFormat> m_format;
  QWidget m_parent;
};

TEST_F(FormatPreviewTest, TheImageIsShownAtEachMagnificationWithItsBarcodeReadable)
{
  CFormatPreview* preview = DesignerPreview();
  ASSERT_NE(preview, nullptr);
  AddSampleFields(*m_format);
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  const QImage image = preview->GetImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), PrintWrapper::Dots(597));
  EXPECT_EQ(labeltest::ReadBarcodes(image), QStringList{QStringLiteral("5025391708521")});
  const QRect ink = InkBox(image);
  // The logo's dots are there: ink at the bottom left.
  EXPECT_GT(ink.bottom(), image.height() - PrintWrapper::Dots(260));

  for (int index = 0; index <= CFormatPreview::kMaxIndex; ++index) {
    SCOPED_TRACE(index);
    m_doc->Settings().previewMagnification = index;
    preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
    const int scale = CFormatPreview::kScales[index];
    EXPECT_EQ(preview->GetScale(), scale);
    EXPECT_EQ(preview->ContentSize(), QSize((image.width() + 20) * scale / 100, (image.height() + 60) * scale / 100));
    const QRect shown = InkBox(Shown(*preview));
    const double s = scale / 100.0;
    EXPECT_NEAR(shown.left(), (20 + ink.left()) * s, 2);
    EXPECT_NEAR(shown.top(), (60 + ink.top()) * s, 2);
    EXPECT_NEAR(shown.width(), ink.width() * s, 3);
    EXPECT_NEAR(shown.height(), ink.height() * s, 3);
  }
  // At full size the window's picture reads as the image does.
  m_doc->Settings().previewMagnification = CFormatPreview::kMaxIndex;
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  EXPECT_EQ(labeltest::ReadBarcodes(Shown(*preview)), QStringList{QStringLiteral("5025391708521")});
}

// Barcode templates of the PDF417 and GS1 DataBar Limited types: the preview
// shows their example data as symbols, and a field too small for its symbol
// crossed, with the reason under the image.
TEST_F(FormatPreviewTest, PdfAndDataBarLimitedTemplatesShowTheirSymbols)
{
  ASSERT_EQ(m_doc->GetLimits().scaleType, 0);
  WriteProfileString("Barcode Formats", "Barcode 1", ":");
  WriteProfileString("Barcode Formats", "Barcode 2", ";");
  WriteProfileString("Barcode Formats", "Barcode 3", ">AAAAAAAAAAAAAC");
  CFormatPreview* preview = DesignerPreview();
  ASSERT_NE(preview, nullptr);
  AddField(*m_format, PrintWrapper::kUsageBarcode, 20, 1000, 580, 850, 'D', 1);
  AddField(*m_format, PrintWrapper::kUsageBarcode, 20, 830, 580, 680, 'D', 2);
  AddField(*m_format, PrintWrapper::kUsageBarcode, 20, 660, 580, 460, 'D', 3);
  AddField(*m_format, PrintWrapper::kUsageBarcode, 20, 440, 60, 400, 'D', 1);
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  const QImage image = preview->GetImage();
  ASSERT_FALSE(image.isNull());
  // Both PDF417 examples, the "AI" one without brackets, as they stand.
  EXPECT_EQ(labeltest::ReadWithZxing(image),
            (QStringList{QStringLiteral("This is PDF417 AI"), QStringLiteral("This is PDF417 Text")}));
  // The Limited example "<12345678901234" with "01" in front: its check digit mended.
  const std::vector<std::string> limited = labeltest::ZintDump(30, QStringLiteral("12345678901231"));
  ASSERT_EQ(limited.size(), 1u);
  const QImage limitedField = image.copy(QRect(0, image.height() - PrintWrapper::Dots(660), image.width(),
                                               PrintWrapper::Dots(200)));
  labeltest::ExpectModulesAsDrawn(limitedField, limitedField.height() / 4, limited.front());

  // The small field: 30 dots square.
  ASSERT_EQ(preview->GetProblemTexts().size(), 1);
  const QString problem = preview->GetProblemTexts().front();
  EXPECT_TRUE(problem.startsWith(QStringLiteral("Barcode at 2.0 mm, 44.0 mm not drawn: PDF417 Text: the field is 30 x 30")))
      << problem.toStdString();
  const QRect small(PrintWrapper::Dots(20), image.height() - PrintWrapper::Dots(440), PrintWrapper::Dots(40),
                    PrintWrapper::Dots(40));
  EXPECT_TRUE(InkBox(image.copy(small)).size() == small.size()) << "crossed corner to corner";
  // The reason is shown under the image, and the scroll extent reaches it.
  const QImage shown = Shown(*preview);
  const int imageBottom = (60 + image.height()) * preview->GetScale() / 100;
  bool red = false;
  for (int y = imageBottom; y < shown.height() && !red; ++y)
    for (int x = 0; x < shown.width() && !red; ++x)
      red = (shown.pixel(x, y) & 0xFFFFFF) == (CFormatPreview::kProblemColour & 0xFFFFFF);
  EXPECT_TRUE(red);
  EXPECT_GT(preview->ContentSize().height(), imageBottom);

  // With the field made large enough the reason goes.
  m_format->m_objects.back()->m_position = CRect(20, 200, 580, 400);
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  EXPECT_TRUE(preview->GetProblemTexts().isEmpty());
  EXPECT_EQ(labeltest::ReadWithZxing(preview->GetImage()),
            (QStringList{QStringLiteral("This is PDF417 AI"), QStringLiteral("This is PDF417 Text"),
                         QStringLiteral("This is PDF417 Text")}));
}

TEST_F(FormatPreviewTest, OnlyHintsZeroAndSevenRenderTheImage)
{
  CFormatPreview* preview = DesignerPreview();
  ASSERT_NE(preview, nullptr);
  AddField(*m_format, kText1, 20, 700, 560, 620, 'F');
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  const QImage first = preview->GetImage();
  ASSERT_FALSE(first.isNull());

  // The field moves down; the hints that do not render leave the image.
  m_format->m_objects.front()->m_position.top -= 300;
  m_format->m_objects.front()->m_position.bottom -= 300;
  struct Case {
    LPARAM hint;
    bool renders;
  };
  for (const Case c : {Case{labelhint::kObject, false}, Case{labelhint::kObjects, false},
                       Case{labelhint::kRender, true}}) {
    SCOPED_TRACE(c.hint);
    preview->OnLabelUpdate(nullptr, c.hint, {});
    EXPECT_EQ(preview->GetImage() != first, c.renders);
  }
  m_format->m_objects.front()->m_position.top += 300;
  m_format->m_objects.front()->m_position.bottom += 300;
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  EXPECT_EQ(preview->GetImage(), first);
}

TEST_F(FormatPreviewTest, AFieldBeyondTheFieldLimitIsLeftOut)
{
  // Without the designer's order a box sits at position 27.
  struct Case {
    int maxLabelFields;
    bool boxShown;
  };
  for (const Case c : {Case{26, false}, Case{28, true}}) {
    SCOPED_TRACE(c.maxLabelFields);
    m_limits.maxLabelFields = c.maxLabelFields;
    CFormatPreview* preview = DesignerPreview();
    ASSERT_NE(preview, nullptr);
    AddField(*m_format, kText1, 20, 700, 300, 620, 'F');
    AddField(*m_format, PrintWrapper::kUsageBox, 320, 500, 560, 100, 2, 3);
    preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
    const QImage image = preview->GetImage();
    ASSERT_FALSE(image.isNull());
    const QRect boxArea(PrintWrapper::Dots(320), image.height() - PrintWrapper::Dots(500),
                        PrintWrapper::Dots(240), PrintWrapper::Dots(400));
    EXPECT_EQ(!InkBox(image.copy(boxArea)).isEmpty(), c.boxShown);
    delete preview;
  }
}

TEST_F(FormatPreviewTest, AUsageWithoutExampleTextEndsTheRenderAndKeepsTheImage)
{
  m_limits.keepFieldOrder = true;
  CFormatPreview* preview = DesignerPreview();
  ASSERT_NE(preview, nullptr);
  AddField(*m_format, kText1, 20, 700, 560, 620, 'F');
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  const QImage before = preview->GetImage();
  ASSERT_FALSE(before.isNull());

  tztest::RecordingPrompt prompt;
  AddField(*m_format, kText1, 20, 400, 560, 320, 'F');
  AddField(*m_format, static_cast<BYTE>(PrintWrapper::kUsageCount), 20, 200, 560, 100);
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls().front().text.find("example"), std::string::npos);
  EXPECT_EQ(preview->GetImage(), before);
}

TEST_F(FormatPreviewTest, PressesZoomWithinTheSevenSteps)
{
  CFormatPreview* preview = DesignerPreview();
  ASSERT_NE(preview, nullptr);
  AddSampleFields(*m_format);
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  struct Case {
    int from;
    Qt::MouseButton button;
    bool twice; // a double click: two presses
    int to;
  };
  const Case cases[] = {
    {6, Qt::LeftButton, false, 6}, {5, Qt::LeftButton, false, 6}, {0, Qt::RightButton, false, 0},
    {1, Qt::RightButton, false, 0}, {3, Qt::LeftButton, true, 5},  {3, Qt::RightButton, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " button " << c.button);
    m_doc->Settings().previewMagnification = c.from;
    QTest::mouseClick(preview->viewport(), c.button);
    if (c.twice) {
      // The second press of a double click arrives as a double click.
      const QPointF at(50, 50);
      QMouseEvent second(QEvent::MouseButtonDblClick, at, preview->viewport()->mapToGlobal(at), c.button, c.button,
                         Qt::NoModifier);
      QApplication::sendEvent(preview->viewport(), &second);
      QTest::mouseRelease(preview->viewport(), c.button);
    }
    EXPECT_EQ(m_doc->Settings().previewMagnification, c.to);
    EXPECT_EQ(preview->GetScale(), CFormatPreview::kScales[c.to]);
  }
}

TEST_F(FormatPreviewTest, AnotherDocumentsPreviewZoomsItsOwnStepOrShowsSeventy)
{
  CDocument other;
  CFormatPreview* plain = MakePreview(&other);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetScale(), CFormatPreview::kOtherScale);
  QTest::mouseClick(plain->viewport(), Qt::LeftButton);
  EXPECT_EQ(plain->GetScale(), CFormatPreview::kOtherScale);
  EXPECT_EQ(m_doc->Settings().previewMagnification, 6) << "the label document's step is not this pane's";

  int step = 2;
  CFormatPreview* product = MakePreview(&other);
  ASSERT_NE(product, nullptr);
  product->SetPreviewDocument([&step]() -> int& { return step; });
  EXPECT_EQ(product->GetScale(), 60);
  QTest::mouseClick(product->viewport(), Qt::LeftButton);
  EXPECT_EQ(step, 3);
}

TEST_F(FormatPreviewTest, TheOutlineEndsAtTheImagesRightEdge)
{
  struct Case {
    int leftMargin;
    int labelWidth;
    bool clipped;
  };
  for (const Case c : {Case{100, 597, true}, Case{40, 300, false}}) {
    SCOPED_TRACE(c.leftMargin);
    m_doc->Settings().leftMargin = c.leftMargin;
    m_doc->Settings().labelWidth = c.labelWidth;
    m_doc->Settings().labelHeight = 400;
    CFormatPreview* preview = DesignerPreview();
    ASSERT_NE(preview, nullptr);
    AddField(*m_format, kText1, 20, 700, 560, 620, 'F');
    preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
    const QImage image = preview->GetImage();
    ASSERT_FALSE(image.isNull());
    const int margin = PrintWrapper::Dots(c.leftMargin);
    const int right = c.clipped ? image.width() : margin + PrintWrapper::Dots(c.labelWidth);
    EXPECT_EQ(preview->OutlineRect(), QRect(margin, image.height() - PrintWrapper::Dots(400), right - margin,
                                            PrintWrapper::Dots(400)));
    // At full size the dotted edges lie on the outline's first and last columns.
    const std::vector<int> columns = ColumnsOf(Shown(*preview), CFormatPreview::kOutlineColour);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 20 + margin);
    EXPECT_EQ(columns.back(), 20 + right - 1);
    delete preview;
  }
}

TEST_F(FormatPreviewTest, ARecordWhoseFormatIsMissingShowsTheWorkspace)
{
  ASSERT_TRUE(m_doc->LoadDefaultFormats());
  ASSERT_NE(m_doc->FindFormat(1), nullptr);
  CDocument product;
  int step = 6;
  CFormatPreview* preview = MakePreview(&product);
  ASSERT_NE(preview, nullptr);
  preview->SetPreviewDocument([&step]() -> int& { return step; });

  struct Case {
    BYTE formatNumber;
    bool shown;
  };
  for (const Case c : {Case{1, true}, Case{250, false}}) {
    SCOPED_TRACE(static_cast<int>(c.formatNumber));
    CPLUItem record(gen::k00400, 42);
    record.SetTexts({"Display", "Apple pie"});
    record.values.FormatNumber = c.formatNumber;
    preview->OnLabelUpdate(nullptr, labelhint::kAll, LabelUpdate{nullptr, nullptr, &record});
    EXPECT_EQ(preview->GetFormat() != nullptr, c.shown);
    EXPECT_EQ(preview->GetExampleTexts()[1], QStringLiteral("Apple pie"));
    const QImage shown = Shown(*preview);
    EXPECT_EQ(shown.pixel(shown.width() - 5, shown.height() - 5) == CFormatPreview::kWorkspaceColour, !c.shown);
  }
  // An update without a record shows no format either.
  preview->OnLabelUpdate(nullptr, labelhint::kAll, {});
  EXPECT_EQ(preview->GetFormat(), nullptr);
}

// ---- The product frame's pane with real files -------------------------------------

class ProductPreview : public roadtest::RoadTest {
protected:
  static constexpr BYTE kFormatNumber = 7;

  // A label-format file whose formats 7 and 8 hold the sample fields (8
  // with the PLU record's logo), opened from the frame.
  void OpenFormats()
  {
    m_formatsPath = File("labels.fmt");
    const std::string& path = m_formatsPath;
    FormatBucket bucket;
    for (const BYTE number : {kFormatNumber, BYTE{kFormatNumber + 1}}) {
      CDesignerFormat format(m_road->State().label->GetLimits(), nullptr);
      format.m_nNumber = number;
      format.m_strDescription = "Preview";
      AddSampleFields(format, number == kFormatNumber ? 254 : 255);
      bucket[number] = format.ToLabel();
    }
    const int generation = EditorVersion();
    CFileConvert saver(std::string(), path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0), 1);
    ASSERT_NE(m_road->State().label->FindFormat(kFormatNumber), nullptr);
  }

  // A PLU file of the editor's generation: PLU 42 printed on format 7, PLU
  // 43 on a format the file does not hold, PLU 44 on format 8 with the
  // system's logo 1.
  void OpenProducts()
  {
    const std::string path = File("products.plu");
    const int generation = EditorVersion();
    std::unique_ptr<CConv_00001> converter = CreateConverter(generation);
    ASSERT_NE(converter, nullptr);
    converter->Initialise(generation, 0, 0, 0, CConv_00001::kAllDataKinds);
    converter->SetHeaderParamsAll('P', 0, generation);
    converter->SetOutputParamsAll('N', nullptr, 0);
    auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
    ASSERT_NE(plu, nullptr);
    using Row = std::tuple<ULONGLONG, BYTE, const char*>;
    for (const auto& [key, format, text] :
         {Row{42, kFormatNumber, "Apple pie"}, Row{43, 99, "Scone"}, Row{44, kFormatNumber + 1, "Bread roll"}}) {
      auto item = std::make_unique<CPLUItem>(generation, key);
      item->values.StandardPrice = 250;
      item->values.PriceMultiple = 1;
      item->values.Status = 1;
      item->values.FormatNumber = format;
      item->values.LogoType = 2;
      item->values.Logo = 1;
      item->SetText(0, text);
      item->SetText(1, text);
      (*plu->GetPLUBucket())[key] = std::move(item);
    }
    ASSERT_EQ(plu->OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0), 1);
  }

  CFormatPreview* Pane() const
  {
    for (QWidget* view : m_product->GetViews())
      if (auto* preview = dynamic_cast<CFormatPreview*>(view))
        return preview;
    return nullptr;
  }
  // The label frame's preview pane.
  CFormatPreview* LabelPane() const
  {
    for (QWidget* view : m_road->State().label->GetViews())
      if (auto* preview = dynamic_cast<CFormatPreview*>(view))
        return preview;
    return nullptr;
  }
  // The numbers of the formats a file holds.
  static std::vector<int> FormatsIn(const std::string& path)
  {
    std::vector<int> numbers;
    CFileConvert loader(path, true);
    loader.SuppressDialogs(1);
    EXPECT_EQ(loader.Create("F"), 1) << path;
    if (FormatBucket* bucket = GetFormatBucket(loader))
      for (const auto& [number, label] : *bucket)
        numbers.push_back(number);
    return numbers;
  }

  std::string m_formatsPath;

  CPLUFileList* List() const
  {
    for (QWidget* view : m_product->GetViews())
      if (auto* form = dynamic_cast<CProductFormView*>(view))
        return form->GetListPage();
    return nullptr;
  }
};

TEST_F(ProductPreview, TheSelectedRecordsFormatIsShownWithItsText)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormats());
  ASSERT_NO_FATAL_FAILURE(OpenProducts());
  CFormatPreview* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CPLUFileList* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->Model(), nullptr);
  pane->resize(700, 900);

  list->SelectOnly(list->Model()->RowOf(42));
  list->SelectionChanged();
  ASSERT_NE(pane->GetFormat(), nullptr);
  EXPECT_EQ(pane->GetFormat()->m_nNumber, kFormatNumber);
  EXPECT_EQ(pane->GetExampleTexts()[kText1], QStringLiteral("Apple pie"));
  ASSERT_FALSE(pane->GetImage().isNull());
  EXPECT_EQ(labeltest::ReadBarcodes(pane->GetImage()), QStringList{QStringLiteral("5025391708521")});
  // The product document keeps the pane's magnification.
  EXPECT_EQ(pane->GetScale(), CFormatPreview::kScales[m_product->m_nPreviewMagnification]);
  if (const QByteArray shot = qgetenv("TZ_PREVIEW_SHOT"); !shot.isEmpty()) {
    m_product->m_nPreviewMagnification = 3;
    pane->OnLabelUpdate(nullptr, labelhint::kAll, LabelUpdate{nullptr, nullptr, m_product->GetCurrentPLU()});
    pane->viewport()->grab().save(QString::fromLocal8Bit(shot));
  }

  list->SelectOnly(list->Model()->RowOf(43));
  list->SelectionChanged();
  EXPECT_EQ(pane->GetFormat(), nullptr);
  const QImage shown = pane->viewport()->grab().toImage();
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), CFormatPreview::kWorkspaceColour);
}

TEST_F(ProductPreview, TheLabelFramesPaneShowsTheCurrentFormatAndSavesTheLabelDocument)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormats());
  CLabelDoc* labels = m_road->State().label;
  CFormatPreview* pane = LabelPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->InLabelFrame());
  labels->SetCurFormat(labels->FindFormat(kFormatNumber));
  labels->UpdateAllViews(nullptr, labelhint::kAll);
  ASSERT_EQ(pane->GetFormat(), labels->FindFormat(kFormatNumber));
  ASSERT_FALSE(pane->GetImage().isNull());
  EXPECT_EQ(labeltest::ReadBarcodes(pane->GetImage()), QStringList{QStringLiteral("5025391708521")});
  // The designer's example text, not a record's.
  EXPECT_EQ(pane->GetExampleTexts()[kText1], QStringLiteral("Product text line 1"));

  // The save request through the pane writes the label document's file.
  labels->SetCurFormat(nullptr);
  ASSERT_TRUE(labels->DeleteFormat(kFormatNumber + 1));
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(pane, WM_SAVE_EDITOR, 0, 0, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(labels->IsModified());
  EXPECT_EQ(FormatsIn(m_formatsPath), std::vector<int>{kFormatNumber});

  // The product frame's pane saves nothing.
  result = 0;
  ASSERT_TRUE(SendAppMessage(Pane(), WM_SAVE_EDITOR, 0, 0, &result));
  EXPECT_EQ(result, 2);
}

TEST_F(ProductPreview, TheLabelFramesPaneOpensTheFileManagerForFormats)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormats());
  CFormatPreview* pane = LabelPane();
  ASSERT_NE(pane, nullptr);
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDCANCEL);
  });
  EXPECT_TRUE(pane->OnCommand(CFormatPreview::ID_FILE_OPEN));
  EXPECT_TRUE(pane->OnCommand(CFormatPreview::ID_FILE_SAVE_TO));
  // The product frame's pane leaves the label document's files alone.
  EXPECT_FALSE(Pane()->OnCommand(CFormatPreview::ID_FILE_OPEN));
  SetFileManagerRunner(nullptr);
  const std::vector<std::tuple<bool, int, std::string>> expected = {{false, DATA_FORMATS, ""},
                                                                    {true, DATA_FORMATS, m_formatsPath}};
  EXPECT_EQ(opened, expected);
}

TEST_F(ProductPreview, ARecordsOwnLogoComesFromTheSystemDocument)
{
  ASSERT_NO_FATAL_FAILURE(OpenFormats());
  ASSERT_NO_FATAL_FAILURE(OpenProducts());
  CFormatPreview* pane = Pane();
  CPLUFileList* list = List();
  ASSERT_TRUE(pane && list && list->Model());
  // Logo 1 of the system's logos: a black square.
  QSPrinterWrapper::bmp_template square;
  square.width = square.height = 64;
  square.bits.assign(8 * 64, 0xFF);
  const std::vector<BYTE> file = QSPrinterWrapper::LogoBitmapFile(square);
  CDIBPicture& logos = m_road->State().system->LogoPicture();
  ASSERT_GE(logos.InsertAt(1, file.data(), file.size(), "square.bmp", 0), 0);

  list->SelectOnly(list->Model()->RowOf(44));
  list->SelectionChanged();
  ASSERT_NE(pane->GetFormat(), nullptr);
  EXPECT_EQ(pane->GetFormat()->m_nNumber, kFormatNumber + 1);
  const QImage image = pane->GetImage();
  ASSERT_FALSE(image.isNull());
  // The logo field's top left corner (0, 160 units) is printed 64 dots square.
  const QRect logo(0, image.height() - PrintWrapper::Dots(160), 64, 64);
  EXPECT_EQ(InkBox(image.copy(logo)), QRect(0, 0, 64, 64));

  // Without the system's logo the field stays blank: 1 has no built-in one.
  logos.RemoveAt(1);
  list->SelectionChanged();
  EXPECT_TRUE(InkBox(pane->GetImage().copy(logo)).isNull());
}

} // namespace formatpreviewtest
