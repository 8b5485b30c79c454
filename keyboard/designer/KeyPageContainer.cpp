#include "keyboard/designer/KeyPageContainer.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/diagram/GroupFactory.h"

#include <algorithm>
#include <new>

namespace {

bool IsEmpty(const CRect& rect) { return rect.Width() <= 0 || rect.Height() <= 0; }

// An empty rectangle adds nothing to a union.
CRect UnionRect(const CRect& a, const CRect& b)
{
  if (IsEmpty(a))
    return IsEmpty(b) ? CRect() : b;
  if (IsEmpty(b))
    return a;
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

bool Holds(const CDiagramEntityArray& objs, const CDiagramEntity* obj)
{
  return std::any_of(objs.begin(), objs.end(), [obj](const auto& held) { return held.get() == obj; });
}

} // namespace

CKeyboardContainer::CKeyboardContainer() : CDiagramEntityContainer(nullptr) {}

CKeyboardContainer::~CKeyboardContainer() = default;

void CKeyboardContainer::CloneLinked(const CDiagramEntityArray& objs, bool selectedOnly, const CloneAdjust& adjust,
                                     const CloneSink& sink)
{
  auto cloneOne = [&](CDiagramEntity* source) {
    auto clone = CloneWithGroup(source);
    if (adjust)
      adjust(*clone, *source);
    return sink(std::move(clone));
  };

  // The array may change under a sink that adds to it: walk a fixed list.
  std::vector<CDiagramEntity*> sources;
  for (const auto& obj : objs)
    sources.push_back(obj.get());

  for (CDiagramEntity* obj : sources) {
    if (selectedOnly && !obj->IsSelected())
      continue;
    auto* button = dynamic_cast<CKeyButton*>(obj);
    if (obj->GetGroup() == 0 || !button) {
      cloneOne(obj);
      continue;
    }
    if (!button->IsGroupLeader())
      continue;
    std::vector<CKeyButton*> clones;
    CKeyButton* leader = nullptr;
    // A member that is no longer among the objects is left out rather than
    // read: a list is only as good as the edits that kept it.
    const std::vector<CKeyButton*> members = button->GetGroupMembers();
    for (CKeyButton* member : members) {
      if (!Holds(objs, member))
        continue;
      auto* clone = dynamic_cast<CKeyButton*>(cloneOne(member));
      if (!clone)
        continue;
      clones.push_back(clone);
      if (clone->IsGroupLeader())
        leader = clone;
    }
    if (leader) {
      leader->GetGroupMembers() = clones;
      CKeyButton::CopyLeaderPointer(leader);
    }
  }
}

CKeyButton* CKeyboardContainer::NominateLeader(std::vector<CKeyButton*>& members)
{
  const std::size_t n = members.size();
  if (n == 0)
    return nullptr;

  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 1; j < n; ++j) {
      const CRect ri = members[i]->GetRect();
      const CRect rj = members[j]->GetRect();
      const bool sameRow = ri.top == rj.top && ri.bottom == rj.bottom;
      const bool sameColumn = ri.left == rj.left && ri.right == rj.right;
      if (sameRow && ri.left == rj.right) {
        members[i]->SetLeftSideGroup();
        members[j]->SetRightSideGroup();
      }
      if (sameColumn && ri.top == rj.bottom) {
        members[i]->SetTopSideGroup();
        members[j]->SetBottomSideGroup();
      }
      if (sameRow && ri.right == rj.left) {
        members[i]->SetRightSideGroup();
        members[j]->SetLeftSideGroup();
      }
      if (sameColumn && ri.bottom == rj.top) {
        members[i]->SetBottomSideGroup();
        members[j]->SetTopSideGroup();
      }
    }
  }

  CRect all;
  CKeyButton* leader = nullptr;
  LONG smallestLeft = members[0]->GetRect().left;
  for (CKeyButton* member : members) {
    const CRect rect = member->GetRect();
    all = UnionRect(all, rect);
    if (!member->GetLeftSideGroup() && !member->GetTopSideGroup() && rect.left <= smallestLeft) {
      leader = member;
      smallestLeft = rect.left;
    }
  }
  if (!leader)
    return nullptr;

  const CRect own = leader->GetRect();
  const LONG left = all.left - own.left;
  const LONG top = all.top - own.top;
  leader->SetGroupBounds(CRect(left, top, left + all.Width(), top + all.Height()));
  leader->SetGroupLeader();
  leader->GetGroupMembers() = members;
  CKeyButton::CopyLeaderPointer(leader);
  return leader;
}

void CKeyboardContainer::Group()
{
  if (GetSelectCount() == 0)
    return;
  const int group = CGroupFactory::GetNewGroup();
  std::vector<CKeyButton*> members;
  for (const auto& obj : GetData()) {
    auto* button = dynamic_cast<CKeyButton*>(obj.get());
    if (!button || !button->IsSelected())
      continue;
    button->ResetToDefault();
    button->SetGroup(group);
    members.push_back(button);
  }
  if (CKeyButton* leader = NominateLeader(members))
    Front(leader);
  SetModified(TRUE);
}

void CKeyboardContainer::Ungroup()
{
  bool changed = false;
  for (const auto& obj : GetData()) {
    auto* button = dynamic_cast<CKeyButton*>(obj.get());
    if (!button || !button->IsSelected() || button->GetGroup() == 0)
      continue;
    button->ResetToDefault();
    changed = true;
  }
  if (changed)
    SetModified(TRUE);
}

void CKeyboardContainer::Snapshot()
{
  auto& stack = GetUndo();
  const int limit = GetUndoStackSize();
  if (limit > 0) {
    while (static_cast<int>(stack.size()) >= limit)
      stack.erase(stack.begin());
  }

  std::unique_ptr<CUndoItem> undo;
  while (!undo) {
    try {
      undo = std::make_unique<CUndoItem>();
    } catch (const std::bad_alloc&) {
      if (stack.empty())
        return;
      stack.erase(stack.begin());
    }
  }

  undo->pt = GetVirtualSize();
  CUndoItem* item = undo.get();
  CloneLinked(
    GetData(), false,
    // A snapshot's copies belong to no page, so selecting one never reaches
    // the live buttons.
    [](CDiagramEntity& clone, CDiagramEntity&) { clone.SetParent(nullptr); },
    [item](std::unique_ptr<CDiagramEntity> clone) {
      CDiagramEntity* held = clone.get();
      item->arr.push_back(std::move(clone));
      return held;
    });
  stack.push_back(std::move(undo));
}

void CKeyboardContainer::Undo()
{
  auto& stack = GetUndo();
  if (stack.empty())
    return;
  RemoveAll();
  CUndoItem* item = stack.back().get();
  CloneLinked(item->arr, false, nullptr, [this](std::unique_ptr<CDiagramEntity> clone) {
    CDiagramEntity* held = clone.get();
    Add(std::move(clone));
    return held;
  });
  SetVirtualSize(item->pt);
  stack.pop_back();
}

CKeyboardClipboard::CKeyboardClipboard() = default;

CKeyboardClipboard::~CKeyboardClipboard() = default;

void CKeyboardClipboard::CopyAllSelected(CDiagramEntityContainer* page)
{
  ClearPaste();
  if (!page)
    return;
  Buffer* buffer = GetData();
  // The copies are linked among themselves at once: a cut frees the sources
  // before any paste.
  CKeyboardContainer::CloneLinked(
    page->GetData(), true,
    [](CDiagramEntity& clone, CDiagramEntity&) {
      clone.SetParent(nullptr);
      clone.Select(TRUE);
      clone.MoveRect(10.0, 10.0);
    },
    [buffer](std::unique_ptr<CDiagramEntity> clone) {
      CDiagramEntity* held = clone.get();
      buffer->push_back(std::move(clone));
      return held;
    });
}

void CKeyboardClipboard::Paste(CDiagramEntityContainer* page)
{
  if (!page)
    return;
  Buffer* buffer = GetData();
  // Each paste makes groups of its own, so two pastes never merge.
  std::vector<std::pair<int, int>> renumber;
  for (const auto& obj : *buffer) {
    const int group = obj->GetGroup();
    if (group == 0)
      continue;
    const bool known = std::any_of(renumber.begin(), renumber.end(), [group](const auto& p) { return p.first == group; });
    if (!known)
      renumber.emplace_back(group, CGroupFactory::GetNewGroup());
  }
  CKeyboardContainer::CloneLinked(
    *buffer, false,
    [&renumber](CDiagramEntity& clone, CDiagramEntity& source) {
      int group = 0;
      for (const auto& [from, to] : renumber) {
        if (from == source.GetGroup())
          group = to;
      }
      clone.SetGroup(group);
    },
    [page](std::unique_ptr<CDiagramEntity> clone) {
      CDiagramEntity* held = clone.get();
      page->Add(std::move(clone));
      return held;
    });
}
