// The diagram editor's mouse and keyboard interaction, called through its
// handlers and driven by offscreen events: clicks, drags, resizing, the
// rubber band, nudging, the wheel, panning, menus and groups kept whole.
#include "keyboard/diagram/DiagramEditor.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/GroupFactory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace editorinput {

// Chooses a menu item instead of running the menu, and counts the menus.
class InputEditor : public CDiagramEditor {
public:
  using CDiagramEditor::GetContainingSize;
  int menuChoice = 0;
  int menusShown = 0;

protected:
  int TrackPopupMenu(QMenu*, QPoint) override
  {
    ++menusShown;
    return menuChoice;
  }
};

// An object whose menu answers at once with a chosen command.
class MenuEntity : public CDiagramEntity {
public:
  int choice = 0;
  int ShowPopup(QPoint, QWidget*) override { return choice; }
};

// An object class that answers every command itself, as derived key objects
// may; it never hears the group's selection broadcast.
class SelfCommandEntity : public CDiagramEntity {
public:
  BOOL DoMessage(UINT, CDiagramEntity*, QWidget*) override { return FALSE; }
  std::unique_ptr<CDiagramEntity> Clone() override
  {
    auto obj = std::make_unique<SelfCommandEntity>();
    obj->Copy(this);
    return obj;
  }
};

class DiagramEditorInputTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CDiagramEditor::ResetWheelRemainder();
    CGroupFactory::SetGroup(0);
  }

  void Make(QSize paper = QSize(400, 300), QSize window = QSize(500, 400))
  {
    data.SetVirtualSize(paper);
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, QRect(QPoint(0, 0), window), nullptr, &data));
  }

  template <class Entity = CDiagramEntity>
  Entity* Add(double left, double top, double right, double bottom, int group = 0)
  {
    auto obj = std::make_unique<Entity>();
    obj->SetRect(left, top, right, bottom);
    obj->SetGroup(group);
    Entity* raw = obj.get();
    data.Add(std::move(obj));
    return raw;
  }

  // Press, optional moves, release, all through the handlers.
  void Drag(QPoint from, std::initializer_list<QPoint> path, UINT flags = 0)
  {
    editor.OnLButtonDown(flags | MK_LBUTTON, from);
    QPoint last = from;
    for (QPoint p : path) {
      editor.OnMouseMove(flags | MK_LBUTTON, p);
      last = p;
    }
    editor.OnLButtonUp(flags, last);
  }

  std::vector<CDiagramEntity*> Selected() const
  {
    std::vector<CDiagramEntity*> result;
    for (int i = 0; CDiagramEntity* obj = data.GetAt(i); ++i)
      if (obj->IsSelected())
        result.push_back(obj);
    return result;
  }

  CDiagramEntityContainer data;
  InputEditor editor;
};

// Clicks and the rubber band

TEST_F(DiagramEditorInputTest, AClickOnEmptyPaperUnselectsAndStartsARubberBandUnlessCtrlIsHeld)
{
  Make();
  CDiagramEntity* obj = Add(10, 10, 60, 60);
  obj->Select(TRUE);

  editor.OnLButtonDown(MK_LBUTTON | MK_CONTROL, QPoint(200, 200));
  EXPECT_TRUE(obj->IsSelected());
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE);
  editor.OnLButtonUp(MK_CONTROL, QPoint(200, 200));

  editor.OnLButtonDown(MK_LBUTTON, QPoint(200, 200));
  EXPECT_FALSE(obj->IsSelected());
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_RUBBERBAND);
  editor.OnLButtonUp(0, QPoint(200, 200));
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE);
}

TEST_F(DiagramEditorInputTest, CtrlClickOnTheOnlySelectedObjectUnselectsItAndStartsARubberBand)
{
  Make();
  CDiagramEntity* obj = Add(10, 10, 60, 60);
  obj->Select(TRUE);
  editor.OnLButtonDown(MK_LBUTTON | MK_CONTROL, QPoint(30, 30));
  EXPECT_FALSE(obj->IsSelected());
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_RUBBERBAND);
}

TEST_F(DiagramEditorInputTest, AClickWithoutDragSelectsWhatTheSquareAroundThePointTouches)
{
  Make();
  CDiagramEntity* obj = Add(10, 10, 60, 60);
  // Just right of the body, clear of its markers: the square (59, 19, 61, 21)
  // reaches into it.
  Drag(QPoint(60, 20), {});
  EXPECT_TRUE(obj->IsSelected());
  Drag(QPoint(62, 20), {});
  EXPECT_FALSE(obj->IsSelected());
}

TEST_F(DiagramEditorInputTest, TheRubberBandSelectsEveryObjectItTouchesAndFollowsScrolling)
{
  Make(QSize(1000, 300));
  CDiagramEntity* a = Add(10, 10, 40, 40);
  CDiagramEntity* b = Add(100, 100, 140, 140);
  CDiagramEntity* c = Add(300, 10, 340, 40);
  Drag(QPoint(5, 5), {QPoint(50, 50), QPoint(120, 120)});
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  EXPECT_EQ(data.IsUndoPossible(), 0) << "the rubber band takes no snapshot";

  // Dragged out of the window the view scrolls 10 pixels per move, and the
  // band's anchor stays on its paper spot.
  editor.OnLButtonDown(MK_LBUTTON, QPoint(450, 5));
  editor.OnMouseMove(MK_LBUTTON, QPoint(520, 60));
  editor.OnMouseMove(MK_LBUTTON, QPoint(520, 60));
  EXPECT_EQ(editor.GetSelectionRect(), CRect(430, 5, 520, 60));
}

// Moving

TEST_F(DiagramEditorInputTest, SeveralSelectedObjectsMoveTogetherBehindTheClickedOne)
{
  Make();
  CDiagramEntity* a = Add(10, 10, 40, 40);
  CDiagramEntity* b = Add(100, 100, 140, 140);
  a->Select(TRUE);
  b->Select(TRUE);
  Drag(QPoint(20, 20), {QPoint(30, 25), QPoint(45, 27)});
  EXPECT_EQ(a->GetRect(), CRect(35, 17, 65, 47));
  EXPECT_EQ(b->GetRect(), CRect(125, 107, 165, 147));
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_EQ(data.IsUndoPossible(), 1);
  EXPECT_TRUE(data.IsModified());
}

TEST_F(DiagramEditorInputTest, AMoveWithSnappingEndsOnTheGrid)
{
  Make();
  editor.SetSnapToGrid(TRUE);
  CDiagramEntity* obj = Add(16, 16, 46, 36);
  Drag(QPoint(20, 20), {QPoint(31, 22)});
  EXPECT_EQ(obj->GetRect(), CRect(24, 16, 54, 36));
}

TEST_F(DiagramEditorInputTest, AMoveStopsAtThePaperEdgeUnderRestraints)
{
  Make(QSize(200, 100));
  editor.SetRestraints(RESTRAIN_PAPER);
  CDiagramEntity* obj = Add(10, 10, 40, 40);
  Drag(QPoint(20, 20), {QPoint(400, 20)});
  EXPECT_EQ(obj->GetRect(), CRect(170, 10, 200, 40));
}

// Resizing

TEST_F(DiagramEditorInputTest, ResizingStopsAtTheMinimumSize)
{
  Make();
  CDiagramEntity* obj = Add(50, 50, 100, 80);
  obj->SetMinimumSize(QSize(10, 10));
  // Left-middle marker at (50, 65), dragged past the right edge.
  Drag(QPoint(50, 65), {QPoint(150, 65)});
  EXPECT_EQ(obj->GetRect(), CRect(90, 50, 100, 80));
  EXPECT_EQ(data.IsUndoPossible(), 1);
}

TEST_F(DiagramEditorInputTest, EachMarkerMovesItsOwnEdges)
{
  Make();
  struct Case {
    QPoint marker;
    CRect result;
  };
  // Object (100, 100, 160, 140), each marker dragged by (+10, +5).
  const Case cases[] = {
      {{100, 100}, CRect(110, 105, 160, 140)}, {{130, 100}, CRect(100, 105, 160, 140)},
      {{160, 100}, CRect(100, 105, 170, 140)}, {{100, 140}, CRect(110, 100, 160, 145)},
      {{130, 140}, CRect(100, 100, 160, 145)}, {{160, 140}, CRect(100, 100, 170, 145)},
      {{100, 120}, CRect(110, 100, 160, 140)}, {{160, 120}, CRect(100, 100, 170, 140)},
  };
  for (const Case& c : cases) {
    data.RemoveAll();
    CDiagramEntity* obj = Add(100, 100, 160, 140);
    Drag(c.marker, {c.marker + QPoint(10, 5)});
    EXPECT_EQ(obj->GetRect(), c.result) << c.marker.x() << "," << c.marker.y();
  }
}

TEST_F(DiagramEditorInputTest, AMarkerOfAGroupMemberResizesThatMember)
{
  Make();
  CDiagramEntity* first = Add(10, 10, 50, 50, 7);
  CDiagramEntity* last = Add(50, 10, 90, 50, 7);
  // The first member's bottom-left marker; the group is selected with it.
  Drag(QPoint(10, 50), {QPoint(10, 70)});
  EXPECT_EQ(first->GetRect(), CRect(10, 10, 50, 70));
  EXPECT_EQ(last->GetRect(), CRect(50, 10, 90, 50));
}

TEST_F(DiagramEditorInputTest, APaperResizeCannotCutOffObjectsUnderPaperRestraints)
{
  Make(QSize(200, 100));
  editor.SetResize(TRUE);
  editor.SetRestraints(RESTRAIN_PAPER);
  Add(10, 10, 150, 80);
  // The bottom-right marker of the paper, in its resize zone.
  editor.OnLButtonDown(MK_LBUTTON, QPoint(200, 100));
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_PAPERRESIZE);
  EXPECT_TRUE(editor.IsPaperSelected());
  EXPECT_EQ(editor.grab().toImage().pixel(198, 98), qRgb(0, 0, 0)) << "the paper shows its markers";
  EXPECT_EQ(editor.GetCursor(), std::optional<Qt::CursorShape>(Qt::SizeFDiagCursor));
  editor.OnMouseMove(MK_LBUTTON, QPoint(100, 50));
  EXPECT_EQ(editor.GetVirtualSize(), QSize(150, 80));
  editor.OnMouseMove(MK_LBUTTON, QPoint(260, 130));
  EXPECT_EQ(editor.GetVirtualSize(), QSize(260, 130));
  editor.OnLButtonUp(0, QPoint(260, 130));
  EXPECT_EQ(data.IsUndoPossible(), 1);
}

// Drawing

TEST_F(DiagramEditorInputTest, ANewObjectStartsOnTheGridAndIsSizedByTheDrag)
{
  Make();
  editor.SetSnapToGrid(TRUE);
  editor.StartDrawingObject(std::make_unique<CDiagramEntity>());
  EXPECT_TRUE(editor.IsDrawing());
  Drag(QPoint(13, 13), {QPoint(60, 45)});
  ASSERT_EQ(data.GetSize(), 1);
  EXPECT_EQ(data.GetAt(0)->GetRect(), CRect(16, 16, 64, 48));
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE) << "one object without multidraw";
  EXPECT_FALSE(editor.IsDrawing());
}

TEST_F(DiagramEditorInputTest, MultidrawPlacesAnObjectPerClickUntilEscape)
{
  Make();
  editor.SetMultidraw(TRUE);
  editor.StartDrawingObject(std::make_unique<CDiagramEntity>());
  for (int i = 0; i < 3; ++i)
    Drag(QPoint(20 + 60 * i, 20), {QPoint(50 + 60 * i, 40)});
  EXPECT_EQ(data.GetSize(), 3);
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_DRAW);
  editor.OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE);
  EXPECT_FALSE(editor.IsDrawing());
  Drag(QPoint(300, 200), {QPoint(330, 220)});
  EXPECT_EQ(data.GetSize(), 3);
}

TEST_F(DiagramEditorInputTest, AClickOutsideTheRestraintsPlacesNothing)
{
  Make(QSize(200, 100));
  editor.SetRestraints(RESTRAIN_PAPER);
  editor.StartDrawingObject(std::make_unique<CDiagramEntity>());
  editor.OnLButtonDown(MK_LBUTTON, QPoint(300, 50));
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE);
  EXPECT_EQ(data.GetSize(), 0);
  EXPECT_EQ(data.IsUndoPossible(), 0);
}

// Right and middle buttons, menus

TEST_F(DiagramEditorInputTest, ARightClickSelectsAnUnselectedObjectAloneAndKeepsTheSelectionOnEmptyPaper)
{
  Make();
  CDiagramEntity* a = Add(10, 10, 40, 40);
  CDiagramEntity* b = Add(100, 100, 140, 140);
  a->Select(TRUE);
  editor.OnRButtonDown(MK_RBUTTON, QPoint(120, 120));
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  editor.OnRButtonDown(MK_RBUTTON, QPoint(300, 250));
  EXPECT_TRUE(b->IsSelected());
}

TEST_F(DiagramEditorInputTest, TheEditorMenuOrTheObjectMenuAnswersTheRightButton)
{
  Make();
  MenuEntity* obj = Add<MenuEntity>(10, 10, 40, 40);
  obj->choice = OBJCMD_DUPLICATE;
  obj->Select(TRUE);
  editor.OnRButtonUp(0, QPoint(20, 20));
  EXPECT_EQ(editor.menusShown, 0);
  ASSERT_EQ(data.GetSize(), 2) << "the object's command reached the editor";
  EXPECT_EQ(data.GetAt(1)->GetRect(), CRect(20, 20, 50, 50));

  editor.SelectAll();
  editor.menuChoice = ID_EDIT_COPY;
  editor.OnRButtonUp(0, QPoint(300, 250));
  EXPECT_EQ(editor.menusShown, 1);
  EXPECT_EQ(data.ObjectsInPaste(), 2);
  editor.menuChoice = ID_EDIT_PASTE;
  editor.OnRButtonUp(0, QPoint(300, 250));
  EXPECT_EQ(data.GetSize(), 4);
  ASSERT_NE(editor.GetPopupMenu(), nullptr);
}

TEST_F(DiagramEditorInputTest, MiddleButtonPansFasterFartherFromItsOrigin)
{
  Make(QSize(2000, 2000));
  editor.OnMButtonDown(MK_MBUTTON, QPoint(100, 100));
  ASSERT_TRUE(editor.GetPanning());
  editor.OnMouseMove(0, QPoint(260, 68));
  EXPECT_EQ(editor.GetCursor(), std::optional<Qt::CursorShape>(Qt::SizeBDiagCursor)) << "north-east";
  editor.OnTimer(editor.GetPanningTimer());
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(info.pos, 10);
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.pos, 0) << "-32 / 16 from 0 stays at the start";
  editor.OnKeyDown(VK_RIGHT, 1, 0);
  EXPECT_FALSE(editor.GetPanning()) << "a key stops panning";
}

// Keys

TEST_F(DiagramEditorInputTest, ArrowKeysMoveAtLeastOneUnitOrOneGridCell)
{
  Make();
  struct Case {
    double zoom;
    BOOL snap;
    UINT key;
    int left;
  };
  const Case cases[] = {
      {2.0, FALSE, VK_RIGHT, 17}, {1.0, FALSE, VK_LEFT, 15}, {0.5, FALSE, VK_RIGHT, 18},
      {1.0, TRUE, VK_RIGHT, 24},  {1.0, TRUE, VK_LEFT, 8},
  };
  for (const Case& c : cases) {
    data.RemoveAll();
    CDiagramEntity* obj = Add(16, 16, 46, 36);
    obj->Select(TRUE);
    editor.SetZoom(c.zoom);
    editor.SetSnapToGrid(c.snap);
    editor.OnKeyDown(c.key, 1, 0);
    EXPECT_EQ(obj->GetRect().left, c.left) << c.zoom << " " << c.snap;
    EXPECT_EQ(obj->GetRect().Width(), 30);
  }
}

TEST_F(DiagramEditorInputTest, ANudgeOfNothingTakesNoUndoStep)
{
  Make();
  Add(16, 16, 46, 36);
  editor.OnKeyDown(VK_DOWN, 1, 0);
  EXPECT_EQ(data.IsUndoPossible(), 0);
}

TEST_F(DiagramEditorInputTest, WithTheKeyboardInterfaceOffNoKeyIsHandled)
{
  Make();
  CDiagramEntity* obj = Add(16, 16, 46, 36);
  obj->Select(TRUE);
  editor.StartDrawingObject(std::make_unique<CDiagramEntity>());
  editor.SetKeyboardInterface(0);
  for (UINT key : {VK_ESCAPE, VK_RIGHT, VK_DELETE, VK_ADD})
    editor.OnKeyDown(key, 1, 0);
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_DRAW);
  EXPECT_EQ(obj->GetRect().left, 16);
  EXPECT_EQ(data.GetSize(), 1);
  EXPECT_EQ(editor.GetZoom(), 1.0);
}

TEST_F(DiagramEditorInputTest, KeyGroupsAnswerOnlyWhenTheirFlagIsSet)
{
  Make();
  CDiagramEntity* obj = Add(16, 16, 46, 36);
  obj->Select(TRUE);
  editor.SetKeyboardInterface(KBD_ARROWS | KBD_ZOOMKEYS);
  editor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(data.GetSize(), 1);
  editor.OnKeyDown(VK_ADD, 1, 0);
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.01);
  editor.SetKeyboardInterface(KBD_DELETE);
  editor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(data.GetSize(), 0);
}

TEST_F(DiagramEditorInputTest, CutLeavesTwoUndoStepsAndCopyOne)
{
  Make();
  Add(16, 16, 46, 36)->Select(TRUE);
  editor.Copy();
  EXPECT_EQ(data.IsUndoPossible(), 1);
  data.ClearUndo();
  editor.Cut();
  EXPECT_EQ(data.IsUndoPossible(), 2);
  EXPECT_EQ(data.GetSize(), 0);
  EXPECT_EQ(data.ObjectsInPaste(), 1);
  editor.Undo();
  EXPECT_EQ(data.GetSize(), 1);
}

TEST_F(DiagramEditorInputTest, ZOrderCommandsWantExactlyOneSelectedObject)
{
  Make();
  CDiagramEntity* a = Add(10, 10, 20, 20);
  CDiagramEntity* b = Add(30, 10, 40, 20);
  a->Select(TRUE);
  b->Select(TRUE);
  editor.Up();
  EXPECT_EQ(data.GetAt(0), a);
  b->Select(FALSE);
  editor.Up();
  EXPECT_EQ(data.GetAt(1), a);
}

TEST_F(DiagramEditorInputTest, AlignAndSameSizeFollowTheLastSelectedObject)
{
  Make();
  CDiagramEntity* a = Add(10, 10, 30, 30);
  CDiagramEntity* b = Add(50, 60, 100, 90);
  a->Select(TRUE);
  b->Select(TRUE);
  editor.LeftAlignSelected();
  EXPECT_EQ(a->GetRect(), CRect(50, 10, 70, 30));
  editor.BottomAlignSelected();
  EXPECT_EQ(a->GetRect(), CRect(50, 70, 70, 90));
  editor.MakeSameSizeSelected();
  EXPECT_EQ(a->GetRect(), CRect(50, 70, 100, 100));
  EXPECT_EQ(data.IsUndoPossible(), 3);
  b->Select(FALSE);
  editor.RightAlignSelected();
  EXPECT_EQ(data.IsUndoPossible(), 3) << "one object: nothing to align";
}

TEST_F(DiagramEditorInputTest, DuplicateLeavesTheCopySelected)
{
  Make();
  CDiagramEntity* obj = Add(10, 10, 60, 30);
  obj->Select(TRUE);
  editor.Duplicate();
  ASSERT_EQ(data.GetSize(), 2);
  EXPECT_FALSE(obj->IsSelected());
  EXPECT_TRUE(data.GetAt(1)->IsSelected());
  EXPECT_EQ(data.GetAt(1)->GetRect(), CRect(20, 20, 70, 40));
}

TEST_F(DiagramEditorInputTest, CommandStatesFollowSelectionPasteAndUndo)
{
  // Without a container the paste, undo and group states stay as they were.
  CDiagramEditor bare;
  EXPECT_FALSE(bare.UpdateCut());
  EXPECT_TRUE(bare.UpdatePaste(TRUE));
  EXPECT_TRUE(bare.UpdateUndo(TRUE));
  EXPECT_TRUE(bare.UpdateGroup(TRUE));

  Make();
  CDiagramEntity* a = Add(10, 10, 20, 20);
  Add(30, 10, 40, 20);
  EXPECT_FALSE(editor.UpdateCut());
  EXPECT_FALSE(editor.UpdatePaste(TRUE));
  EXPECT_FALSE(editor.UpdateUndo(TRUE));
  a->Select(TRUE);
  EXPECT_TRUE(editor.UpdateCut());
  EXPECT_TRUE(editor.UpdateCopy());
  EXPECT_FALSE(editor.UpdateGroup(TRUE)) << "one object is no group";
  editor.Copy();
  EXPECT_TRUE(editor.UpdatePaste(FALSE));
  EXPECT_TRUE(editor.UpdateUndo(FALSE));
  editor.SelectAll();
  EXPECT_TRUE(editor.UpdateGroup(FALSE));
  EXPECT_TRUE(editor.UpdateUngroup(FALSE));
}

TEST_F(DiagramEditorInputTest, ThreeSmallWheelStepsScrollOneUnitOnTheThird)
{
  Make(QSize(400, 2000));
  editor.SetVScroll(50);
  CDiagramEditor::ScrollInfo info;
  for (int i = 0; i < 2; ++i) {
    editor.OnMouseWheel(0, 40, QPoint(10, 10));
    ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
    EXPECT_EQ(info.pos, 50);
  }
  editor.OnMouseWheel(0, 40, QPoint(10, 10));
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.pos, 49);
  EXPECT_EQ(CDiagramEditor::GetWheelRemainder(), 0);

  editor.SetScrollWheelMode(WHEEL_ZOOM);
  editor.OnMouseWheel(0, -120, QPoint(10, 10));
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.01);
}

// Groups are selected, moved and removed whole

TEST_F(DiagramEditorInputTest, CtrlClickOnAGroupMemberTogglesTheWholeGroup)
{
  struct Case {
    const char* name;
    bool selfCommands;
  };
  for (const Case& c : {Case{"plain objects", false}, Case{"objects with their own commands", true}}) {
    SCOPED_TRACE(c.name);
    data.RemoveAll();
    if (!editor.HasWindow())
      Make();
    auto add = [&](double l, double t, double r, double b, int g) -> CDiagramEntity* {
      return c.selfCommands ? static_cast<CDiagramEntity*>(Add<SelfCommandEntity>(l, t, r, b, g)) : Add(l, t, r, b, g);
    };
    CDiagramEntity* lone = add(200, 200, 240, 240, 0);
    CDiagramEntity* m1 = add(10, 10, 40, 40, 5);
    CDiagramEntity* m2 = add(40, 10, 70, 40, 5);
    CDiagramEntity* m3 = add(70, 10, 100, 40, 5);

    // A plain click on one member selects its whole group; Ctrl+click adds
    // the lone object.
    editor.OnLButtonDown(MK_LBUTTON, QPoint(20, 20));
    editor.OnLButtonUp(0, QPoint(20, 20));
    EXPECT_EQ(Selected(), (std::vector<CDiagramEntity*>{m1, m2, m3}));
    editor.OnLButtonDown(MK_LBUTTON | MK_CONTROL, QPoint(220, 220));
    editor.OnLButtonUp(MK_CONTROL, QPoint(220, 220));
    EXPECT_EQ(editor.GetSelectCount(), 4);

    // Ctrl+click on one member unselects all of them, so Delete removes
    // the lone object alone.
    editor.OnLButtonDown(MK_LBUTTON | MK_CONTROL, QPoint(50, 20));
    editor.OnLButtonUp(MK_CONTROL, QPoint(50, 20));
    EXPECT_EQ(Selected(), std::vector<CDiagramEntity*>{lone});
    editor.OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(data.GetSize(), 3);

    // Ctrl+click on a member selects the whole group again, and a cut then
    // takes all of it.
    editor.OnLButtonDown(MK_LBUTTON | MK_CONTROL, QPoint(80, 20));
    editor.OnLButtonUp(MK_CONTROL, QPoint(80, 20));
    EXPECT_EQ(Selected(), (std::vector<CDiagramEntity*>{m1, m2, m3}));
    editor.Cut();
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_EQ(data.ObjectsInPaste(), 3);
  }
}

TEST_F(DiagramEditorInputTest, ARubberBandOverOneMemberSelectsItsGroup)
{
  Make();
  for (bool selfCommands : {false, true}) {
    data.RemoveAll();
    CDiagramEntity* m1 = selfCommands ? Add<SelfCommandEntity>(10, 10, 40, 40, 9) : Add(10, 10, 40, 40, 9);
    CDiagramEntity* m2 = selfCommands ? Add<SelfCommandEntity>(200, 200, 240, 240, 9) : Add(200, 200, 240, 240, 9);
    Drag(QPoint(5, 5), {QPoint(20, 20)});
    EXPECT_TRUE(m1->IsSelected()) << selfCommands;
    EXPECT_TRUE(m2->IsSelected()) << selfCommands;

    // The group then moves as one behind the dragged member.
    Drag(QPoint(220, 220), {QPoint(230, 225)});
    EXPECT_EQ(m1->GetRect(), CRect(20, 15, 50, 45)) << selfCommands;
    EXPECT_EQ(m2->GetRect(), CRect(210, 205, 250, 245)) << selfCommands;
  }
}

TEST_F(DiagramEditorInputTest, AnUndoDuringADragEndsTheDrag)
{
  Make();
  CDiagramEntity* a = Add(10, 10, 40, 40);
  CDiagramEntity* b = Add(100, 100, 140, 140);
  a->Select(TRUE);
  b->Select(TRUE);
  editor.OnLButtonDown(MK_LBUTTON, QPoint(20, 20));
  ASSERT_EQ(editor.GetInteractMode(), INTERACT_MOVE);
  // Ctrl+Z while the button is held: the dragged objects are replaced.
  editor.Undo();
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_NONE);
  editor.OnMouseMove(MK_LBUTTON, QPoint(60, 60));
  editor.OnLButtonUp(0, QPoint(60, 60));
  ASSERT_EQ(data.GetSize(), 2);
  EXPECT_EQ(data.GetAt(0)->GetRect(), CRect(10, 10, 40, 40));
}

// Offscreen events

TEST_F(DiagramEditorInputTest, OffscreenEventsDriveTheHandlers)
{
  Make();
  editor.activateWindow();
  CDiagramEntity* a = Add(20, 20, 80, 60);
  CDiagramEntity* b = Add(200, 100, 260, 140);

  // Click and drag: a moves.
  QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  EXPECT_TRUE(a->IsSelected());
  QTest::mouseMove(&editor, QPoint(50, 45));
  QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(50, 45));
  EXPECT_EQ(a->GetRect(), CRect(30, 25, 90, 65));

  // Resize by the bottom-right marker.
  QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(90, 65));
  QTest::mouseMove(&editor, QPoint(100, 75));
  QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
  EXPECT_EQ(a->GetRect(), CRect(30, 25, 100, 75));

  // Ctrl+click adds b.
  QTest::mouseClick(&editor, Qt::LeftButton, Qt::ControlModifier, QPoint(230, 120));
  EXPECT_EQ(editor.GetSelectCount(), 2);

  // Rubber band around b alone.
  QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(190, 90));
  EXPECT_EQ(editor.GetInteractMode(), INTERACT_RUBBERBAND);
  QTest::mouseMove(&editor, QPoint(300, 200));
  QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  EXPECT_EQ(Selected(), std::vector<CDiagramEntity*>{b});

  // Nudge, resize with Shift, Ctrl+A, Delete.
  QTest::keyClick(&editor, Qt::Key_Left);
  EXPECT_EQ(b->GetRect(), CRect(199, 100, 259, 140));
  QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(b->GetRect(), CRect(199, 100, 259, 141));
  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editor.GetSelectCount(), 2);
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  // Undo restores clones: the pointers held so far are gone.
  ASSERT_EQ(data.GetSize(), 2);
  EXPECT_EQ(data.GetAt(1)->GetRect(), CRect(199, 100, 259, 140)) << "Ctrl+Z undid the resize";

  // Keypad plus zooms; the main keyboard's plus does not.
  QTest::keyClick(&editor, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.0);
  QTest::keyClick(&editor, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.01);

  // The wheel scrolls a paper taller than the window.
  data.SetVirtualSize(QSize(400, 3000));
  editor.SetupScrollbars();
  editor.SetVScroll(10);
  QWheelEvent wheel(QPointF(50, 50), editor.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&editor, &wheel);
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.pos, 12);

  // Zoom to fit: both objects fill the window less a marker border.
  editor.ZoomToFitScreen();
  const CRect client = editor.GetClientRect();
  const QSize total = data.GetTotalSize();
  EXPECT_DOUBLE_EQ(editor.GetZoom(), std::min(client.Width() / (total.width() + 16.0),
                                              client.Height() / (total.height() + 16.0)));

  // Select all and delete.
  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&editor, Qt::Key_Delete);
  EXPECT_EQ(data.GetSize(), 0);
}

// A derived editor changes a handler by overriding the virtual alone.
class CountingEditor : public CDiagramEditor {
public:
  int downs = 0;
  int keys = 0;
  void OnLButtonDown(UINT flags, QPoint point) override
  {
    ++downs;
    CDiagramEditor::OnLButtonDown(flags, point);
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override
  {
    ++keys;
    CDiagramEditor::OnKeyDown(key, repeat, flags);
  }
};

TEST(DiagramEditorOverrideTest, EventsReachTheOverriddenHandlers)
{
  CDiagramEntityContainer data;
  CountingEditor editor;
  ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, QRect(0, 0, 200, 100), nullptr, &data));
  QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QTest::keyClick(&editor, Qt::Key_Escape);
  QTest::keyClick(&editor, Qt::Key_F5); // no key of the editor's
  EXPECT_EQ(editor.downs, 1);
  EXPECT_EQ(editor.keys, 1);
}

TEST_F(DiagramEditorInputTest, TheCursorShowsWhatAPressWouldDo)
{
  Make(QSize(200, 100));
  CDiagramEntity* obj = Add(20, 20, 80, 60);
  obj->Select(TRUE);
  editor.OnMouseMove(0, QPoint(80, 60));
  EXPECT_EQ(editor.GetCursor(), std::optional<Qt::CursorShape>(obj->GetCursor(HIT_BOTTOMRIGHT)));
  editor.OnMouseMove(0, QPoint(50, 40));
  EXPECT_EQ(editor.GetCursor(), std::nullopt);
  editor.StartDrawingObject(std::make_unique<CDiagramEntity>());
  EXPECT_EQ(editor.GetCursor(), std::optional<Qt::CursorShape>(Qt::CrossCursor));
}

// The picture of the issue: a selected group, the rubber band being dragged.
TEST_F(DiagramEditorInputTest, ScreenshotOfASelectedGroupAndTheRubberBand)
{
  Make(QSize(400, 260), QSize(460, 320));
  editor.ShowGrid(TRUE);
  editor.ShowMargin(TRUE);
  editor.SetBackgroundColor(0xFFFFFF);
  editor.SetNonClientColor(0x808080);
  Add(24, 24, 104, 64);
  Add(24, 88, 104, 128);
  Add(136, 24, 216, 64, 3);
  Add(216, 24, 296, 64, 3);
  Add(136, 64, 296, 104, 3);
  Add(320, 160, 376, 216);
  // One click on a member selects the whole group.
  editor.OnLButtonDown(MK_LBUTTON, QPoint(150, 40));
  editor.OnLButtonUp(0, QPoint(150, 40));
  ASSERT_EQ(editor.GetSelectCount(), 3);
  const QImage before = editor.grab().toImage();

  // A rubber band starts only with nothing selected; the group is selected
  // again while the band is dragged, for the picture.
  editor.UnselectAll();
  editor.OnLButtonDown(MK_LBUTTON, QPoint(12, 76));
  editor.OnMouseMove(MK_LBUTTON, QPoint(124, 150));
  data.GetAt(2)->Select(TRUE);
  ASSERT_EQ(editor.GetSelectCount(), 3);
  ASSERT_EQ(editor.GetInteractMode(), INTERACT_RUBBERBAND);

  const QImage image = editor.grab().toImage();
  EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/diagram-editor.png")));
  int changed = 0;
  for (int x = 12; x <= 124; ++x)
    changed += image.pixel(x, 76) != before.pixel(x, 76) ? 1 : 0;
  EXPECT_GT(changed, 20) << "the band's top edge shows over the paper";
  editor.OnLButtonUp(0, QPoint(124, 150));
  EXPECT_EQ(Selected(), std::vector<CDiagramEntity*>{data.GetAt(1)}) << "the band caught the lower left object";
}

} // namespace editorinput
