// The label frame: the drawing view, the form and the preview side by side
// for one document, the widths the user left kept for the next frame.
#include "app/designers/label/LabelFrame.h"
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/FieldUsage.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInput.h"
#include "app/designers/label/LabelPrintEngine.h"
#include "app/designers/label/LabelView.h"
#include "app/gui/SplitWndSave.h"
#include "controls/docview/View.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "platform/settings/Profile.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace labelframetest {

class LabelFrameTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }

  std::unique_ptr<CLabelFrame> MakeFrame(const CRuntimeClass* viewClass = TZ_RUNTIME_CLASS(CLabelView))
  {
    auto frame = std::make_unique<CLabelFrame>();
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = &m_doc;
    m_created = frame->Create(&context) != FALSE;
    frame->resize(1000, 600);
    return frame;
  }

  CLabelDoc m_doc;
  bool m_created = false;
};

TEST_F(LabelFrameTest, TheThreePanesShowTheDocument)
{
  std::unique_ptr<CLabelFrame> frame = MakeFrame();
  ASSERT_TRUE(m_created);
  ASSERT_EQ(frame->Splitter()->count(), 3);
  EXPECT_EQ(frame->Splitter()->orientation(), Qt::Horizontal);
  auto* view = dynamic_cast<CLabelView*>(frame->Pane(0));
  auto* form = dynamic_cast<CLabelInput*>(frame->Pane(1));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(frame->Pane(2), nullptr);
  EXPECT_EQ(form->GetDocument(), &m_doc);
  EXPECT_EQ(frame->GetActiveView(), view);
  // The document knows its panes: the form hears the document's updates.
  const auto views = m_doc.GetViews();
  EXPECT_NE(std::find(views.begin(), views.end(), static_cast<QWidget*>(form)), views.end());
}

TEST_F(LabelFrameTest, TheWidthsLeftAreTheNextFramesWidths)
{
  QList<int> left;
  {
    std::unique_ptr<CLabelFrame> frame = MakeFrame();
    ASSERT_TRUE(m_created);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QList<int> sizes = frame->Splitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    // The user drags the first handle to the right.
    sizes[0] += 40;
    sizes[1] -= 40;
    frame->Splitter()->setSizes(sizes);
    left = frame->Splitter()->sizes();
    frame->PreCloseFrame();
  }
  EXPECT_FALSE(GetProfileString(CLabelFrame::kSettingsSection, CLabelFrame::kSplitterEntry).empty());
  std::unique_ptr<CLabelFrame> frame = MakeFrame();
  ASSERT_TRUE(m_created);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  EXPECT_EQ(frame->Splitter()->sizes(), left);
}

TEST_F(LabelFrameTest, AFrameWithoutAViewIsNotMade)
{
  tztest::RecordingPrompt prompt;
  std::unique_ptr<CLabelFrame> frame = MakeFrame(nullptr);
  EXPECT_FALSE(m_created);
  EXPECT_EQ(frame->Splitter(), nullptr);
  EXPECT_EQ(prompt.Calls().size(), 1u) << "the failure is said";
}

// The frame as the shell makes it for the label tab, on the files the
// main frame's road opens and saves.
class LabelFrameInTheShell : public roadtest::RoadTest {
protected:
  void TearDown() override
  {
    CDrawTool::ResetState();
    roadtest::RoadTest::TearDown();
  }

  // The editors started in generation, and a label-format file of it with
  // formats 1 and 2 opened from the main frame.
  void OpenLabels(int generation, std::vector<CField> fields = {labeltest::Field(1, 10, 300, 400, 250)})
  {
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
    m_path = File("labels.fmt");
    FormatBucket bucket;
    for (const BYTE number : {1, 2}) {
      auto label = std::make_unique<CLabel>();
      label->m_nNumber = number;
      label->m_strDescription = "Format " + std::to_string(number);
      label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
      label->m_Fields = fields;
      bucket[number] = std::move(label);
    }
    CFileConvert saver(std::string(), m_path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
    m_doc = m_road->State().label;
    ASSERT_NE(m_doc, nullptr);
    for (int tab = 0; tab < m_frame->GetTabCount(); ++tab)
      if (auto* frame = qobject_cast<CLabelFrame*>(m_frame->GetTabFrame(tab))) {
        m_labelFrame = frame;
        m_labelTab = tab;
      }
    ASSERT_NE(m_labelFrame, nullptr);
    m_view = dynamic_cast<CLabelView*>(m_labelFrame->Pane(0));
    m_form = dynamic_cast<CLabelInput*>(m_labelFrame->Pane(1));
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_form, nullptr);
  }

  template <class T>
  T* Control(int id) const
  {
    T* control = m_form->findChild<T*>(CLabelInput::ControlName(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  std::string m_path;
  CLabelDoc* m_doc = nullptr;
  CLabelFrame* m_labelFrame = nullptr;
  int m_labelTab = -1;
  CLabelView* m_view = nullptr;
  CLabelInput* m_form = nullptr;
};

TEST_F(LabelFrameInTheShell, AFormatMadeInTheFormGoesOutWithTheDataFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenLabels(gen::kP7000));
  // The user turns to the label tab: the form lists what was opened.
  ASSERT_TRUE(m_frame->SelectTab(m_labelTab));
  QApplication::processEvents();
  auto* list = Control<QListWidget>(CLabelInput::IDC_FORMAT_LIST);
  ASSERT_EQ(list->count(), 2);
  ASSERT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(1));
  EXPECT_TRUE(m_labelFrame->GetStatusText().startsWith(QStringLiteral("Format 1"))) << "the selected format";
  EXPECT_FALSE(m_labelFrame->GetVersionText().isEmpty()) << "the editor's generation";
  auto* sheet = m_form->Sheet();
  ASSERT_EQ(sheet->count(), 2) << "the option pages under the form";

  Control<CIntegerEdit>(CLabelInput::IDC_NUMBER)->SetValue(7, FALSE);
  Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->setText(QStringLiteral("Cheese"));
  Control<QPushButton>(CLabelInput::IDC_CREATE)->click();
  ASSERT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(7));
  // A date drawn in the view with the usage the form picked.
  auto* usage = Control<QComboBox>(CLabelInput::IDC_USAGE);
  const int date = usage->findData(5);
  ASSERT_GE(date, 0);
  usage->setCurrentIndex(date);
  Q_EMIT usage->activated(date);
  CDrawTool* tool = CDrawTool::CurrentTool();
  ASSERT_NE(tool, nullptr);
  CDrawRect* object = tool->CreateDrawObj(m_view, m_view->LabelToWindow(QPoint(100, 200)), QSize(120, 40));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(m_doc->IsModified());

  const std::string sis = File("all.sis");
  const LabelDesignLimits& limits = m_doc->GetLimits();
  ASSERT_EQ(m_road->SaveSystemFile(sis, limits.versionIndex, limits.scaleType, false, true), 0);
  CFileConvert loader(sis, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("S"), 1) << "error " << loader.GetLastError();
  FormatBucket* bucket = GetFormatBucket(loader);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->count(7), 1u);
  EXPECT_EQ(bucket->at(7)->m_strDescription, "Cheese");
  int dates = 0;
  for (const CField& field : bucket->at(7)->m_Fields)
    dates += field.m_nUsage == 5 ? 1 : 0;
  EXPECT_EQ(dates, 1);
  EXPECT_EQ(bucket->count(1), 1u);
}

TEST_F(LabelFrameInTheShell, EachFormatKeepsTheViewsScrollPosition)
{
  ASSERT_NO_FATAL_FAILURE(OpenLabels(gen::kP7000));
  m_labelFrame->resize(1000, 600);
  QScrollBar* vertical = m_view->verticalScrollBar();
  auto* list = Control<QListWidget>(CLabelInput::IDC_FORMAT_LIST);
  list->setCurrentRow(0);
  ASSERT_GT(vertical->maximum(), 20) << "the format is taller than the view";
  EXPECT_EQ(vertical->value(), vertical->maximum()) << "an upright label starts at its foot";
  vertical->setValue(10);
  list->setCurrentRow(1);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  vertical->setValue(15);
  list->setCurrentRow(0);
  EXPECT_EQ(vertical->value(), 10);
  list->setCurrentRow(1);
  EXPECT_EQ(vertical->value(), 15);
}

// The main frame's File Save and its Save item's state reach the form when
// the label tab is active: the file opened is written with the new format.
TEST_F(LabelFrameInTheShell, TheMainFramesSaveOnTheLabelTabWritesTheLabelFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenLabels(gen::kP7000));
  ASSERT_TRUE(m_frame->SelectTab(m_labelTab));
  QApplication::processEvents();
  Control<CIntegerEdit>(CLabelInput::IDC_NUMBER)->SetValue(9, FALSE);
  Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->setText(QStringLiteral("Bread"));
  Control<QPushButton>(CLabelInput::IDC_CREATE)->click();
  ASSERT_TRUE(m_doc->IsModified());
  EXPECT_TRUE(m_road->IsEditorFileCommandEnabled(CDataRoad::ID_FILE_SAVE));

  tztest::RecordingPrompt prompt;
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_FALSE(m_doc->IsModified());
  for (const auto& call : prompt.Calls())
    ADD_FAILURE() << "no message expected: " << call.text;
  CFileConvert loader(m_path, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("F"), 1) << "error " << loader.GetLastError();
  FormatBucket* bucket = GetFormatBucket(loader);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->count(9), 1u);
  EXPECT_EQ(bucket->at(9)->m_strDescription, "Bread");
  EXPECT_EQ(bucket->count(1), 1u);
  EXPECT_EQ(bucket->count(2), 1u);
}

// The whole label tab with a format of every field kind, one field selected:
// the drawing, the form showing that field, and the preview rendering it.
TEST_F(LabelFrameInTheShell, APictureOfTheDesignerWithEveryFieldKind)
{
  using labeltest::Field;
  using Engine = QSPrinterWrapper::PrintWrapper;
  constexpr BYTE kUsageBarcode = Engine::kUsageBarcode, kUsageLogo = Engine::kUsageLogo;
  constexpr BYTE kUsageLine = Engine::kUsageLine, kUsageBox = Engine::kUsageBox;
  ASSERT_NO_FATAL_FAILURE(OpenLabels(gen::kP7000, {
    Field(1, 20, 700, 580, 630, '1', 'B'),              // text
    Field(7, 20, 620, 290, 560, '1', '5'),              // unit price
    Field(9, 300, 620, 580, 560, '1', '5'),             // total price
    Field(4, 20, 550, 290, 470, '1', '3'),              // net weight
    Field(5, 300, 550, 580, 470, '1', '3'),             // date
    Field(kUsageBarcode, 20, 450, 300, 330, '2', 0, 0), // barcode
    Field(kUsageLogo, 320, 450, 580, 330, '3', 0, 254), // logo
    Field(kUsageLine, 20, 310, 580, 310, '4', 3),       // line
    Field(kUsageBox, 10, 720, 590, 300, '4', 2),        // box
  }));
  ASSERT_TRUE(m_frame->SelectTab(m_labelTab));
  m_frame->resize(1500, 900);
  m_frame->show();
  QApplication::processEvents();
  for (CDrawRect* object : m_doc->Objects())
    if (object->m_field.m_nUsage == kUsageBarcode)
      m_view->Select(object, false);
  ASSERT_EQ(m_view->Selection().size(), 1u);
  m_doc->UpdateAllViews(nullptr, labelhint::kAll);
  QApplication::processEvents();
  EXPECT_EQ(Control<QComboBox>(CLabelInput::IDC_USAGE)->currentData().toInt(), kUsageBarcode)
      << "the form shows the selected field";
  EXPECT_TRUE(tztest::SaveScreenshot(*m_frame, "label-designer.png"));
}

// With a combined data file current, the label tab's Save goes through the
// main frame: the whole file is written with the formats the form gives, and
// only that write clears the label document's mark.
TEST_F(LabelFrameInTheShell, SaveWithACombinedDataFileWritesThatFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenLabels(gen::kP7000));
  const std::string labelFile = labeltest::ReadAll(m_path);
  const std::string sis = File("all.sis");
  const LabelDesignLimits& limits = m_doc->GetLimits();
  ASSERT_EQ(m_road->SaveSystemFile(sis, limits.versionIndex, limits.scaleType, true, false), 0);
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0), 1);
  ASSERT_TRUE(m_frame->SelectTab(m_labelTab));
  QApplication::processEvents();
  Control<CIntegerEdit>(CLabelInput::IDC_NUMBER)->SetValue(11, FALSE);
  Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->setText(QStringLiteral("Soup"));
  Control<QPushButton>(CLabelInput::IDC_CREATE)->click();
  ASSERT_TRUE(m_doc->IsModified());

  tztest::RecordingPrompt prompt;
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_FALSE(m_doc->IsModified());
  CFileConvert loader(sis, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("S"), 1) << "error " << loader.GetLastError();
  FormatBucket* bucket = GetFormatBucket(loader);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->count(11), 1u);
  EXPECT_EQ(bucket->at(11)->m_strDescription, "Soup");
  EXPECT_EQ(labeltest::ReadAll(m_path), labelFile) << "the label file opened first is left as it was";
}

} // namespace labelframetest
