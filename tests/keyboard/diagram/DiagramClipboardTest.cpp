// The in-process clipboard of diagram objects and the editor menu's states.
#include "keyboard/diagram/DiagramClipboardHandler.h"
#include "keyboard/diagram/DiagramEditor.h"
#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <map>
#include <memory>

namespace diagram_clipboard_test {

void AddObject(CDiagramEntityContainer& page, double left, int group, BOOL selected)
{
  auto obj = std::make_unique<CDiagramEntity>();
  obj->SetRect(left, 0, left + 20, 20);
  obj->SetGroup(group);
  CDiagramEntity* added = obj.get();
  page.Add(std::move(obj));
  added->Select(selected);
}

TEST(DiagramClipboard, CopiesAreSelectedAndTenUnitsOff)
{
  CDiagramEntityContainer page;
  AddObject(page, 0, 0, FALSE);
  page.Copy(page.GetAt(0));
  ASSERT_EQ(page.ObjectsInPaste(), 1);
  page.Paste();
  ASSERT_EQ(page.GetSize(), 2);
  EXPECT_EQ(page.GetAt(1)->GetRect(), CRect(10, 10, 30, 30));
  EXPECT_TRUE(page.GetAt(1)->IsSelected());
  EXPECT_FALSE(page.GetAt(0)->IsSelected());

  // A second paste lies exactly on the first.
  page.Paste();
  EXPECT_EQ(page.GetAt(2)->GetRect(), CRect(10, 10, 30, 30));
}

TEST(DiagramClipboard, CopyReplacesTheBufferAndEmptySelectionEmptiesIt)
{
  CDiagramEntityContainer page;
  AddObject(page, 0, 0, TRUE);
  AddObject(page, 50, 0, TRUE);
  page.CopyAllSelected();
  EXPECT_EQ(page.ObjectsInPaste(), 2);
  page.Copy(page.GetAt(1));
  EXPECT_EQ(page.ObjectsInPaste(), 1);
  page.UnselectAll();
  page.CopyAllSelected();
  EXPECT_EQ(page.ObjectsInPaste(), 0);
  page.Copy(page.GetAt(0));
  page.ClearPaste();
  EXPECT_EQ(page.ObjectsInPaste(), 0);
}

TEST(DiagramClipboard, EveryPasteRenumbersGroups)
{
  CDiagramEntityContainer source;
  AddObject(source, 0, 7, TRUE);
  AddObject(source, 30, 0, TRUE);
  AddObject(source, 60, 7, TRUE);
  source.CopyAllSelected();

  CGroupFactory::SetGroup(7);
  CDiagramEntityContainer target;
  target.SetClipboardHandler(source.GetClipboardHandler());
  target.Paste();
  target.Paste();
  ASSERT_EQ(target.GetSize(), 6);
  std::map<int, int> members;
  for (int i = 0; i < target.GetSize(); ++i)
    ++members[target.GetAt(i)->GetGroup()];
  EXPECT_EQ(members, (std::map<int, int>{{0, 2}, {8, 2}, {9, 2}}));
  EXPECT_EQ(target.GetAt(0)->GetGroup(), 8);
  EXPECT_EQ(target.GetAt(3)->GetGroup(), 9);
  EXPECT_EQ(target.GetAt(0)->GetParent(), &target);

  // The buffer keeps its own numbers.
  EXPECT_EQ((*source.GetClipboardHandler()->GetData())[0]->GetGroup(), 7);
}

TEST(DiagramClipboard, SharedHandlerOutlivesThePageItCopiedFrom)
{
  CDiagramClipboardHandler shared;
  CDiagramEntityContainer target(&shared);
  {
    CDiagramEntityContainer source(&shared);
    AddObject(source, 0, 4, TRUE);
    AddObject(source, 30, 4, TRUE);
    source.CopyAllSelected();
  }
  for (const auto& obj : *shared.GetData())
    EXPECT_EQ(obj->GetParent(), nullptr);
  target.Paste();
  EXPECT_EQ(target.GetSize(), 2);
  EXPECT_EQ(target.GetSelectCount(), 2);
}

TEST(DiagramClipboard, InternalHandlerStandsInWhenNoneIsSet)
{
  CDiagramEntityContainer page;
  EXPECT_EQ(page.GetClipboardHandler(), nullptr);
  EXPECT_EQ(page.ObjectsInPaste(), 0);
  EXPECT_NE(page.GetClipboardHandler(), nullptr);

  CDiagramClipboardHandler other;
  page.SetClipboardHandler(&other);
  EXPECT_EQ(page.GetClipboardHandler(), &other);
  page.SetClipboardHandler(nullptr);
  AddObject(page, 0, 0, FALSE);
  page.Copy(page.GetAt(0));
  EXPECT_EQ(other.ObjectsInPaste(), 0);
  EXPECT_EQ(page.ObjectsInPaste(), 1);
}

TEST(DiagramMenu, EnableStates)
{
  struct Case {
    BOOL anySelected;
    int inPaste;
    int selectCount;
    bool cut;
    bool paste;
    bool group;
  } cases[] = {
    {FALSE, 0, 0, false, false, false},
    {TRUE, 0, 1, true, false, false},
    {TRUE, 1, 2, true, true, true},
    {FALSE, 2, 0, false, true, false},
    {TRUE, 0, 3, true, false, true},
  };
  CDiagramMenu menu;
  EXPECT_EQ(menu.FindAction(ID_EDIT_CUT), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anySelected << c.inPaste << c.selectCount);
    CDiagramEntityContainer page;
    AddObject(page, 0, 0, FALSE);
    AddObject(page, 30, 0, FALSE);
    if (c.inPaste == 1)
      page.Copy(page.GetAt(0));
    if (c.inPaste == 2) {
      page.SelectAll();
      page.CopyAllSelected();
    }
    QMenu* built = menu.PrepareMenu(c.anySelected, &page, c.selectCount);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->actions().size(), 6);
    EXPECT_EQ(menu.FindAction(ID_EDIT_CUT)->isEnabled(), c.cut);
    EXPECT_EQ(menu.FindAction(ID_EDIT_COPY)->isEnabled(), c.cut);
    EXPECT_EQ(menu.FindAction(ID_EDIT_PASTE)->isEnabled(), c.paste);
    EXPECT_EQ(menu.FindAction(ID_DIAGRAM_GROUP)->isEnabled(), c.group);
    EXPECT_EQ(menu.FindAction(ID_DIAGRAM_UNGROUP)->isEnabled(), c.group);
  }
  EXPECT_FALSE(menu.PrepareMenu(TRUE, nullptr, 2)->actions().at(2)->isEnabled()) << "no page, nothing to paste";
  EXPECT_EQ(menu.FindAction(ID_EDIT_PASTE)->text().toStdString(), "Paste");
}

TEST(DiagramMenu, StatesFollowTheEditor)
{
  CDiagramEntityContainer page;
  AddObject(page, 0, 0, FALSE);
  AddObject(page, 30, 0, FALSE);
  CDiagramEditor editor;
  editor.Create(0, QRect(0, 0, 300, 200), nullptr, &page);
  CDiagramMenu menu;
  menu.PrepareMenu(&editor);
  EXPECT_FALSE(menu.FindAction(ID_EDIT_CUT)->isEnabled());
  EXPECT_FALSE(menu.FindAction(ID_EDIT_PASTE)->isEnabled());
  EXPECT_FALSE(menu.FindAction(ID_DIAGRAM_GROUP)->isEnabled());

  page.SelectAll();
  page.CopyAllSelected();
  menu.PrepareMenu(&editor);
  EXPECT_TRUE(menu.FindAction(ID_EDIT_CUT)->isEnabled());
  EXPECT_TRUE(menu.FindAction(ID_EDIT_PASTE)->isEnabled());
  EXPECT_TRUE(menu.FindAction(ID_DIAGRAM_GROUP)->isEnabled());
}

} // namespace diagram_clipboard_test
