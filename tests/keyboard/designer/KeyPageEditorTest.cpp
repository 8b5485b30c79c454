// The keyboard page editor and the button editor: the hatched key mask, the
// scroll range one key cell past the paper, clicks that bring a button to the
// front, a group's dialog opened through its leader, page copies with their
// own groups, items kept on the key's paper, the group outline and the
// notifications the dialog hears. Driven by direct handler calls and by
// offscreen mouse events.
#include "keyboard/designer/ButtonEditor.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"
#include "keyboard/diagram/GroupFactory.h"
#include "platform/messages/AppMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace key_page_editor_test {

constexpr QRgb kGrey = 0xFF808080;
constexpr COLORREF kPaperRef = 0xCDFAFF;
constexpr COLORREF kGridRef = 0x0000FF;
const QRgb kPaper = qRgb(0xFF, 0xFA, 0xCD);
const QRgb kGrid = qRgb(0xFF, 0x00, 0x00);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

CKeyButton* AddButton(CDiagramEntityContainer& page, CRect rect)
{
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(rect);
  CKeyButton* raw = button.get();
  page.Add(std::move(button));
  return raw;
}

// Groups the buttons of the page by selecting them and grouping.
void GroupButtons(CKeyboardContainer& page, const std::vector<CKeyButton*>& buttons)
{
  page.UnselectAll();
  for (CKeyButton* button : buttons)
    button->Select(TRUE);
  page.Group();
}

// Records the editor notifications it is sent and answers them.
class NotifyParent : public QWidget {
public:
  std::vector<UINT> codes;
  std::vector<WPARAM> ids;
  std::vector<int> selected;
  std::vector<CDiagramEntity*> objects;
  LRESULT answer = 0;

protected:
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* msg = AsAppMessage(event); msg && msg->Message() == kEditorNotifyMessage) {
      const auto* record = reinterpret_cast<const NMBUTTONEDITOR*>(msg->LParam());
      codes.push_back(record->hdr.code);
      ids.push_back(msg->WParam());
      selected.push_back(record->nSelected);
      objects.push_back(record->pObject);
      msg->SetResult(answer);
      return true;
    }
    return QWidget::event(event);
  }
};

// A button dialog that counts how often it was loaded.
class CountingDialog : public CDiagramPropertyDlg {
public:
  CountingDialog() : CDiagramPropertyDlg(kKeyButtonDialogTemplate) {}
  void LoadValues() override { ++loads; }
  int loads = 0;
};

int Loads(const CDiagramEntity* obj)
{
  const auto* dlg = dynamic_cast<const CountingDialog*>(obj->GetPropertyDialog());
  return dlg ? dlg->loads : 0;
}

class KeyPageEditorTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CGroupFactory::SetGroup(0);
    CKeyButton::SetDialogMaker([] { return std::make_unique<CountingDialog>(); });
  }
  void TearDown() override { CKeyButton::SetDialogMaker(nullptr); }

  // A page of 56-unit key cells, 10 x 8 of them.
  void SetUpPage(CKeyboardEditor& page)
  {
    page.SetPhysicalButtonSize(QSize(56, 56));
    page.SetPhysicalKeyboard(10, 8);
    page.SetGridSize(QSize(56, 56));
  }
};

// ---- Page editor: key mask -------------------------------------------------

TEST_F(KeyPageEditorTest, WithoutButtonAreaThePaperIsPlain)
{
  CKeyboardEditor page;
  page.SetBackgroundColor(kPaperRef);
  page.SetGridColor(kGridRef);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter painter(&image);
  page.DrawBackground(&painter, CRect(0, 0, 400, 300), 1.0);
  painter.end();
  for (const QPoint& p : {QPoint(0, 0), QPoint(20, 150), QPoint(399, 299)})
    EXPECT_EQ(Pixel(image, p.x(), p.y()), kPaper) << p.x() << "," << p.y();
}

TEST_F(KeyPageEditorTest, OutsideTheButtonAreaThePaperIsHatchedUpwards)
{
  struct Case {
    double zoom;
    QRect area;
  };
  const Case cases[] = {{1.0, QRect(QPoint(56, 0), QPoint(335, 223))}, {0.5, QRect(QPoint(28, 0), QPoint(167, 111))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    CKeyboardEditor page;
    page.SetBackgroundColor(kPaperRef);
    page.SetGridColor(kGridRef);
    page.SetButtonArea(56, 0, 336, 224);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(kGrey);
    QPainter painter(&image);
    page.DrawBackground(&painter, CRect(0, 0, 400, 300), c.zoom);
    painter.end();

    int hatch = 0;
    int white = 0;
    for (int y = 1; y < 299; ++y) {
      for (int x = 0; x < 399; ++x) {
        const QRgb pixel = Pixel(image, x, y);
        if (c.area.contains(x, y)) {
          ASSERT_EQ(pixel, kPaper) << x << "," << y;
          continue;
        }
        ASSERT_TRUE(pixel == kGrid || pixel == kWhite) << x << "," << y;
        if (pixel == kWhite) {
          ++white;
          continue;
        }
        ++hatch;
        // Lines rise to the right.
        if (!c.area.contains(x + 1, y - 1)) {
          EXPECT_EQ(Pixel(image, x + 1, y - 1), kGrid) << x << "," << y;
        }
      }
    }
    EXPECT_GT(hatch, 0);
    EXPECT_GT(white, hatch);
  }
}

// ---- Page editor: scroll range ---------------------------------------------

TEST_F(KeyPageEditorTest, ScrollRangeReachesOneKeyCellPastThePaper)
{
  struct Case {
    QSize window;
    bool horz;
    int horzMax;
    bool vert;
    int vertMax;
  };
  const Case cases[] = {
    {QSize(600, 600), true, 616, false, 0},
    {QSize(700, 450), false, 0, true, 504},
    {QSize(300, 300), true, 616, true, 504},
    {QSize(800, 600), false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
    QWidget parent;
    CKeyboardEditor page;
    SetUpPage(page);
    ASSERT_TRUE(page.Create(7, QRect(QPoint(0, 0), c.window), &parent));
    EXPECT_EQ(page.GetDlgCtrlID(), 7);
    EXPECT_EQ(page.GetDiagramEntityContainer(), page.GetPageContainer());
    EXPECT_EQ((page.GetStyle() & WS_HSCROLL) != 0, c.horz);
    EXPECT_EQ((page.GetStyle() & WS_VSCROLL) != 0, c.vert);
    CDiagramEditor::ScrollInfo horz;
    page.GetScrollInfo(CDiagramEditor::SB_HORZ, horz);
    EXPECT_EQ(horz.max, c.horzMax);
    if (c.horz) {
      EXPECT_EQ(horz.page, page.GetClientRect().right) << "the page is the client area the bars left";
    }
    CDiagramEditor::ScrollInfo vert;
    page.GetScrollInfo(CDiagramEditor::SB_VERT, vert);
    EXPECT_EQ(vert.max, c.vertMax);
    if (c.vert) {
      EXPECT_EQ(vert.page, page.GetClientRect().bottom);
    }
  }
}

// ---- Page editor: clicks and dialogs --------------------------------------

TEST_F(KeyPageEditorTest, ClickedButtonComesToTheFront)
{
  QWidget parent;
  CKeyboardEditor page;
  SetUpPage(page);
  ASSERT_TRUE(page.Create(1, QRect(0, 0, 700, 500), &parent));
  CKeyButton* first = AddButton(*page.GetPageContainer(), CRect(0, 0, 56, 56));
  AddButton(*page.GetPageContainer(), CRect(56, 0, 112, 56));
  page.SetModified(FALSE);
  QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(page.GetObject(1), first);
  EXPECT_TRUE(page.IsModified()) << "the drawing order is saved";

  // Clicking the button on top again keeps the order.
  QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(page.GetObject(1), first);
}

TEST_F(KeyPageEditorTest, EditorGroupAndUngroupReachThePageAndUndoBoth)
{
  CKeyboardEditor page;
  CKeyboardContainer& buttons = *page.GetPageContainer();
  CKeyButton* left = AddButton(buttons, CRect(0, 0, 56, 56));
  CKeyButton* right = AddButton(buttons, CRect(56, 0, 112, 56));
  left->SetQText(QStringLiteral("A"));
  right->SetQText(QStringLiteral("B"));
  page.SelectAll();
  ASSERT_TRUE(page.UpdateGroup(FALSE));
  page.Group();
  ASSERT_TRUE(left->IsGroupLeader());
  EXPECT_EQ(page.GetObject(1), left);

  page.SelectAll();
  page.SetModified(FALSE);
  page.Ungroup();
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(left->GetGroup(), 0);

  // Each command took one snapshot: the first undo brings the group back,
  // linked, the second the buttons with their texts.
  // The restored group keeps its members together in member-list order.
  page.Undo();
  auto* leader = dynamic_cast<CKeyButton*>(page.GetObject(0));
  auto* member = dynamic_cast<CKeyButton*>(page.GetObject(1));
  ASSERT_TRUE(leader && leader->IsGroupLeader());
  ASSERT_TRUE(member && member->GetGroup() == leader->GetGroup());
  EXPECT_EQ(leader->GetGroupMembers(), (std::vector<CKeyButton*>{leader, member}));
  EXPECT_EQ(member->GetGroupMembers().front(), leader);
  page.Undo();
  ASSERT_EQ(page.GetObjectCount(), 2);
  EXPECT_EQ(dynamic_cast<CKeyButton*>(page.GetObject(0))->GetQText(), QStringLiteral("A"));
  EXPECT_EQ(dynamic_cast<CKeyButton*>(page.GetObject(1))->GetQText(), QStringLiteral("B"));
  EXPECT_EQ(page.GetObject(0)->GetGroup(), 0);
}

TEST_F(KeyPageEditorTest, DoubleClickOnAGroupMemberOpensTheLeadersDialog)
{
  QWidget parent;
  CKeyboardEditor page;
  SetUpPage(page);
  ASSERT_TRUE(page.Create(1, QRect(0, 0, 700, 500), &parent));
  CKeyboardContainer& buttons = *page.GetPageContainer();
  CKeyButton* left = AddButton(buttons, CRect(0, 0, 56, 56));
  CKeyButton* right = AddButton(buttons, CRect(56, 0, 112, 56));
  GroupButtons(buttons, {left, right});
  ASSERT_TRUE(left->IsGroupLeader());
  // The leader need not draw last (an undo restores groups in member order).
  buttons.Front(right);

  // Press and release select the group; the double click opens it.
  const QPoint onRight(80, 20);
  page.OnLButtonDown(0, onRight);
  page.OnLButtonUp(0, onRight);
  ASSERT_EQ(page.GetSelectCount(), 2);
  page.OnLButtonDblClk(0, onRight);

  EXPECT_EQ(Loads(left), 1);
  EXPECT_EQ(right->GetPropertyDialog(), nullptr);
  ASSERT_NE(left->GetPropertyDialog(), nullptr);
  EXPECT_TRUE(left->GetPropertyDialog()->isVisible());
  EXPECT_TRUE(left->IsSelected());
  EXPECT_TRUE(right->IsSelected());

  page.RemoveButtonEditDialogs();
  EXPECT_FALSE(left->GetPropertyDialog()->isVisible());
}

TEST_F(KeyPageEditorTest, GroupWithoutLeaderOpensNothing)
{
  CKeyboardEditor page;
  CKeyButton* first = AddButton(*page.GetPageContainer(), CRect(0, 0, 56, 56));
  CKeyButton* second = AddButton(*page.GetPageContainer(), CRect(56, 0, 112, 56));
  first->SetGroup(5);
  second->SetGroup(5);
  first->Select(TRUE);
  ASSERT_EQ(page.GetSelectCount(), 2);
  page.ShowProperties();
  EXPECT_EQ(first->GetPropertyDialog(), nullptr);
  EXPECT_EQ(second->GetPropertyDialog(), nullptr);
}

TEST_F(KeyPageEditorTest, ClosingThePageWithADialogOpenFreesBoth)
{
  QWidget parent;
  auto page = std::make_unique<CKeyboardEditor>();
  SetUpPage(*page);
  ASSERT_TRUE(page->Create(1, QRect(0, 0, 700, 500), &parent));
  CKeyButton* button = AddButton(*page->GetPageContainer(), CRect(0, 0, 56, 56));
  button->Select(TRUE);
  page->ShowProperties();
  ASSERT_NE(button->GetPropertyDialog(), nullptr);
  EXPECT_EQ(button->GetPropertyDialog()->parentWidget(), page.get());
  page.reset();
  EXPECT_TRUE(parent.findChildren<CDiagramPropertyDlg*>().isEmpty());
}

// ---- Page editor: copies ---------------------------------------------------

TEST_F(KeyPageEditorTest, CloneCopiesSettingsAndRelinksGroupsAmongTheCopies)
{
  CKeyboardClipboard clip;
  CKeyboardEditor page(&clip);
  SetUpPage(page);
  page.SetButtonArea(56, 0, 336, 224);
  page.SetKeyMaskPattern(HS_CROSS);
  page.SetKeyMaskColour(0x00FF00);
  page.SetBackgroundColor(kPaperRef);
  CKeyboardContainer& buttons = *page.GetPageContainer();
  CKeyButton* loose = AddButton(buttons, CRect(200, 0, 256, 56));
  CKeyButton* left = AddButton(buttons, CRect(0, 0, 56, 56));
  CKeyButton* right = AddButton(buttons, CRect(56, 0, 112, 56));
  GroupButtons(buttons, {left, right});

  auto copy = page.Clone();
  EXPECT_FALSE(copy->HasWindow());
  EXPECT_EQ(copy->GetPageContainer()->GetClipboardHandler(), nullptr);
  EXPECT_EQ(copy->GetPhysicalButtonSize(), QSize(56, 56));
  EXPECT_EQ(copy->GetPhysicalKeyboardSize(), QSize(560, 448));
  EXPECT_EQ(copy->GetButtonArea(), CRect(56, 0, 336, 224));
  EXPECT_EQ(copy->GetKeyMaskPattern(), HS_CROSS);
  EXPECT_EQ(copy->GetKeyMaskColour(), 0x00FF00u);
  EXPECT_EQ(copy->GetGridSize(), QSize(56, 56));
  EXPECT_EQ(copy->GetBackgroundColor(), kPaperRef);
  EXPECT_EQ(copy->GetPageContainer()->IsUndoPossible(), 0);

  const CKeyboardContainer& copied = *copy->GetPageContainer();
  ASSERT_EQ(copied.GetSize(), buttons.GetSize());
  for (int i = 0; i < copied.GetSize(); ++i) {
    EXPECT_NE(copied.GetAt(i), buttons.GetAt(i));
    EXPECT_EQ(copied.GetAt(i)->GetRect(), buttons.GetAt(i)->GetRect()) << "page order kept";
  }
  auto* copiedLeader = dynamic_cast<CKeyButton*>(copied.GetAt(2));
  auto* copiedRight = dynamic_cast<CKeyButton*>(copied.GetAt(1));
  ASSERT_TRUE(copiedLeader && copiedRight);
  ASSERT_TRUE(copiedLeader->IsGroupLeader());
  EXPECT_EQ(copiedLeader->GetGroupMembers(), (std::vector<CKeyButton*>{copiedLeader, copiedRight}));
  EXPECT_EQ(copiedRight->GetGroupMembers().front(), copiedLeader);
  EXPECT_EQ(dynamic_cast<CKeyButton*>(copied.GetAt(0))->GetGroupMembers().front(), copied.GetAt(0));
  (void)loose;
}

// ---- Button editor: items kept on the paper --------------------------------

TEST(ButtonEditorPaper, ShrinkingThePaperPushesItemsBackOntoIt)
{
  struct Case {
    const char* name;
    bool resize;
    double left, top, right, bottom;
    double newLeft, newTop, newRight, newBottom;
  };
  const Case cases[] = {
    {"sticks out right", true, 80, 10, 140, 30, 40, 10, 100, 30},
    {"wider than paper", true, 0, 0, 150, 20, 0, 0, 100, 20},
    {"sticks out below", true, 10, 40, 20, 70, 10, 20, 20, 50},
    {"fits, kept exactly", true, 10.5, 10.25, 20.5, 20.75, 10.5, 10.25, 20.5, 20.75},
    {"line drawn leftwards", true, 140, 10, 80, 30, 100, 10, 40, 30},
    {"resizing off", false, 80, 10, 140, 30, 80, 10, 140, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDiagramEntityContainer items;
    items.SetVirtualSize(QSize(200, 200));
    auto item = CKeyFactory::Create(KEYOBJ_LINE);
    item->SetRect(c.left, c.top, c.right, c.bottom);
    CDiagramEntity* raw = item.get();
    items.Add(std::move(item));

    CButtonEditor editor;
    editor.SetDiagramEntityContainer(&items);
    editor.SetResizeContainerObjects(c.resize);
    editor.SetVirtualSize(QSize(100, 50));
    EXPECT_EQ(editor.GetVirtualSize(), QSize(100, 50));
    EXPECT_DOUBLE_EQ(raw->GetLeft(), c.newLeft);
    EXPECT_DOUBLE_EQ(raw->GetTop(), c.newTop);
    EXPECT_DOUBLE_EQ(raw->GetRight(), c.newRight);
    EXPECT_DOUBLE_EQ(raw->GetBottom(), c.newBottom);
  }
}

// ---- Button editor: group outline ------------------------------------------

TEST(ButtonEditorGroup, GroupGivesPaperOutlineAndLeaderFirst)
{
  struct Case {
    const char* name;
    std::vector<CRect> rects;
    double zoom;
    QSize paper;
    QRegion region;
  };
  const Case cases[] = {
    {"pair at zoom 2", {{0, 0, 50, 50}, {50, 0, 100, 50}}, 2.0, QSize(100, 50), QRegion(0, 0, 200, 100)},
    {"pair at zoom 1", {{0, 0, 50, 50}, {50, 0, 100, 50}}, 1.0, QSize(100, 50), QRegion(0, 0, 100, 50)},
    {"L shape away from the origin",
     {{150, 100, 200, 150}, {100, 150, 150, 200}, {150, 150, 200, 200}},
     1.0,
     QSize(100, 100),
     QRegion(50, 0, 50, 50).united(QRegion(0, 50, 100, 50))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGroupFactory::SetGroup(0);
    CKeyboardContainer page;
    std::vector<CKeyButton*> buttons;
    for (const CRect& rect : c.rects)
      buttons.push_back(AddButton(page, rect));
    GroupButtons(page, buttons);
    const int group = buttons[0]->GetGroup();

    CDiagramEntityContainer items;
    CButtonEditor editor;
    editor.SetDiagramEntityContainer(&items);
    editor.SetZoom(c.zoom);
    editor.SetGroup(&page, group);

    EXPECT_EQ(editor.GetVirtualSize(), c.paper);
    EXPECT_EQ(editor.GetGroupRegion(), c.region);
    ASSERT_EQ(editor.GetGroupData().size(), buttons.size());
    EXPECT_TRUE(editor.GetGroupData().front()->IsGroupLeader());

    // The outline follows the zoom.
    editor.SetZoom(c.zoom * 2);
    EXPECT_EQ(editor.GetGroupRegion().boundingRect().width(), c.region.boundingRect().width() * 2);

    // ... and the zoom the editor kept, not the one asked for.
    editor.SetZoom(1000.0);
    EXPECT_EQ(editor.GetGroupRegion().boundingRect().width(),
              static_cast<int>(c.region.boundingRect().width() / c.zoom * editor.GetZoomMax()));

    editor.RemoveGroup();
    EXPECT_TRUE(editor.GetGroupData().empty());
  }
}

TEST(ButtonEditorGroup, MembersWithoutLeaderMakeNoGroup)
{
  CKeyboardContainer page;
  AddButton(page, CRect(0, 0, 50, 50))->SetGroup(4);
  AddButton(page, CRect(50, 0, 100, 50))->SetGroup(4);
  CDiagramEntityContainer items;
  items.SetVirtualSize(QSize(30, 30));
  CButtonEditor editor;
  editor.SetDiagramEntityContainer(&items);
  editor.SetGroup(&page, 4);
  EXPECT_TRUE(editor.GetGroupData().empty());
  EXPECT_EQ(editor.GetGroupRect().left, -1);
  EXPECT_TRUE(editor.GetGroupRegion().isEmpty());
  EXPECT_EQ(editor.GetVirtualSize(), QSize(30, 30));
}

TEST(ButtonEditorGroup, BackgroundFillsTheOutlineOnlyAndFramesIt)
{
  struct Case {
    const char* name;
    bool group;
    BOOL border;
    QPoint inside;
    QPoint edge;
    QPoint outside;
  };
  const Case cases[] = {
    {"paper", false, FALSE, QPoint(30, 30), QPoint(0, 0), QPoint(-1, -1)},
    {"paper framed", false, TRUE, QPoint(30, 30), QPoint(0, 0), QPoint(-1, -1)},
    {"L group", true, FALSE, QPoint(75, 25), QPoint(50, 0), QPoint(25, 25)},
    {"L group framed", true, TRUE, QPoint(75, 25), QPoint(50, 0), QPoint(25, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGroupFactory::SetGroup(0);
    CKeyboardContainer page;
    std::vector<CKeyButton*> buttons{AddButton(page, CRect(50, 0, 100, 50)), AddButton(page, CRect(0, 50, 50, 100)),
                                     AddButton(page, CRect(50, 50, 100, 100))};
    GroupButtons(page, buttons);

    CDiagramEntityContainer items;
    items.SetVirtualSize(QSize(100, 100));
    CButtonEditor editor;
    editor.SetDiagramEntityContainer(&items);
    editor.SetBackgroundColor(kPaperRef);
    editor.SetBorderColour(kGridRef);
    editor.SetBorderWidth(2);
    editor.EnableBorder(c.border);
    if (c.group)
      editor.SetGroup(&page, buttons[0]->GetGroup());

    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(kGrey);
    QPainter painter(&image);
    editor.DrawBackground(&painter, CRect(0, 0, 101, 101), 1.0);
    painter.end();

    EXPECT_EQ(Pixel(image, c.inside.x(), c.inside.y()), kPaper);
    EXPECT_EQ(Pixel(image, c.edge.x(), c.edge.y()), c.border ? kGrid : kPaper);
    EXPECT_EQ(Pixel(image, c.edge.x() + 1, c.edge.y() + 1), c.border ? kGrid : kPaper) << "two units wide";
    if (c.outside.x() >= 0) {
      EXPECT_EQ(Pixel(image, c.outside.x(), c.outside.y()), kGrey) << "nothing outside the group";
    }
    EXPECT_EQ(Pixel(image, 110, 110), kGrey);
  }
}

// ---- Notifications ---------------------------------------------------------

TEST_F(KeyPageEditorTest, EditorsTellTheirParentAboutMouseAndKeys)
{
  NotifyParent parent;
  parent.resize(400, 400);
  CKeyboardEditor page;
  SetUpPage(page);
  ASSERT_TRUE(page.Create(9, QRect(0, 0, 300, 300), &parent));
  CDiagramEntityContainer items;
  items.SetVirtualSize(QSize(100, 100));
  CButtonEditor editor;
  ASSERT_TRUE(editor.Create(1000, QRect(0, 0, 200, 200), &parent, &items));
  auto text = CKeyFactory::Create(KEYOBJ_TEXT);
  text->SetRect(CRect(10, 10, 40, 30));
  CDiagramEntity* item = text.get();
  items.Add(std::move(text));

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<UINT> codes;
    WPARAM id;
  };
  const Step steps[] = {
    {"page click", [&] { QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(250, 250)); }, {BEN_LBUTTONUP}, 9},
    {"button editor click",
     [&] { QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); },
     {BEN_LBUTTONDOWN, BEN_LBUTTONUP},
     1000},
    {"button editor move",
     [&] {
       QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), editor.mapToGlobal(QPointF(30, 25)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
       QCoreApplication::sendEvent(&editor, &move);
     },
     {BEN_MOVE},
     1000},
    {"button editor key", [&] { QTest::keyClick(&editor, Qt::Key_Right); }, {BEN_MOVE}, 1000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    parent.codes.clear();
    parent.ids.clear();
    step.act();
    EXPECT_EQ(parent.codes, step.codes);
    for (WPARAM id : parent.ids)
      EXPECT_EQ(id, step.id);
  }

  // The record names the one selected item, and the parent's answer returns.
  parent.objects.clear();
  parent.selected.clear();
  parent.answer = 77;
  EXPECT_EQ(editor.NotifyParent(BEN_MOVE), 77);
  ASSERT_EQ(parent.objects.size(), 1u);
  EXPECT_EQ(parent.objects[0], item);
  EXPECT_EQ(parent.selected[0], 1);
}

} // namespace key_page_editor_test
