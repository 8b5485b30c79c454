// Keyboard pages and their clipboard: choosing a group's leader and flags,
// grouping and ungrouping, undo that keeps groups linked among the restored
// buttons, and copy and paste of whole groups between pages.
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/diagram/GroupFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace key_page_container_test {

CKeyButton* AddButton(CDiagramEntityContainer& page, CRect rect)
{
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(rect);
  CKeyButton* raw = button.get();
  page.Add(std::move(button));
  return raw;
}

// A button as an edit leaves it: colours, text, assignment and one item.
CKeyButton* AddDressedButton(CDiagramEntityContainer& page, CRect rect)
{
  CKeyButton* button = AddButton(page, rect);
  button->SetColour(0x0000FF);
  button->SetBorderColour(0x00FF00);
  button->SetQText(QStringLiteral("Apples"));
  button->SetAssignType(3);
  button->SetValue(42);
  auto item = CKeyFactory::Create(KEYOBJ_TEXT);
  item->SetRect(CRect(2, 2, 20, 10));
  button->GetItemContainer()->Add(std::move(item));
  return button;
}

std::vector<CKeyButton*> Buttons(const CDiagramEntityContainer& page)
{
  std::vector<CKeyButton*> buttons;
  for (const auto& obj : page.GetData())
    buttons.push_back(dynamic_cast<CKeyButton*>(obj.get()));
  return buttons;
}

bool OnPage(const CDiagramEntityContainer& page, const CKeyButton* button)
{
  const auto buttons = Buttons(page);
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// Every group of the page keeps the invariants: one leader listing every
// member (on this page), every other member pointing at it.
void ExpectGroupsLinked(const CDiagramEntityContainer& page)
{
  for (CKeyButton* button : Buttons(page)) {
    ASSERT_NE(button, nullptr);
    if (button->GetGroup() == 0)
      continue;
    const auto& members = button->GetGroupMembers();
    ASSERT_FALSE(members.empty());
    if (button->IsGroupLeader()) {
      EXPECT_NE(std::find(members.begin(), members.end(), button), members.end());
      for (CKeyButton* member : members) {
        ASSERT_TRUE(OnPage(page, member)) << "leader lists a button of another page";
        EXPECT_EQ(member->GetGroup(), button->GetGroup());
      }
    } else {
      CKeyButton* leader = members.front();
      ASSERT_TRUE(OnPage(page, leader)) << "member points at a button of another page";
      EXPECT_TRUE(leader->IsGroupLeader());
      EXPECT_EQ(leader->GetGroup(), button->GetGroup());
      const auto& list = leader->GetGroupMembers();
      EXPECT_NE(std::find(list.begin(), list.end(), button), list.end());
    }
  }
}

class KeyPageContainerTest : public ::testing::Test {
protected:
  void SetUp() override { CGroupFactory::SetGroup(0); }

  // The 2 x 2 block of 50-unit keys, all selected.
  std::vector<CKeyButton*> AddBlock(CDiagramEntityContainer& target, bool dressed = false)
  {
    const CRect rects[] = {{0, 0, 50, 50}, {50, 0, 100, 50}, {0, 50, 50, 100}, {50, 50, 100, 100}};
    std::vector<CKeyButton*> block;
    for (const CRect& rect : rects) {
      CKeyButton* button = dressed ? AddDressedButton(target, rect) : AddButton(target, rect);
      button->Select(TRUE);
      block.push_back(button);
    }
    return block;
  }

  CKeyboardContainer page;
};

// ---- Leader and side flags ----------------------------------------------

struct LeaderCase {
  const char* name;
  std::vector<CRect> rects;
  std::vector<DWORD> flags;
  int leader;
  CRect bounds;
};

TEST(KeyPageLeader, FlagsLeaderAndBoundsFollowTheMembersPlaces)
{
  const LeaderCase cases[] = {
    {"2 x 2 block",
     {{0, 0, 50, 50}, {50, 0, 100, 50}, {0, 50, 50, 100}, {50, 50, 100, 100}},
     {0xC, 0x9, 0x6, 0x3},
     0,
     {0, 0, 100, 100}},
    {"gap of 10", {{0, 0, 50, 50}, {60, 0, 110, 50}}, {0, 0}, 0, {0, 0, 110, 50}},
    {"column listed bottom first", {{0, 50, 50, 100}, {0, 0, 50, 50}}, {0x2, 0x8}, 1, {0, 0, 50, 100}},
    {"L shape led from below", {{50, 0, 100, 50}, {0, 50, 50, 100}, {50, 50, 100, 100}}, {0x8, 0x4, 0x3}, 1,
     {0, -50, 100, 50}},
    {"corner only", {{0, 0, 50, 50}, {50, 50, 100, 100}}, {0, 0}, 0, {0, 0, 100, 100}},
    {"half a side", {{0, 0, 50, 50}, {50, 25, 100, 75}}, {0, 0}, 0, {0, 0, 100, 75}},
  };
  for (const LeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CKeyButton>> owned;
    std::vector<CKeyButton*> members;
    for (const CRect& rect : c.rects) {
      owned.push_back(std::make_unique<CKeyButton>());
      owned.back()->SetRect(rect);
      members.push_back(owned.back().get());
    }
    CKeyButton* leader = CKeyboardContainer::NominateLeader(members);
    ASSERT_EQ(leader, members[static_cast<std::size_t>(c.leader)]);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const DWORD expected = c.flags[i] | (static_cast<int>(i) == c.leader ? KEYGROUP_LEADER : 0);
      EXPECT_EQ(members[i]->GetGroupFlags(), expected) << "member " << i;
      if (static_cast<int>(i) != c.leader) {
        EXPECT_EQ(members[i]->GetGroupMembers().front(), leader) << "member " << i;
      }
    }
    EXPECT_EQ(leader->GetGroupBounds(1.0), c.bounds);
    EXPECT_EQ(leader->GetGroupMembers(), members);
  }
}

TEST(KeyPageLeader, NoMembersGiveNoLeader)
{
  std::vector<CKeyButton*> none;
  EXPECT_EQ(CKeyboardContainer::NominateLeader(none), nullptr);
}

TEST(KeyPageLeader, MemberWithoutListIsRefused)
{
  CKeyButton first;
  CKeyButton second;
  first.SetRect(CRect(0, 0, 50, 50));
  second.SetRect(CRect(50, 0, 100, 50));
  second.GetGroupMembers().clear();
  std::vector<CKeyButton*> members{&first, &second};
  EXPECT_THROW(CKeyboardContainer::NominateLeader(members), std::invalid_argument);
}

// ---- Group and ungroup ---------------------------------------------------

TEST_F(KeyPageContainerTest, GroupBlanksTheButtonsAndPutsTheLeaderLast)
{
  const auto block = AddBlock(page, true);
  page.SetModified(FALSE);
  page.Group();

  const int group = CGroupFactory::GetGroup();
  EXPECT_EQ(group, 1);
  ASSERT_EQ(page.GetSize(), 4);
  EXPECT_EQ(page.GetAt(3), block[0]) << "the leader draws over its members";
  for (CKeyButton* button : block) {
    EXPECT_EQ(button->GetGroup(), group);
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(button->GetColour(), 0xFFFFFFu);
    EXPECT_EQ(button->GetBorderColour(), 0u);
    EXPECT_FALSE(button->HasText());
    EXPECT_EQ(button->GetItemContainer()->GetSize(), 0);
    EXPECT_EQ(button->GetAssignType(), 0);
    EXPECT_EQ(button->GetValue(), 0);
  }
  EXPECT_TRUE(block[0]->IsGroupLeader());
  EXPECT_EQ(block[0]->GetGroupMembers().size(), 4u);
  ExpectGroupsLinked(page);
  EXPECT_TRUE(page.IsModified());
}

TEST_F(KeyPageContainerTest, GroupWithNothingSelectedChangesNothing)
{
  CKeyButton* button = AddDressedButton(page, CRect(0, 0, 50, 50));
  page.SetModified(FALSE);
  page.Group();
  EXPECT_EQ(button->GetGroup(), 0);
  EXPECT_TRUE(button->HasText());
  EXPECT_FALSE(page.IsModified());
  EXPECT_EQ(CGroupFactory::GetGroup(), 0);
}

TEST_F(KeyPageContainerTest, UngroupBlanksSelectedGroupsOnlyAndMarksThePage)
{
  const auto block = AddBlock(page);
  page.Group();
  CKeyButton* loose = AddDressedButton(page, CRect(200, 0, 250, 50));
  loose->Select(TRUE);
  block[1]->Select(TRUE);
  page.SetModified(FALSE);

  page.Ungroup();

  for (CKeyButton* button : block) {
    EXPECT_EQ(button->GetGroup(), 0);
    EXPECT_EQ(button->GetGroupFlags(), 0u);
    ASSERT_EQ(button->GetGroupMembers().size(), 1u);
    EXPECT_EQ(button->GetGroupMembers().front(), button);
    EXPECT_FALSE(button->IsSelected());
  }
  EXPECT_TRUE(loose->HasText()) << "an ungrouped button is not touched";
  EXPECT_TRUE(loose->IsSelected());
  EXPECT_TRUE(page.IsModified()) << "ungrouping is an edit";
}

TEST_F(KeyPageContainerTest, UngroupWithoutSelectedGroupLeavesThePageUnmodified)
{
  const auto block = AddBlock(page);
  page.Group();
  AddButton(page, CRect(200, 0, 250, 50))->Select(TRUE);
  page.SetModified(FALSE);
  page.Ungroup();
  EXPECT_FALSE(page.IsModified());
  EXPECT_TRUE(block[0]->IsGroupLeader());
}

// ---- Snapshot and undo ---------------------------------------------------

TEST_F(KeyPageContainerTest, UndoRestoresGroupsLinkedToTheRestoredButtons)
{
  const auto block = AddBlock(page);
  AddButton(page, CRect(200, 0, 250, 50));
  page.Group();
  const int group = block[0]->GetGroup();
  page.SetVirtualSize(QSize(560, 448));
  page.Snapshot();

  page.SetVirtualSize(QSize(100, 100));
  block[2]->Select(TRUE);
  page.RemoveAllSelected();
  ASSERT_EQ(page.GetSize(), 1);

  page.Undo();
  ASSERT_EQ(page.GetSize(), 5);
  EXPECT_EQ(page.GetVirtualSize(), QSize(560, 448));
  EXPECT_EQ(page.IsUndoPossible(), 0);
  ExpectGroupsLinked(page);

  const auto restored = Buttons(page);
  const auto leader = std::find_if(restored.begin(), restored.end(), [](CKeyButton* b) { return b->IsGroupLeader(); });
  ASSERT_NE(leader, restored.end());
  EXPECT_EQ((*leader)->GetGroup(), group);
  EXPECT_EQ((*leader)->GetGroupMembers().size(), 4u);
  EXPECT_EQ((*leader)->GetGroupBounds(1.0), CRect(0, 0, 100, 100));
  // Flags come back with their buttons: the one at the top left joins right
  // and below.
  for (CKeyButton* member : (*leader)->GetGroupMembers()) {
    if (member->GetRect() == CRect(50, 50, 100, 100)) {
      EXPECT_EQ(member->GetGroupFlags(), 0x3u);
    }
  }
}

TEST_F(KeyPageContainerTest, UndoIsASnapshotNotAView)
{
  CKeyButton* button = AddButton(page, CRect(0, 0, 50, 50));
  button->SetColour(0x123456);
  page.Snapshot();
  button->SetColour(0x654321);
  page.Undo();
  ASSERT_EQ(page.GetSize(), 1);
  EXPECT_EQ(Buttons(page)[0]->GetColour(), 0x123456u);
}

TEST_F(KeyPageContainerTest, SnapshotsStayWithinTheLimitAndUndoWithoutOneDoesNothing)
{
  AddButton(page, CRect(0, 0, 50, 50));
  page.Undo();
  EXPECT_EQ(page.GetSize(), 1);

  page.SetUndoStackSize(2);
  for (int i = 0; i < 3; ++i)
    page.Snapshot();
  EXPECT_EQ(page.IsUndoPossible(), 2);
}

// ---- Clipboard -----------------------------------------------------------

TEST_F(KeyPageContainerTest, PastingACopiedGroupTwiceMakesTwoIndependentGroups)
{
  CKeyboardClipboard clip;
  page.SetClipboardHandler(&clip);
  const auto block = AddBlock(page);
  page.Group();
  const int source = block[0]->GetGroup();
  block[0]->Select(TRUE);
  page.CopyAllSelected();
  ASSERT_EQ(clip.ObjectsInPaste(), 4);

  CKeyboardContainer other;
  other.SetClipboardHandler(&clip);
  other.Paste();
  other.Paste();
  EXPECT_EQ(clip.ObjectsInPaste(), 4) << "the buffer stays";
  ASSERT_EQ(other.GetSize(), 8);
  ExpectGroupsLinked(other);

  std::vector<int> groups;
  for (CKeyButton* button : Buttons(other)) {
    EXPECT_NE(button->GetGroup(), source);
    EXPECT_TRUE(button->IsSelected());
    if (std::find(groups.begin(), groups.end(), button->GetGroup()) == groups.end())
      groups.push_back(button->GetGroup());
  }
  EXPECT_EQ(groups.size(), 2u);
  for (CKeyButton* button : Buttons(other)) {
    if (button->IsGroupLeader()) {
      EXPECT_EQ(button->GetRect(), CRect(10, 10, 60, 60));
    }
  }
}

TEST_F(KeyPageContainerTest, CopiedLooseButtonsAndGroupsLandOffsetAndSelected)
{
  CKeyboardClipboard clip;
  page.SetClipboardHandler(&clip);
  AddBlock(page);
  page.Group();
  CKeyButton* loose = AddDressedButton(page, CRect(200, 0, 250, 50));
  page.SelectAll();
  page.CopyAllSelected();
  EXPECT_EQ(clip.ObjectsInPaste(), 5);

  CKeyboardContainer other;
  clip.Paste(&other);
  ASSERT_EQ(other.GetSize(), 5);
  const auto pasted = Buttons(other);
  const auto copy = std::find_if(pasted.begin(), pasted.end(), [](CKeyButton* b) { return b->GetGroup() == 0; });
  ASSERT_NE(copy, pasted.end());
  EXPECT_EQ((*copy)->GetRect(), CRect(210, 10, 260, 60));
  EXPECT_EQ((*copy)->GetTextString(), loose->GetTextString());
  EXPECT_EQ((*copy)->GetParent(), &other);
  ExpectGroupsLinked(other);
}

TEST_F(KeyPageContainerTest, CutGroupPastesAfterItsSourcesAreGone)
{
  CKeyboardClipboard clip;
  CKeyboardContainer other;
  {
    CKeyboardContainer source;
    source.SetClipboardHandler(&clip);
    AddBlock(source);
    source.Group();
    source.GetAt(3)->Select(TRUE);
    source.Cut(source.GetAt(3));
    EXPECT_EQ(source.GetSize(), 0);
  }
  clip.Paste(&other);
  ASSERT_EQ(other.GetSize(), 4);
  ExpectGroupsLinked(other);
}

TEST_F(KeyPageContainerTest, CopyWithNothingSelectedEmptiesTheBuffer)
{
  CKeyboardClipboard clip;
  page.SetClipboardHandler(&clip);
  CKeyButton* button = AddButton(page, CRect(0, 0, 50, 50));
  button->Select(TRUE);
  page.CopyAllSelected();
  ASSERT_EQ(clip.ObjectsInPaste(), 1);
  button->Select(FALSE);
  page.CopyAllSelected();
  EXPECT_EQ(clip.ObjectsInPaste(), 0);
}

} // namespace key_page_container_test
