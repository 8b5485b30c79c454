// The page of diagram objects: z-order, duplicates, groups, the bounded undo
// stack, the paper line and the extent of the drawing.
#include "keyboard/diagram/DiagramEntityContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace diagram_container_test {

// A page of objects told apart by their titles "1", "2", ...
class DiagramPage : public ::testing::Test {
protected:
  void AddObjects(int count)
  {
    for (int i = 1; i <= count; ++i) {
      auto obj = std::make_unique<CDiagramEntity>();
      obj->SetRect(10.0 * i, 10.0 * i, 10.0 * i + 20, 10.0 * i + 20);
      obj->SetTitle(std::to_string(i));
      page.Add(std::move(obj));
    }
    page.SetModified(FALSE);
  }
  std::string Order() const
  {
    std::string order;
    for (int i = 0; i < page.GetSize(); ++i)
      order += page.GetAt(i)->GetTitle();
    return order;
  }
  CDiagramEntity* Titled(const std::string& title) const
  {
    for (int i = 0; i < page.GetSize(); ++i) {
      if (page.GetAt(i)->GetTitle() == title)
        return page.GetAt(i);
    }
    return nullptr;
  }

  CDiagramEntityContainer page;
};

TEST_F(DiagramPage, ZOrder)
{
  struct Case {
    void (CDiagramEntityContainer::*move)(CDiagramEntity*);
    const char* object;
    const char* order;
    bool modified;
  } cases[] = {
    {&CDiagramEntityContainer::Front, "1", "231", true},
    {&CDiagramEntityContainer::Bottom, "3", "312", true},
    {&CDiagramEntityContainer::Up, "1", "213", true},
    {&CDiagramEntityContainer::Down, "3", "132", true},
    {&CDiagramEntityContainer::Up, "3", "123", false},
    {&CDiagramEntityContainer::Down, "1", "123", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    page.RemoveAll();
    AddObjects(3);
    (page.*c.move)(Titled(c.object));
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(page.IsModified(), c.modified ? TRUE : FALSE);
  }
}

TEST_F(DiagramPage, LookupsOutsideTheArray)
{
  AddObjects(2);
  EXPECT_EQ(page.GetAt(-1), nullptr);
  EXPECT_EQ(page.GetAt(2), nullptr);
  page.RemoveAt(5);
  EXPECT_FALSE(page.IsModified());
  CDiagramEntity stranger;
  page.Remove(&stranger);
  page.Duplicate(&stranger);
  page.Front(&stranger);
  EXPECT_EQ(Order(), "12");
  EXPECT_FALSE(page.IsModified());
}

TEST_F(DiagramPage, DuplicateAddsCloneTenUnitsOff)
{
  auto obj = std::make_unique<CDiagramEntity>();
  obj->SetRect(10, 10, 60, 30);
  CDiagramEntity* source = obj.get();
  page.Add(std::move(obj));
  page.Duplicate(source);
  ASSERT_EQ(page.GetSize(), 2);
  EXPECT_EQ(page.GetAt(1)->GetRect(), CRect(20, 20, 70, 40));
  EXPECT_EQ(page.GetAt(1)->GetParent(), &page);

  // The clone's constraints apply to the moved rectangle.
  source->SetMaximumSize(QSize(30, 30));
  page.Duplicate(source);
  EXPECT_EQ(page.GetAt(2)->GetRect(), CRect(20, 20, 50, 40));
}

TEST_F(DiagramPage, GroupsFromTheFactory)
{
  CGroupFactory::SetGroup(0);
  EXPECT_EQ(CGroupFactory::GetNewGroup(), 1);
  EXPECT_EQ(CGroupFactory::GetNewGroup(), 2);
  EXPECT_EQ(CGroupFactory::GetGroup(), 2);

  AddObjects(3);
  page.GetAt(0)->Select(TRUE);
  page.GetAt(2)->Select(TRUE);
  page.Group();
  EXPECT_EQ(page.GetAt(0)->GetGroup(), 3);
  EXPECT_EQ(page.GetAt(1)->GetGroup(), 0);
  EXPECT_EQ(page.GetAt(2)->GetGroup(), 3);
  EXPECT_FALSE(page.IsModified());

  page.UnselectAll();
  page.GetAt(2)->Select(TRUE);
  EXPECT_EQ(page.GetSelectCount(), 2) << "the whole group is selected";
  page.Ungroup();
  EXPECT_EQ(page.GetAt(0)->GetGroup(), 0);
  EXPECT_EQ(page.GetAt(2)->GetGroup(), 0);
}

// A member that lost its selection (grouped while partly selected) still
// goes with its group.
TEST_F(DiagramPage, RemovingSelectedTakesWholeGroups)
{
  AddObjects(4);
  page.GetAt(1)->Select(TRUE);
  page.GetAt(1)->SetGroup(5);
  page.GetAt(3)->SetGroup(5);
  page.RemoveAllSelected();
  EXPECT_EQ(Order(), "13");
}

TEST_F(DiagramPage, UndoStackIsBoundedByDefault)
{
  EXPECT_EQ(page.GetUndoStackSize(), 100);
  for (int i = 1; i <= 150; ++i) {
    page.SetVirtualSize(QSize(i, i));
    page.Snapshot();
  }
  EXPECT_EQ(page.IsUndoPossible(), 100);
  page.Undo();
  EXPECT_EQ(page.GetVirtualSize(), QSize(150, 150));
  while (page.IsUndoPossible() > 1)
    page.Undo();
  page.Undo();
  EXPECT_EQ(page.GetVirtualSize(), QSize(51, 51)) << "the oldest went first";
}

TEST_F(DiagramPage, UndoLimits)
{
  struct Case {
    int limit;
    int snapshots;
    std::vector<int> kept; // widths of the kept snapshots, oldest first
  } cases[] = {
    {3, 4, {2, 3, 4}},
    {3, 2, {1, 2}},
    {0, 5, {1, 2, 3, 4, 5}},
    {1, 3, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    CDiagramEntityContainer undoPage;
    undoPage.SetUndoStackSize(c.limit);
    for (int i = 1; i <= c.snapshots; ++i) {
      undoPage.SetVirtualSize(QSize(i, 0));
      undoPage.Snapshot();
    }
    std::vector<int> kept;
    while (undoPage.IsUndoPossible()) {
      undoPage.Undo();
      kept.insert(kept.begin(), undoPage.GetVirtualSize().width());
    }
    EXPECT_EQ(kept, c.kept);
  }

  // A lowered limit trims the stack at the next snapshot.
  CDiagramEntityContainer lowered;
  for (int i = 0; i < 6; ++i)
    lowered.Snapshot();
  lowered.SetUndoStackSize(2);
  lowered.Snapshot();
  EXPECT_EQ(lowered.IsUndoPossible(), 2);
}

TEST_F(DiagramPage, UndoRestoresObjectsGroupsAndPaper)
{
  page.Undo();
  EXPECT_EQ(page.GetSize(), 0);
  EXPECT_FALSE(page.IsModified()) << "nothing to undo changes nothing";

  AddObjects(3);
  page.SetVirtualSize(QSize(800, 600));
  page.GetAt(0)->Select(TRUE);
  page.GetAt(1)->Select(TRUE);
  page.Group();
  const int group = page.GetAt(0)->GetGroup();
  page.Snapshot();

  page.Ungroup();
  page.RemoveAt(2);
  page.SetVirtualSize(QSize(100, 100));
  page.SetModified(FALSE);
  page.Undo();

  EXPECT_EQ(Order(), "123");
  EXPECT_EQ(page.GetVirtualSize(), QSize(800, 600));
  EXPECT_EQ(page.GetAt(0)->GetGroup(), group);
  EXPECT_EQ(page.GetAt(1)->GetGroup(), group);
  EXPECT_EQ(page.GetAt(2)->GetGroup(), 0);
  EXPECT_EQ(page.GetAt(1)->GetParent(), &page);
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(page.IsUndoPossible(), 0);

  page.Snapshot();
  page.Snapshot();
  page.PopUndo();
  EXPECT_EQ(page.IsUndoPossible(), 1);
  page.Clear();
  EXPECT_EQ(page.GetSize(), 0);
  EXPECT_EQ(page.IsUndoPossible(), 0);
  EXPECT_FALSE(page.IsModified());
}

// The object menu's Cut with several objects selected cuts them all, and
// the one snapshot the editor takes before the command brings them back.
TEST_F(DiagramPage, ObjectCutTakesEverySelectedObjectInOneStep)
{
  AddObjects(5);
  page.GetAt(1)->Select(TRUE);
  page.GetAt(2)->Select(TRUE);
  page.GetAt(4)->SetGroup(8);
  page.GetAt(3)->SetGroup(8);
  page.GetAt(4)->Select(TRUE);

  page.Snapshot();
  page.SendMessageToObjects(OBJCMD_CUT, TRUE, nullptr);
  EXPECT_EQ(Order(), "1");
  ASSERT_EQ(page.ObjectsInPaste(), 4);
  EXPECT_TRUE(page.IsModified());

  page.Undo();
  EXPECT_EQ(Order(), "12345");
  EXPECT_EQ(page.IsUndoPossible(), 0);

  page.UnselectAll();
  page.Paste();
  EXPECT_EQ(Order(), "123452345");
}

TEST_F(DiagramPage, CutOfOneGroupMemberCutsTheGroup)
{
  AddObjects(3);
  page.GetAt(0)->SetGroup(6);
  page.GetAt(2)->SetGroup(6);
  page.Cut(page.GetAt(2));
  EXPECT_EQ(Order(), "2");
  EXPECT_EQ(page.ObjectsInPaste(), 2);

  // An ungrouped, unselected object goes alone.
  page.Cut(page.GetAt(0));
  EXPECT_EQ(page.GetSize(), 0);
  EXPECT_EQ(page.ObjectsInPaste(), 1);
}

TEST_F(DiagramPage, CommandsGoToTheFirstSelectedObjectOnly)
{
  AddObjects(3);
  page.GetAt(1)->Select(TRUE);
  page.GetAt(2)->Select(TRUE);
  page.SendMessageToObjects(OBJCMD_BOTTOM, TRUE, nullptr);
  EXPECT_EQ(Order(), "213");
  EXPECT_TRUE(page.IsModified());

  page.SetModified(FALSE);
  page.UnselectAll();
  page.SendMessageToObjects(OBJCMD_BOTTOM, TRUE, nullptr);
  EXPECT_EQ(Order(), "213");
  EXPECT_FALSE(page.IsModified());
}

TEST_F(DiagramPage, ExtentOfTheDrawing)
{
  EXPECT_EQ(page.GetStartPoint(), QPoint(2000, 2000));
  EXPECT_EQ(page.GetTotalSize(), QSize(-1999, -1999));

  auto first = std::make_unique<CDiagramEntity>();
  first->SetRect(100, 50, 300, 150);
  auto second = std::make_unique<CDiagramEntity>();
  second->SetRect(20, 80, 60, 120);
  page.Add(std::move(first));
  page.Add(std::move(second));
  EXPECT_EQ(page.GetStartPoint(), QPoint(20, 50));
  EXPECT_EQ(page.GetTotalSize(), QSize(280, 100));
}

TEST_F(DiagramPage, PaperLine)
{
  page.SetVirtualSize(QSize(800, 600));
  const std::string line = page.GetString();
  EXPECT_EQ(line, "paper:800,600;");
  struct Case {
    const char* line;
    bool read;
    QSize size;
  } cases[] = {
    {"paper:800,600;", true, QSize(800, 600)},
    {"paper:800,600", true, QSize(800, 60)},
    {" paper : 640,480; ", true, QSize(640, 480)},
    {"Paper:800,600;", false, QSize(1, 1)},
    {"paper:800;", false, QSize(1, 1)},
    {"paper:1,2,3;", false, QSize(1, 1)},
    {"paper800,600;", false, QSize(1, 1)},
    {"paper:", false, QSize(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    page.SetVirtualSize(QSize(1, 1));
    EXPECT_EQ(page.FromString(c.line), c.read ? TRUE : FALSE);
    EXPECT_EQ(page.GetVirtualSize(), c.size);
  }
}

TEST_F(DiagramPage, ModifiedFlag)
{
  EXPECT_FALSE(page.IsModified());
  page.RemoveAll();
  EXPECT_FALSE(page.IsModified()) << "an empty page keeps its flag";
  AddObjects(2);
  page.SelectAll();
  page.Snapshot();
  EXPECT_FALSE(page.IsModified());
  page.RemoveAllSelected();
  EXPECT_TRUE(page.IsModified());
}

} // namespace diagram_container_test
