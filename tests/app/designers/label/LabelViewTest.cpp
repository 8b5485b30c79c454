// The label designer's drawing view: alignment and keyboard steps as tables,
// then the view itself offscreen over a real label document loaded from a
// label-format file: its commands, its mouse (drawing, moving, net
// selection) through the real event handlers, update hints, cut, paste and
// drop, printing into a PDF file read back with pdftotext, and a picture
// of a label with every field kind.
#include "app/designers/label/DragListCombo.h"
#include "app/designers/label/LabelArrange.h"
#include "app/designers/label/LabelClipboard.h"
#include "app/designers/label/LabelFieldTable.h"
#include "platform/messages/AppMessages.h"
#include "core/print/PrintOrientation.h"
#include "platform/messages/AppMessage.h"
#include "platform/translation/TransLang.h"
#include "tests/app/designers/label/LabelViewTestSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/RecordingPrompt.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

namespace labelviewtest {
namespace {

using labelarrange::Align;
using labelarrange::Arrow;

// ---- Alignment and keyboard steps, without a window -------------------------------------------

TEST(LabelArrange, AlignAndSizeCommandsTakeTheLargestValueFromZero)
{
  // left, lower edge, right, upper edge
  const std::vector<CRect> three = {CRect(120, 10, 150, 40), CRect(300, 50, 320, 60), CRect(250, 30, 290, 100)};
  struct Case {
    const char* name;
    Align command;
    std::vector<CRect> rects;
    std::vector<CRect> expected;
  };
  const Case cases[] = {
    {"left edges to the rightmost left edge, widths kept", Align::Left, three,
     {CRect(300, 10, 330, 40), CRect(300, 50, 320, 60), CRect(300, 30, 340, 100)}},
    {"right edges to the rightmost right edge", Align::Right, three,
     {CRect(290, 10, 320, 40), CRect(300, 50, 320, 60), CRect(280, 30, 320, 100)}},
    {"upper edges to the highest upper edge, heights kept", Align::Top, three,
     {CRect(120, 70, 150, 100), CRect(300, 90, 320, 100), CRect(250, 30, 290, 100)}},
    {"lower edges to the highest lower edge", Align::Bottom, three,
     {CRect(120, 50, 150, 80), CRect(300, 50, 320, 60), CRect(250, 50, 290, 120)}},
    {"same width keeps the left edges", Align::SameWidth, three,
     {CRect(120, 10, 160, 40), CRect(300, 50, 340, 60), CRect(250, 30, 290, 100)}},
    {"same height keeps the lower edges", Align::SameHeight, three,
     {CRect(120, 10, 150, 80), CRect(300, 50, 320, 120), CRect(250, 30, 290, 100)}},
    {"same size is both", Align::SameSize, three,
     {CRect(120, 10, 160, 80), CRect(300, 50, 340, 120), CRect(250, 30, 290, 100)}},
    {"values all below zero line up at zero", Align::Left, {CRect(-50, 0, -40, 8), CRect(-20, 0, -10, 8)},
     {CRect(0, 0, 10, 8), CRect(0, 0, 10, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CRect> rects = c.rects;
    labelarrange::Apply(c.command, rects);
    EXPECT_EQ(rects, c.expected);
  }
}

TEST(LabelArrange, ArrowKeysFollowTheShiftAndCtrlTable)
{
  const CRect field(100, 200, 150, 260);
  const CRect narrow(100, 200, 101, 260); // one unit wide
  const CRect flat(100, 200, 150, 201);   // one unit high
  struct Case {
    const char* name;
    CRect rect;
    Arrow key;
    bool shift, ctrl;
    CRect expected;
  };
  const Case cases[] = {
    {"left moves", field, Arrow::Left, false, false, CRect(99, 200, 149, 260)},
    {"shift+left grows the left edge", field, Arrow::Left, true, false, CRect(99, 200, 150, 260)},
    {"shift is tested before ctrl", field, Arrow::Left, true, true, CRect(99, 200, 150, 260)},
    {"ctrl+left shrinks from the right", field, Arrow::Left, false, true, CRect(100, 200, 149, 260)},
    {"ctrl+left on one unit moves it", narrow, Arrow::Left, false, true, CRect(99, 200, 100, 260)},
    {"right moves", field, Arrow::Right, false, false, CRect(101, 200, 151, 260)},
    {"shift+right shrinks from the left", field, Arrow::Right, true, false, CRect(101, 200, 150, 260)},
    {"shift+right on one unit moves it", narrow, Arrow::Right, true, false, CRect(101, 200, 102, 260)},
    {"shift+ctrl+right on one unit grows it", narrow, Arrow::Right, true, true, CRect(100, 200, 102, 260)},
    {"ctrl+right grows the right edge", field, Arrow::Right, false, true, CRect(100, 200, 151, 260)},
    {"up moves", field, Arrow::Up, false, false, CRect(100, 201, 150, 261)},
    {"shift+up raises the upper edge", field, Arrow::Up, true, false, CRect(100, 200, 150, 261)},
    {"ctrl+up raises the lower edge", field, Arrow::Up, false, true, CRect(100, 201, 150, 260)},
    {"ctrl+up on one unit moves it", flat, Arrow::Up, false, true, CRect(100, 201, 150, 202)},
    {"down moves", field, Arrow::Down, false, false, CRect(100, 199, 150, 259)},
    {"shift+down lowers the upper edge", field, Arrow::Down, true, false, CRect(100, 200, 150, 259)},
    {"shift+down on one unit moves it", flat, Arrow::Down, true, false, CRect(100, 199, 150, 200)},
    {"shift+ctrl+down on one unit grows it", flat, Arrow::Down, true, true, CRect(100, 199, 150, 201)},
    {"ctrl+down lowers the lower edge", field, Arrow::Down, false, true, CRect(100, 199, 150, 260)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(labelarrange::Nudge(c.rect, c.key, c.shift, c.ctrl), c.expected) << c.name;
}

TEST(LabelViewStationery, TheStockSitsByRotationWithinTheFormat)
{
  const CRect extent(0, 0, 448, 1500);
  struct Case {
    int rotation;
    int width, height, margin;
    CRect expected;
  };
  const Case cases[] = {
    {0, 400, 600, 20, CRect(20, 0, 420, 600)},
    {0, 597, 600, 20, CRect(20, 0, 448, 600)},       // right edge kept within the format
    {1, 400, 600, 20, CRect(0, 1080, 600, 1480)},
    {1, 1600, 600, 20, CRect(0, 0, 600, 1480)},      // lower edge at least 0
    {2, 400, 600, 20, CRect(28, 900, 428, 1500)},
    {2, 597, 600, 20, CRect(0, 900, 428, 1500)},     // left edge at least 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(CLabelView::GetStationeryRect(extent, c.rotation, c.width, c.height, c.margin), c.expected)
      << "rotation " << c.rotation << " width " << c.width;
}

// ---- The view over a real document ---------------------------------------------------------

class LabelViewTest : public LabelViewFixture {
protected:
  // Three text fields whose left edges are 120, 300 and 250.
  void OpenThree()
  {
    OpenFields({Field(1, 120, 300, 200, 250), Field(2, 300, 500, 380, 450), Field(3, 250, 700, 330, 650)});
  }
  CDrawRect* WithLeft(LONG left) const
  {
    for (CDrawRect* object : Objects())
      if (object->m_position.left == left)
        return object;
    return nullptr;
  }
};

TEST_F(LabelViewTest, AlignLeftMovesTheSelectionToTheRightmostLeftEdgeWithoutMarkingChanges)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  ASSERT_EQ(Objects().size(), 3u);
  std::vector<LONG> widths;
  for (const LONG left : {120, 300, 250}) {
    CDrawRect* object = WithLeft(left);
    ASSERT_NE(object, nullptr) << left;
    widths.push_back(object->m_position.right - object->m_position.left);
  }
  m_view->Select(WithLeft(120), false);
  EXPECT_FALSE(m_view->IsCommandEnabled(CLabelView::ID_ALIGN_LEFT)) << "one field has nothing to line up with";
  m_view->Select(WithLeft(300), true);
  m_view->Select(WithLeft(250), true);
  ASSERT_TRUE(m_view->IsCommandEnabled(CLabelView::ID_ALIGN_LEFT));
  const int changed = Format()->m_changed;
  m_doc->SetModifiedFlag(FALSE);

  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_ALIGN_LEFT));
  const std::vector<CDrawRect*>& selection = m_view->Selection();
  ASSERT_EQ(selection.size(), 3u);
  for (std::size_t n = 0; n < selection.size(); ++n) {
    EXPECT_EQ(selection[n]->m_position.left, 300);
    EXPECT_EQ(selection[n]->m_position.right - selection[n]->m_position.left, widths[n]);
  }
  EXPECT_EQ(Format()->m_changed, changed);
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(LabelViewTest, ArrowKeysOnTheViewNudgeTheSelectionAndMarkTheDocument)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  CDrawRect* field = WithLeft(300);
  ASSERT_NE(field, nullptr);
  m_view->Select(field, false);
  m_view->setFocus();
  m_doc->SetModifiedFlag(FALSE);
  const CRect start = field->m_position;
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    CRect expected;
  };
  const Step steps[] = {
    {Qt::Key_Right, Qt::NoModifier, CRect(start.left + 1, start.top, start.right + 1, start.bottom)},
    {Qt::Key_Right, Qt::ShiftModifier, CRect(start.left + 2, start.top, start.right + 1, start.bottom)},
    {Qt::Key_Up, Qt::ControlModifier, CRect(start.left + 2, start.top + 1, start.right + 1, start.bottom)},
    {Qt::Key_Down, Qt::NoModifier, CRect(start.left + 2, start.top, start.right + 1, start.bottom - 1)},
  };
  for (const Step& step : steps) {
    QTest::keyClick(m_view, step.key, step.modifiers);
    EXPECT_EQ(field->m_position, step.expected) << "key " << step.key;
  }
  EXPECT_TRUE(m_doc->IsModified());

  // Without a selection the keys change nothing.
  m_view->OnCommand(CLabelView::ID_DESELECT);
  EXPECT_TRUE(m_view->Selection().empty());
  m_doc->SetModifiedFlag(FALSE);
  QTest::keyClick(m_view, Qt::Key_Left);
  EXPECT_FALSE(m_doc->IsModified());
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++count;
    return false;
  }
};

TEST_F(LabelViewTest, HintsSevenAndEightPaintNothingAndHintFiveRecomputesTheScrollSizes)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  PaintCounter paints(Surface());
  QTest::qWait(50);
  paints.count = 0;
  for (const LPARAM hint : {labelhint::kRender, labelhint::kReset})
    m_view->OnLabelUpdate(nullptr, hint, {});
  QTest::qWait(100);
  EXPECT_EQ(paints.count, 0);

  m_view->OnLabelUpdate(nullptr, labelhint::kAll, {});
  QElapsedTimer clock;
  clock.start();
  while (paints.count == 0 && clock.elapsed() < 2000)
    QTest::qWait(10);
  EXPECT_GT(paints.count, 0) << "hint 0 repaints the view";

  const int upi = m_doc->GetUnitsPerInch();
  const int dpiX = Surface()->logicalDpiX();
  const int dpiY = Surface()->logicalDpiY();
  // a x b / c, rounded.
  const auto mulDiv = [](int a, int b, int c) { return (a * b + c / 2) / c; };
  const QSize before = m_view->TotalSize();
  EXPECT_EQ(before, QSize(mulDiv(m_doc->GetFormatWidth() + 40, dpiX, upi),
                          mulDiv(m_doc->GetFormatHeight() + 120, dpiY, upi)));
  m_doc->SetFormatExtent(2000, 3000);
  EXPECT_EQ(m_view->TotalSize(), before) << "nothing is recomputed before the hint";
  m_view->OnLabelUpdate(nullptr, labelhint::kReload, {});
  EXPECT_EQ(m_view->TotalSize(), QSize(mulDiv(2040, dpiX, upi), mulDiv(3120, dpiY, upi)));
}

TEST_F(LabelViewTest, ARectangleToolDrawsANewFieldFromThePressToTheRelease)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  CDrawTool::m_currentShape = CDrawRect::kRectangle;
  CDrawTool::m_newFieldUsage = 4; // net weight
  const QPoint from = At(350, 1100);
  const QPoint to = from + QPoint(60, 30);
  QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Surface(), from + QPoint(30, 15));
  QTest::mouseMove(Surface(), to);
  QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, to);

  ASSERT_EQ(Objects().size(), 4u);
  CDrawRect* drawn = Objects().back();
  EXPECT_EQ(drawn->m_field.m_nUsage, 4);
  const QPoint a = m_view->WindowToLabel(from);
  const QPoint b = m_view->WindowToLabel(to);
  // The press is the upper left corner, the release the lower right (y up).
  EXPECT_EQ(drawn->m_position, CRect(a.x(), b.y(), b.x(), a.y()));
  EXPECT_EQ(m_view->Selection(), std::vector<CDrawRect*>{drawn});
  EXPECT_TRUE(m_doc->IsModified());

  // A click without a drag makes nothing and gives the selection tool back.
  QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, At(500, 1300));
  EXPECT_EQ(Objects().size(), 4u);
  EXPECT_EQ(CDrawTool::m_currentShape, CDrawTool::kSelectShape);
}

TEST_F(LabelViewTest, DraggingAFieldMovesItByTheMousesLabelDistance)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  CDrawRect* field = WithLeft(300);
  ASSERT_NE(field, nullptr);
  const CRect start = field->m_position;
  const QPoint from = CentreOf(field);
  const QPoint to = from + QPoint(25, -12);
  QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(m_view->Selection(), std::vector<CDrawRect*>{field});
  QTest::mouseMove(Surface(), from + QPoint(10, -5));
  QTest::mouseMove(Surface(), to);
  QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, to);
  const QPoint delta = m_view->WindowToLabel(to) - m_view->WindowToLabel(from);
  ASSERT_NE(delta, QPoint());
  EXPECT_EQ(field->m_position,
            CRect(start.left + delta.x(), start.top + delta.y(), start.right + delta.x(), start.bottom + delta.y()));
  EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(LabelViewTest, ANetDrawnOverTheBackgroundSelectsTheFieldsItTouches)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  // From below the lowest field to above the second: the first and second, not the third.
  const QPoint from = At(100, 200);
  const QPoint to = At(350, 480);
  QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Surface(), (from + to) / 2);
  QTest::mouseMove(Surface(), to);
  QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, to);
  std::vector<CDrawRect*> expected = {WithLeft(120), WithLeft(300)};
  std::vector<CDrawRect*> selection = m_view->Selection();
  std::sort(expected.begin(), expected.end());
  std::sort(selection.begin(), selection.end());
  EXPECT_EQ(selection, expected);
  EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(LabelViewTest, AShiftRightClickSelectsAsAShiftLeftClickDoes)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  CDrawRect* first = WithLeft(120);
  CDrawRect* second = WithLeft(250);
  m_view->Select(first, false);
  const CRect start = second->m_position;
  QTest::mousePress(Surface(), Qt::RightButton, Qt::ShiftModifier, CentreOf(second));
  // Moves are ignored while the right button stands for the left one.
  QTest::mouseMove(Surface(), CentreOf(second) + QPoint(30, 30));
  QTest::mouseRelease(Surface(), Qt::RightButton, Qt::ShiftModifier, CentreOf(second) + QPoint(30, 30));
  EXPECT_EQ(m_view->Selection(), (std::vector<CDrawRect*>{first, second}));
  EXPECT_EQ(second->m_position, start);
}

TEST_F(LabelViewTest, EscapeCancelsARectangleToolAndF2DropsTheSelection)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  m_view->Select(WithLeft(120), false);
  m_view->setFocus();
  QTest::keyClick(m_view, Qt::Key_F2);
  EXPECT_TRUE(m_view->Selection().empty());
  CDrawTool::m_currentShape = CDrawRect::kLine;
  m_view->Select(WithLeft(300), false);
  QTest::keyClick(m_view, Qt::Key_Escape);
  EXPECT_EQ(CDrawTool::m_currentShape, CDrawTool::kSelectShape);
  EXPECT_TRUE(m_view->Selection().empty());
}

TEST_F(LabelViewTest, TheContextMenuOffersTheViewsCommandsInOrder)
{
  const std::vector<std::pair<UINT, QString>> entries = CLabelView::ContextMenuEntries();
  std::vector<UINT> ids;
  for (const auto& [id, text] : entries)
    if (id != 0) {
      ids.push_back(id);
      EXPECT_FALSE(text.isEmpty()) << id;
    }
  const std::vector<UINT> expected = {
    CLabelView::ID_CANCEL_EDIT, CLabelView::ID_EDIT_CUT,    CLabelView::ID_EDIT_COPY,   CLabelView::ID_EDIT_PASTE,
    CLabelView::ID_ALIGN_TOP,   CLabelView::ID_ALIGN_BOTTOM, CLabelView::ID_ALIGN_LEFT, CLabelView::ID_ALIGN_RIGHT,
    CLabelView::ID_SAME_WIDTH,  CLabelView::ID_SAME_HEIGHT, CLabelView::ID_SAME_SIZE,   CLabelView::ID_CLEAN,
  };
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(entries.front().second, QStringLiteral("Cancel Edit"));
}

// The xLeft of the file's field of the usage in format 1; -1 when none.
LONG LeftInFile(const std::string& path, BYTE usage)
{
  CFileConvert loader(path, true);
  loader.SuppressDialogs(1);
  if (loader.Create("F") != 1)
    return -1;
  if (FormatBucket* bucket = GetFormatBucket(loader))
    if (const auto found = bucket->find(1); found != bucket->end() && found->second)
      for (const CField& field : found->second->m_Fields)
        if (field.m_nUsage == usage)
          return field.m_rcField.left;
  return -1;
}

TEST_F(LabelViewTest, SaveWritesTheFormatsToTheDocumentsFileOnlyWithValidFormData)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  ASSERT_EQ(LeftInFile(m_path, 2), 300);
  CDrawRect* field = WithLeft(300);
  m_view->Select(field, false);
  m_view->setFocus();
  QTest::keyClick(m_view, Qt::Key_Right);
  ASSERT_EQ(field->m_position.left, 301);
  ASSERT_TRUE(m_view->IsCommandEnabled(CLabelView::ID_FILE_SAVE));

  // The form's data are not valid: nothing is written.
  m_view->SetTakeFormData([] { return false; });
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(m_view, WM_SAVE_EDITOR, 0, 0, &result));
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(LeftInFile(m_path, 2), 300);

  m_view->SetTakeFormData([] { return true; });
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_FILE_SAVE));
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(LeftInFile(m_path, 2), 301);
}

TEST_F(LabelViewTest, CleanDropsAFieldOutsideTheFormatAndTheWheelScrollsByLines)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  const CRect extent = Format()->GetExtent();
  CDrawRect* outside = AddField(1, CRect(extent.right + 100, 100, extent.right + 200, 150));
  ASSERT_NE(outside, nullptr);
  m_view->Select(outside, false);
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_CLEAN));
  EXPECT_EQ(Objects().size(), 3u);
  EXPECT_TRUE(m_view->Selection().empty());

  QScrollBar* bar = m_view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum() / 2);
  const int start = bar->value();
  QWheelEvent down(QPointF(50, 50), Surface()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Surface(), &down);
  EXPECT_EQ(bar->value(), start + 2 * bar->singleStep());
}

TEST_F(LabelViewTest, TheFirstSelectedFieldGoesToEitherEndOfTheDrawingOrder)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  const std::vector<CDrawRect*> before = Objects();
  m_view->Select(before[1], false);
  m_view->MoveSelectedToBack();
  EXPECT_EQ(Objects(), (std::vector<CDrawRect*>{before[1], before[0], before[2]}));
  m_view->MoveSelectedToFront();
  EXPECT_EQ(Objects(), (std::vector<CDrawRect*>{before[0], before[2], before[1]}));

  m_view->Select(before[0], true);
  before[0]->SetFillBrush(stockbrush::kNull);
  m_view->ToggleTransparent();
  EXPECT_EQ(before[1]->GetFillBrush(), stockbrush::kNull);
  EXPECT_EQ(before[0]->GetFillBrush(), stockbrush::kWhite);
}

// ---- Cut and paste -----------------------------------------------------------------------------

TEST_F(LabelViewTest, CuttingStopsAtTheMainNutritionPanelLogo)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  CDrawRect* first = WithLeft(120);
  CDrawRect* panel = AddField(kUsageLogo, CRect(20, 800, 200, 1000), kLargePanelLogo);
  CDrawRect* third = WithLeft(250);
  ASSERT_TRUE(first && panel && third);
  for (CDrawRect* object : {first, panel, third})
    m_view->Select(object, true);
  m_doc->SetModifiedFlag(FALSE);

  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_CUT));
  const std::vector<CDrawRect*> left = Objects();
  EXPECT_EQ(std::count(left.begin(), left.end(), first), 0) << "the first field is cut";
  EXPECT_EQ(std::count(left.begin(), left.end(), panel), 1) << "the panel stays";
  EXPECT_EQ(std::count(left.begin(), left.end(), third), 1) << "so does what follows it";
  EXPECT_EQ(left.size(), 3u);
  EXPECT_TRUE(m_view->Selection().empty());
  EXPECT_TRUE(m_doc->IsModified());
  // The clipboard holds all three.
  const labelclipboard::Pasted copied = labelclipboard::Read(QGuiApplication::clipboard()->mimeData(), m_doc.get());
  ASSERT_EQ(copied.status, labelclipboard::Status::Ok);
  EXPECT_EQ(copied.objects.size(), 3u);
}

TEST_F(LabelViewTest, PastingBeyondTheFieldLimitAddsNothingAndSaysSo)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  const std::size_t limit = static_cast<std::size_t>(m_doc->GetLimits().maxLabelFields);
  ASSERT_GE(limit, 5u);
  for (LONG n = 0; Objects().size() < limit - 2; ++n)
    ASSERT_NE(AddField(1, CRect(10 + n, 1000, 60 + n, 1040)), nullptr);
  // Three fields copied from the format itself.
  for (CDrawRect* object : {WithLeft(120), WithLeft(300), WithLeft(250)})
    m_view->Select(object, true);
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_COPY));
  ASSERT_TRUE(m_view->IsCommandEnabled(CLabelView::ID_EDIT_PASTE));

  tztest::RecordingPrompt prompt;
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_PASTE));
  EXPECT_EQ(Objects().size(), limit - 2);
  EXPECT_TRUE(m_view->Selection().empty());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetDefaultLangText(5506));

  // Two fit: they are added, selected, and the document is modified.
  m_view->Select(WithLeft(120), false);
  m_view->Select(WithLeft(300), true);
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_COPY));
  m_doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_PASTE));
  EXPECT_EQ(Objects().size(), limit);
  EXPECT_EQ(prompt.Calls().size(), 1u);
  ASSERT_EQ(m_view->Selection().size(), 2u);
  EXPECT_EQ(m_view->Selection()[0]->m_position, WithLeft(120)->m_position);
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LabelViewTest, APasteStopsAtAPanelLogo)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  std::vector<std::unique_ptr<CDrawRect>> copies;
  std::vector<CDrawRect*> list;
  for (const BYTE parameter : {BYTE(0), kSmallPanelLogo, BYTE(0)}) {
    copies.push_back(std::make_unique<CDrawRect>(CRect(30, 900, 90, 960), 'D'));
    copies.back()->SetUsage(parameter ? kUsageLogo : BYTE(1));
    copies.back()->m_field.m_nParameter = parameter;
    list.push_back(copies.back().get());
  }
  QGuiApplication::clipboard()->setMimeData(labelclipboard::MakeMimeData(list).release());
  ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_EDIT_PASTE));
  EXPECT_EQ(Objects().size(), 4u);
  ASSERT_EQ(m_view->Selection().size(), 1u);
  EXPECT_EQ(m_view->Selection()[0]->m_field.m_nUsage, 1);
}

// ---- Drop ---------------------------------------------------------------------------------------

TEST_F(LabelViewTest, ADroppedUsageMakesAFieldAndShortDataAreRefused)
{
  ASSERT_NO_FATAL_FAILURE(OpenThree());
  const QByteArray whole = daDList::Encode({QStringLiteral("Barcode"), kUsageBarcode});
  ASSERT_EQ(whole.size(), daDList::kDataBytes);
  const QString format = QString::fromLatin1(daDList::kMimeFormat);
  const QPoint point = At(300, 1200);
  // Every length but a whole entry is refused without reading past it.
  for (const int size : {0, 4, daDList::kTextBytes, daDList::kDataBytes - 1, daDList::kDataBytes + 1}) {
    QMimeData data;
    QByteArray bytes = whole.left(size);
    bytes.resize(size, '\x7F');
    data.setData(format, bytes);
    EXPECT_FALSE(m_view->DropUsage(&data, point)) << size << " bytes";
    EXPECT_EQ(Objects().size(), 3u) << size << " bytes";
  }

  // A whole entry, dragged in and dropped through the window's own events.
  QMimeData data;
  data.setData(format, whole);
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Surface(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Surface(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(Objects().size(), 4u);
  const CDrawRect* made = Objects().back();
  EXPECT_EQ(made->m_field.m_nUsage, kUsageBarcode);
  const QPoint label = m_view->WindowToLabel(point);
  EXPECT_EQ(made->m_position.left, label.x());
  EXPECT_EQ(CDrawTool::m_currentShape, CDrawTool::kSelectShape) << "the drop ends with the selection tool";
}

// ---- Printing -----------------------------------------------------------------------------------

class LabelViewPrintTest : public LabelViewFixture {
protected:
  QString Pdf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  // The Print command into a PDF file.
  void Print(const QString& pdf)
  {
    m_view->GetPreviewHelper().SetPrintOutputFile(pdf);
    ASSERT_TRUE(m_view->OnCommand(CLabelView::ID_FILE_PRINT));
  }
  // The format as a generation of labels at most length long has it.
  void Shorten(LONG length)
  {
    Format()->m_baseHeight = length;
    Format()->SetOrientation(0);
    m_doc->SetCurFormat(Format());
    ASSERT_EQ(Format()->GetExtent().Height(), length);
  }
  // The height of a printed page in 0.1 mm, as the view lays it out.
  static int PageHeight()
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    return static_cast<int>(paint.height() / (printer.resolution() / 254.0));
  }
};

TEST_F(LabelViewPrintTest, AShortFormatPrintsItsTableAndItsLabelOnOnePage)
{
  ASSERT_NO_FATAL_FAILURE(OpenFields({Field(1, 100, 305, 400, 250, '1', 'D', 0),
                                      Field(kUsageBarcode, 20, 200, 300, 100, '2', 0, 0),
                                      Field(7, 300, 600, 500, 520, '1', 'D', 1)},
                                     "Deli counter"));
  ASSERT_NO_FATAL_FAILURE(Shorten(1200));
  ASSERT_EQ(labelfieldtable::PageCount(PageHeight(), 1200, 3), 1);
  const DWORD orientation = SetPrintOrientation(DMORIENT_LANDSCAPE);
  const QString pdf = Pdf("format.pdf");
  ASSERT_NO_FATAL_FAILURE(Print(pdf));
  EXPECT_EQ(SetPrintOrientation(static_cast<int>(orientation)), static_cast<DWORD>(DMORIENT_LANDSCAPE))
    << "the orientation before printing is given back";
  ASSERT_EQ(tztest::PdfPages(pdf), 1);
  const QString text = tztest::PdfText(pdf);
  // "PLU de": the "fi" of "defined" may print as a ligature.
  for (const char* part : {"Deli counter", "Format 1 - 0", "[labels.fmt]", "Description", "Rotation", "Comments",
                           "Text 1", "Barcode", "Unit price 1", " 10.0", " 30.5", "PLU de",
                           "Back-calculated, 1 decimal", "Reference = 0", "Field 0", "Field 2", "Page 1 of 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
  EXPECT_EQ(m_view->GetPrintPages(), 1);
  EXPECT_TRUE(m_view->LabelOnReportPage());
}

TEST_F(LabelViewPrintTest, ALabelTallerThanThePageLeftBesideTheTablePrintsOnAPageOfItsOwn)
{
  // The longest label: its height plus the table's reach the page's height.
  ASSERT_NO_FATAL_FAILURE(OpenFields({Field(1, 100, 5305, 400, 5250)}));
  const int height = Format()->GetExtent().Height();
  ASSERT_EQ(labelfieldtable::PageCount(PageHeight(), height, 1), 2) << height;
  const QString pdf = Pdf("tall.pdf");
  ASSERT_NO_FATAL_FAILURE(Print(pdf));
  ASSERT_EQ(tztest::PdfPages(pdf), 2);
  const QString first = tztest::PdfText(pdf, 1);
  const QString second = tztest::PdfText(pdf, 2);
  EXPECT_TRUE(first.contains(QStringLiteral("Text 1"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2"))) << second.toStdString();
  EXPECT_FALSE(second.contains(QStringLiteral("Description"))) << "the table is on the first page only";
  EXPECT_FALSE(m_view->LabelOnReportPage());
}

TEST_F(LabelViewPrintTest, AFormatWithoutFieldsPrintsAnEmptyTable)
{
  ASSERT_NO_FATAL_FAILURE(OpenFields({Field(1, 100, 305, 400, 250)}, "Empty"));
  ASSERT_NO_FATAL_FAILURE(Shorten(1200));
  while (!Objects().empty())
    m_doc->RemoveObject(Objects().front());
  const QString pdf = Pdf("empty.pdf");
  ASSERT_NO_FATAL_FAILURE(Print(pdf));
  ASSERT_EQ(tztest::PdfPages(pdf), 1);
  const QString text = tztest::PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Empty"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Description")));
  EXPECT_FALSE(text.contains(QStringLiteral("Text 1")));
}

// ---- Picture -------------------------------------------------------------------------------------

TEST_F(LabelViewTest, APictureOfALabelWithEveryFieldKind)
{
  ASSERT_NO_FATAL_FAILURE(OpenFields({
    Field(1, 20, 1380, 420, 1300),                        // text
    Field(7, 20, 1280, 260, 1220),                        // unit price, over the total price
    Field(9, 240, 1280, 420, 1200),                       // total price
    Field(4, 20, 1200, 200, 1150),                        // net weight
    Field(5, 240, 1180, 420, 1140),                       // date
    Field(kUsageBarcode, 20, 1120, 300, 1000, '2', 0, 0), // barcode
    Field(kUsageLogo, 320, 1120, 430, 1010, '3', 0, 5),   // logo
    Field(kUsageLine, 20, 990, 430, 990, '4', 3),         // line
    Field(kUsageBox, 10, 1390, 440, 960, '4', 2),         // box
  }));
  // The full view: 100 units an inch.
  m_doc->Settings().zoom = 2;
  m_doc->ApplyZoom();
  ASSERT_EQ(m_doc->GetUnitsPerInch(), 100);
  m_parent->resize(700, 700);
  m_view->setGeometry(0, 0, 700, 700);
  m_view->SetLabelScrollSizes(m_doc->GetFormatWidth(), m_doc->GetFormatHeight());
  // The fields in the middle of the window.
  QScrollBar* bar = m_view->verticalScrollBar();
  bar->setValue(bar->value() + At(0, 1170).y() - 350);
  for (CDrawRect* object : Objects())
    if (object->m_field.m_nUsage == kUsageBarcode)
      m_view->Select(object, false);
  ASSERT_EQ(m_view->Selection().size(), 1u);
  QApplication::processEvents();
  // The overlapping prices are outlined in red where they meet.
  const QImage shown = m_view->viewport()->grab().toImage();
  const CRect overlap = m_view->LabelToWindowRect(CRect(240, 1220, 260, 1280));
  int red = 0;
  for (LONG y = overlap.top - 1; y <= overlap.bottom + 1; ++y)
    for (LONG x = overlap.left - 1; x <= overlap.right + 1; ++x)
      red += shown.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 4);
  const QImage picture = m_view->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/label-designer-view.png")));
}

} // namespace
} // namespace labelviewtest
