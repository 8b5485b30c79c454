// The diagram object: constraints, hit codes, drawing, group selection and
// its one-line text form.
#include "keyboard/diagram/DiagramEntity.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace diagram_entity_test {

std::unique_ptr<CDiagramEntity> MakeEntity(double left, double top, double right, double bottom)
{
  auto obj = std::make_unique<CDiagramEntity>();
  obj->SetRect(left, top, right, bottom);
  return obj;
}

// Exposes the protected reader so its leftover fields can be checked.
class CReadableEntity : public CDiagramEntity {
public:
  using CDiagramEntity::GetDefaultFromString;
  using CDiagramEntity::GetSelectionMarkerRect;
};

// Records the screen rectangle Draw is given.
class CRecordingEntity : public CDiagramEntity {
public:
  void Draw(QPainter* painter, CRect rect) override
  {
    drawn = rect;
    CDiagramEntity::Draw(painter, rect);
  }
  CRect drawn;
};

TEST(DiagramEntityTextForm, FreshObjectWritesDefaults)
{
  CDiagramEntity obj;
  EXPECT_EQ(obj.GetString(), "basic:0.000000,0.000000,0.000000,0.000000,,,0;");
}

struct TextCase {
  const char* title;
  const char* escaped;
};

// Titles round-trip unchanged, including text that spells an escape name.
TEST(DiagramEntityTextForm, TitlesRoundTripThroughEscapes)
{
  const TextCase cases[] = {
    {"a,:b", "a\\comma\\colonb"},
    {"x;y", "x\\semicolony"},
    {"one\r\ntwo", "one\\newlinetwo"},
    {"\\comma", "\\backslashcomma"},
    {"\\colon\\semicolon\\newline", "\\backslashcolon\\backslashsemicolon\\backslashnewline"},
    {"C:\\temp\\", "C\\colon\\backslashtemp\\backslash"},
    {"\\", "\\backslash"},
    {"\\backslash", "\\backslashbackslash"},
    {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CDiagramEntity obj;
    obj.SetRect(10, 20, 110, 70);
    obj.SetTitle(c.title);
    obj.SetName(c.title);
    obj.SetGroup(4);
    const std::string line = obj.GetString();
    EXPECT_EQ(line, std::string("basic:10.000000,20.000000,110.000000,70.000000,") + c.escaped + "," + c.escaped + ",4;");

    CDiagramEntity copy;
    ASSERT_TRUE(copy.FromString(line));
    EXPECT_EQ(copy.GetTitle(), c.title);
    EXPECT_EQ(copy.GetName(), c.title);
    EXPECT_EQ(copy.GetGroup(), 4);
    EXPECT_EQ(copy.GetRect(), CRect(10, 20, 110, 70));
  }
}

// A lone line feed or return keeps the object on one line and reads back as
// a line break.
TEST(DiagramEntityTextForm, LoneLineBreaksStayOnOneLine)
{
  for (const char* title : {"one\ntwo", "one\rtwo"}) {
    SCOPED_TRACE(title);
    CDiagramEntity obj;
    obj.SetTitle(title);
    const std::string line = obj.GetString();
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    CDiagramEntity copy;
    ASSERT_TRUE(copy.FromString(line));
    EXPECT_EQ(copy.GetTitle(), "one\r\ntwo");
  }
}

// Lines written before backslashes were escaped hold them bare.
TEST(DiagramEntityTextForm, BareBackslashReadsAsItself)
{
  CDiagramEntity obj;
  ASSERT_TRUE(obj.FromString("basic:0,0,10,10,C\\colon\\temp\\x,\\,0;"));
  EXPECT_EQ(obj.GetTitle(), "C:\\temp\\x");
  EXPECT_EQ(obj.GetName(), "\\");
}

TEST(DiagramEntityTextForm, MalformedLinesAreRejectedAndChangeNothing)
{
  const char* lines[] = {
    "basic0,0,10,10,t,n,0;",      // no ':'
    "basic:0:0,10,10,t,n,0;",     // two ':'
    "Basic:0,0,10,10,t,n,0;",     // another type
    "basic:",                     // empty data
    "basic:;",                    // empty data
    "basic:0,0,10,10,t,n;",       // six fields
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    CDiagramEntity obj;
    obj.SetRect(1, 2, 3, 4);
    obj.SetTitle("kept");
    EXPECT_FALSE(obj.FromString(line));
    EXPECT_EQ(obj.GetRect(), CRect(1, 2, 3, 4));
    EXPECT_EQ(obj.GetTitle(), "kept");
    EXPECT_EQ(CDiagramEntity::CreateFromString(line), nullptr);
  }
}

TEST(DiagramEntityTextForm, LeavesFieldsAfterTheSeventh)
{
  struct Case {
    const char* data;
    const char* rest;
  } cases[] = {
    {"1,2,30,40,t,n,3,extra;", "extra"},
    {"1,2,30,40,t,n,3,a,b", "a,b"},
    {"1,2,30,40,t,n,3;", ""},
    {"1,2,30,40,t,n,3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    CReadableEntity obj;
    std::string data = c.data;
    ASSERT_TRUE(obj.GetDefaultFromString(data));
    EXPECT_EQ(data, c.rest);
    EXPECT_EQ(obj.GetGroup(), 3);
  }

  std::string line = " basic : 1,2,30,40,t,n,3,tail;";
  CDiagramEntity obj;
  ASSERT_TRUE(obj.LoadFromString(line));
  EXPECT_EQ(line, "tail");
}

TEST(DiagramEntityTextForm, NonNumbersReadAsZero)
{
  auto obj = CDiagramEntity::CreateFromString("basic:x,5,y,20,t,n,z;");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->GetLeft(), 0.0);
  EXPECT_EQ(obj->GetTop(), 5.0);
  EXPECT_EQ(obj->GetRight(), 1.0); // widened to the minimum width
  EXPECT_EQ(obj->GetGroup(), 0);
}

// Under a locale whose decimal mark is a comma the sides must still be
// written and read with a '.', or the comma splits the fields.
class DiagramEntityCommaLocale : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    const int rc = QProcess::execute(QStringLiteral("localedef"),
                                     {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), m_dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    // localedef warns with 1 on some sources yet writes the locale.
    ASSERT_TRUE(rc == 0 || rc == 1) << "localedef failed: " << rc;
    setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_STREQ(buffer, "1,5");
  }
  void TearDown() override
  {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
  }

private:
  QTemporaryDir m_dir;
};

TEST_F(DiagramEntityCommaLocale, WritesAndReadsCLocaleNumbers)
{
  CDiagramEntity obj;
  obj.SetConstraints(QSize(-1, -1), QSize(-1, -1));
  obj.SetRect(10.5, 20.25, 110.125, -70.75);
  EXPECT_EQ(obj.GetString(), "basic:10.500000,20.250000,110.125000,-70.750000,,,0;");

  CDiagramEntity copy;
  copy.SetConstraints(QSize(-1, -1), QSize(-1, -1));
  ASSERT_TRUE(copy.FromString(obj.GetString()));
  EXPECT_EQ(copy.GetLeft(), 10.5);
  EXPECT_EQ(copy.GetTop(), 20.25);
  EXPECT_EQ(copy.GetRight(), 110.125);
  EXPECT_EQ(copy.GetBottom(), -70.75);
}

TEST(DiagramEntityGeometry, ConstraintsApplyOnSetRect)
{
  struct Case {
    QSize minimum;
    QSize maximum;
    CRect given;
    CRect expected;
  } cases[] = {
    {QSize(1, 1), QSize(-1, -1), CRect(10, 10, 10, 10), CRect(10, 10, 11, 11)},
    {QSize(1, 1), QSize(50, 50), CRect(0, 0, 80, 80), CRect(0, 0, 50, 50)},
    {QSize(-1, -1), QSize(-1, -1), CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)},
    // Reversed: negative width, widened from the left side.
    {QSize(20, 5), QSize(-1, -1), CRect(100, 50, 40, 10), CRect(100, 50, 120, 55)},
  };
  for (const auto& c : cases) {
    CDiagramEntity obj;
    obj.SetConstraints(c.minimum, c.maximum);
    obj.SetRect(c.given.left, c.given.top, c.given.right, c.given.bottom);
    EXPECT_EQ(obj.GetRect(), c.expected);
  }

  CDiagramEntity normalised;
  normalised.SetRect(CRect(100, 50, 40, 10));
  EXPECT_EQ(normalised.GetRect(), CRect(40, 10, 100, 50));

  CDiagramEntity moved;
  moved.SetMaximumSize(QSize(30, 30));
  moved.SetLeft(0);
  moved.SetRight(80);
  moved.MoveRect(5, 5);
  EXPECT_EQ(moved.GetRect(), CRect(5, 5, 35, 6));
}

TEST(DiagramEntityGeometry, HitCodes)
{
  struct Case {
    QPoint point;
    int hit;
  } cases[] = {
    {{50, 25}, HIT_BODY},          {{101, 25}, HIT_RIGHTMIDDLE}, {{50, -2}, HIT_TOPMIDDLE},
    {{0, 0}, HIT_TOPLEFT},         {{-3, -3}, HIT_TOPLEFT},      {{2, 2}, HIT_TOPLEFT},
    {{-4, -4}, HIT_NONE},          {{3, 3}, HIT_BODY},           {{100, 0}, HIT_TOPRIGHT},
    {{0, 50}, HIT_BOTTOMLEFT},     {{50, 52}, HIT_BOTTOMMIDDLE}, {{102, 52}, HIT_BOTTOMRIGHT},
    {{-3, 25}, HIT_LEFTMIDDLE},    {{99, 49}, HIT_BOTTOMRIGHT},  {{104, 25}, HIT_NONE},
    {{99, 10}, HIT_BODY},          {{100, 10}, HIT_NONE},
  };
  CDiagramEntity obj;
  obj.SetRect(0, 0, 100, 50);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
    EXPECT_EQ(obj.GetHitCode(c.point), c.hit);
    EXPECT_EQ(obj.GetHitCode(c.point, obj.GetRect()), c.hit);
  }
  CReadableEntity other;
  EXPECT_EQ(other.GetSelectionMarkerRect(HIT_RIGHTMIDDLE, CRect(0, 0, 100, 50)), CRect(97, 22, 103, 28));
  EXPECT_EQ(other.GetCursor(HIT_NONE), Qt::ArrowCursor);
  EXPECT_EQ(other.GetCursor(HIT_BODY), Qt::SizeAllCursor);
  EXPECT_EQ(other.GetCursor(HIT_TOPRIGHT), Qt::SizeBDiagCursor);
  EXPECT_EQ(other.GetCursor(HIT_BOTTOMRIGHT), Qt::SizeFDiagCursor);
  EXPECT_EQ(other.GetCursor(HIT_LEFTMIDDLE), Qt::SizeHorCursor);
  EXPECT_EQ(other.GetCursor(HIT_BOTTOMMIDDLE), Qt::SizeVerCursor);
}

TEST(DiagramEntityGeometry, BodyInRectTakesReversedRectangles)
{
  CDiagramEntity obj;
  obj.SetRect(10, 10, 50, 30);
  EXPECT_TRUE(obj.BodyInRect(CRect(0, 0, 11, 11)));
  EXPECT_TRUE(obj.BodyInRect(CRect(11, 11, 0, 0)));
  EXPECT_FALSE(obj.BodyInRect(CRect(0, 0, 10, 10)));
  EXPECT_FALSE(obj.BodyInRect(CRect(50, 30, 60, 40)));
}

TEST(DiagramEntityDrawing, ZoomRoundsEachSide)
{
  CRecordingEntity obj;
  obj.SetRect(1, 1, 3, 3);
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  obj.DrawObject(&painter, 1.5);
  EXPECT_EQ(obj.drawn, CRect(2, 2, 5, 5));
  EXPECT_EQ(obj.GetZoom(), 1.5);
}

// A text form may give a side any double: every conversion to a whole
// number takes the nearest bound first, so no value is out of range.
TEST(DiagramEntityDrawing, SidesBeyondAWholeNumberAreBoundedBeforeTheyAreConverted)
{
  const LONG bound = static_cast<LONG>(kCoordinateBound);
  const struct {
    const char* line;
    CRect rect;
  } cases[] = {
    {"basic:0,1e31,20,30,,,7;", CRect(0, bound, 20, bound)},
    {"basic:-1e300,0,1e300,30,,,7;", CRect(-bound, 0, bound, 30)},
    {"basic:nan,0,inf,-inf,,,7;", CRect(0, 0, bound, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CRecordingEntity obj;
    ASSERT_TRUE(obj.FromString(c.line));
    EXPECT_EQ(obj.GetRect(), c.rect);
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    obj.Select(TRUE);
    obj.DrawObject(&painter, 10.0);
    EXPECT_LE(obj.drawn.right, bound);
    EXPECT_GE(obj.drawn.left, -bound);

    CDiagramEntityContainer objects;
    objects.Add(CDiagramEntity::CreateFromString(c.line));
    EXPECT_GE(objects.GetTotalSize().width(), 0);
  }
}

TEST(DiagramEntityDrawing, SelectedObjectShowsMarkers)
{
  CDiagramEntity obj;
  obj.SetRect(10, 10, 50, 30);
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  {
    QPainter painter(&image);
    obj.DrawObject(&painter, 1.0);
  }
  EXPECT_EQ(image.pixel(30, 20), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(49, 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(8, 8), qRgb(128, 128, 128)) << "no marker while unselected";

  obj.Select(TRUE);
  {
    QPainter painter(&image);
    obj.DrawObject(&painter, 1.0);
  }
  EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(52, 32), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(30, 8), qRgb(0, 0, 0));
}

TEST(DiagramEntityCopy, CopiesAllButGroupZoomAndDialog)
{
  CDiagramEntityContainer page;
  auto owned = MakeEntity(5, 6, 70, 80);
  CDiagramEntity* source = owned.get();
  page.Add(std::move(owned));
  source->SetTitle("t");
  source->SetName("n");
  source->SetType("other");
  source->SetConstraints(QSize(2, 3), QSize(90, 90));
  source->SetGroup(9);
  source->Select(TRUE);

  const auto clone = source->Clone();
  EXPECT_EQ(clone->GetRect(), CRect(5, 6, 70, 80));
  EXPECT_EQ(clone->GetTitle(), "t");
  EXPECT_EQ(clone->GetName(), "n");
  EXPECT_EQ(clone->GetType(), "other");
  EXPECT_EQ(clone->GetMinimumSize(), QSize(2, 3));
  EXPECT_EQ(clone->GetMaximumSize(), QSize(90, 90));
  EXPECT_TRUE(clone->IsSelected());
  EXPECT_EQ(clone->GetParent(), &page);
  EXPECT_EQ(clone->GetGroup(), 0);
}

// Group selection: the members follow the one that changes, in both
// directions, and the page does not count as modified for it.
TEST(DiagramEntityGroups, MembersFollowSelectionBothWays)
{
  CDiagramEntityContainer page;
  const int groups[] = {7, 7, 3, 0, 7};
  for (const int group : groups) {
    auto obj = MakeEntity(0, 0, 10, 10);
    obj->SetGroup(group);
    page.Add(std::move(obj));
  }
  page.SetModified(FALSE);

  page.GetAt(1)->Select(TRUE);
  for (int i = 0; i < page.GetSize(); ++i)
    EXPECT_EQ(page.GetAt(i)->IsSelected(), groups[i] == 7 ? TRUE : FALSE) << i;
  EXPECT_FALSE(page.IsModified());

  // A Ctrl+click that unselects one member unselects its whole group.
  page.GetAt(3)->Select(TRUE);
  page.GetAt(4)->Select(FALSE);
  for (int i = 0; i < page.GetSize(); ++i)
    EXPECT_EQ(page.GetAt(i)->IsSelected(), i == 3 ? TRUE : FALSE) << i;
  EXPECT_FALSE(page.IsModified());
}

TEST(DiagramEntityCommands, ActOnlyWhenSelectedWithParent)
{
  CDiagramEntityContainer page;
  page.Add(MakeEntity(0, 0, 10, 10));
  page.Add(MakeEntity(20, 0, 30, 10));
  CDiagramEntity* first = page.GetAt(0);
  EXPECT_FALSE(first->DoMessage(OBJCMD_FRONT, nullptr));
  EXPECT_EQ(page.GetAt(0), first);
  first->Select(TRUE);
  EXPECT_TRUE(first->DoMessage(OBJCMD_FRONT, nullptr));
  EXPECT_EQ(page.GetAt(1), first);
  EXPECT_FALSE(first->DoMessage(OBJCMD_SELECTGROUP, first));
  EXPECT_FALSE(first->DoMessage(999, nullptr));

  CDiagramEntity loose;
  loose.Select(TRUE);
  EXPECT_FALSE(loose.DoMessage(OBJCMD_UP, nullptr));
  EXPECT_TRUE(loose.DoMessage(OBJCMD_PROPERTIES, nullptr)) << "properties need no parent";

  first->DoMessage(OBJCMD_DUPLICATE, nullptr);
  ASSERT_EQ(page.GetSize(), 3);
  EXPECT_FALSE(first->IsSelected());
  EXPECT_TRUE(page.GetAt(2)->IsSelected());
  EXPECT_EQ(page.GetAt(2)->GetRect(), CRect(10, 10, 20, 20));
}

class CCountingPropertyDlg : public CDiagramPropertyDlg {
public:
  CCountingPropertyDlg() : CDiagramPropertyDlg(1234) {}
  void LoadValues() override { ++loads; }
  int loads = 0;
};

class CDialogEntity : public CDiagramEntity {
public:
  explicit CDialogEntity(CDiagramPropertyDlg* dlg) { SetPropertyDialog(dlg, 4321); }
};

TEST(DiagramEntityProperties, DialogIsAttachedCreatedOnceAndReloaded)
{
  QWidget editor;
  CCountingPropertyDlg dlg;
  {
    CDialogEntity obj(&dlg);
    EXPECT_EQ(dlg.GetAttachedEntity(), &obj);
    obj.SetRect(0, 0, 40, 40);
    EXPECT_EQ(dlg.loads, 1);

    obj.ShowProperties(&editor, FALSE);
    EXPECT_FALSE(dlg.IsCreated());
    obj.ShowProperties(&editor, TRUE);
    EXPECT_TRUE(dlg.IsCreated());
    EXPECT_EQ(dlg.GetTemplateId(), 4321u);
    EXPECT_EQ(dlg.GetRedrawTarget(), &editor);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.loads, 2);
    obj.ShowProperties(&editor, FALSE);
    EXPECT_FALSE(dlg.isVisible());

    const auto menu = obj.CreatePopupMenu(nullptr);
    EXPECT_EQ(menu->actions().last()->data().toInt(), OBJCMD_PROPERTIES);
  }
  EXPECT_EQ(dlg.GetAttachedEntity(), nullptr) << "a dead object is detached";
}

TEST(DiagramEntityMenu, ItemsInOrder)
{
  CDiagramEntity obj;
  const auto menu = obj.CreatePopupMenu(nullptr);
  QStringList items;
  for (const QAction* action : menu->actions())
    items << (action->isSeparator() ? QStringLiteral("-") : action->text() + "=" + action->data().toString());
  EXPECT_EQ(items.join(' ').toStdString(), "Cut=100 Copy=101 Duplicate=102 - Up=104 Down=105 To front=106 To back=107");
}

TEST(DiagramFieldSplitter, KeepsEmptyFieldsAndReadsNumbers)
{
  CFieldSplitter fields(",12, 3.5x,,-7", ',');
  ASSERT_EQ(fields.GetSize(), 5);
  EXPECT_EQ(fields.GetAt(0), "");
  EXPECT_EQ(fields.GetInt(1), 12);
  EXPECT_EQ(fields.GetDouble(2), 3.5);
  EXPECT_EQ(fields.GetInt(3), 0);
  EXPECT_EQ(fields.GetInt(4), -7);
  EXPECT_EQ(fields.GetAt(5), "");
  EXPECT_EQ(fields.GetInt(-1), 0);
  EXPECT_EQ(fields.GetDouble(9), 0.0);
  EXPECT_EQ(CFieldSplitter("", ',').GetSize(), 1);
  EXPECT_EQ(CFieldSplitter::ToInt("+42"), 42);
  EXPECT_EQ(CFieldSplitter::ToInt("99999999999"), 0);
}

} // namespace diagram_entity_test
