#include "keyboard/diagram/DiagramEntityContainer.h"

#include <algorithm>
#include <new>
#include <set>

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(const std::string& text)
{
  std::string::size_type first = 0;
  std::string::size_type last = text.size();
  while (first < last && IsBlank(text[first]))
    ++first;
  while (last > first && IsBlank(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

} // namespace

CUndoItem::~CUndoItem() { arr.clear(); }

CDiagramEntityContainer::CDiagramEntityContainer(CDiagramClipboardHandler* clip) : m_clip(clip) {}

CDiagramEntityContainer::~CDiagramEntityContainer()
{
  m_objs.clear();
  m_undo.clear();
  m_dirty = FALSE;
}

std::string CDiagramEntityContainer::GetString() const
{
  return "paper:" + std::to_string(m_virtualSize.width()) + "," + std::to_string(m_virtualSize.height()) + ";";
}

BOOL CDiagramEntityContainer::FromString(const std::string& str)
{
  CFieldSplitter parts(str, ':');
  if (parts.GetSize() != 2)
    return FALSE;
  if (Trim(parts.GetAt(0)) != "paper")
    return FALSE;
  std::string data = Trim(parts.GetAt(1));
  // The closing ';' goes, whatever the last character is.
  if (!data.empty())
    data.pop_back();
  CFieldSplitter fields(data, ',');
  if (fields.GetSize() != 2)
    return FALSE;
  SetVirtualSize(QSize(fields.GetInt(0), fields.GetInt(1)));
  return TRUE;
}

void CDiagramEntityContainer::Export(std::vector<std::string>& stra, UINT format) const
{
  for (const auto& obj : m_objs)
    stra.push_back(obj->Export(format));
}

void CDiagramEntityContainer::SetClipboardHandler(CDiagramClipboardHandler* clip) { m_clip = clip; }

CDiagramClipboardHandler* CDiagramEntityContainer::GetClipboardHandler() { return m_clip; }

CDiagramClipboardHandler* CDiagramEntityContainer::CurrentClipboardHandler()
{
  if (!m_clip)
    m_clip = &m_internalClip;
  return m_clip;
}

CDiagramEntity* CDiagramEntityContainer::GetAt(int index) const
{
  if (index < 0 || index >= GetSize())
    return nullptr;
  return m_objs[static_cast<std::size_t>(index)].get();
}

void CDiagramEntityContainer::Add(std::unique_ptr<CDiagramEntity> obj)
{
  if (!obj)
    return;
  obj->SetParent(this);
  m_objs.push_back(std::move(obj));
  SetModified(TRUE);
}

void CDiagramEntityContainer::RemoveAt(int index)
{
  if (!GetAt(index))
    return;
  // Out of the array before it dies, so its destructor sees a consistent page.
  auto obj = std::move(m_objs[static_cast<std::size_t>(index)]);
  m_objs.erase(m_objs.begin() + index);
  obj.reset();
  SetModified(TRUE);
}

void CDiagramEntityContainer::RemoveAll()
{
  if (m_objs.empty())
    return;
  CDiagramEntityArray objs;
  objs.swap(m_objs);
  objs.clear();
  SetModified(TRUE);
}

void CDiagramEntityContainer::RemoveAllSelected()
{
  // A group goes whole, even when one of its members lost its selection.
  std::set<int> groups;
  for (const auto& obj : m_objs) {
    if (obj->IsSelected() && obj->GetGroup() != 0)
      groups.insert(obj->GetGroup());
  }
  for (int i = GetSize() - 1; i >= 0; --i) {
    const CDiagramEntity* obj = GetAt(i);
    if (obj->IsSelected() || groups.count(obj->GetGroup()) != 0)
      RemoveAt(i);
  }
}

void CDiagramEntityContainer::Remove(CDiagramEntity* obj)
{
  const int index = Find(obj);
  if (index != -1)
    RemoveAt(index);
}

void CDiagramEntityContainer::SelectAll()
{
  for (int i = 0; i < GetSize(); ++i)
    GetAt(i)->Select(TRUE);
}

void CDiagramEntityContainer::UnselectAll()
{
  for (int i = 0; i < GetSize(); ++i)
    GetAt(i)->Select(FALSE);
}

std::unique_ptr<CDiagramEntity> CDiagramEntityContainer::CloneWithGroup(CDiagramEntity* obj)
{
  auto clone = obj->Clone();
  clone->SetGroup(obj->GetGroup());
  return clone;
}

void CDiagramEntityContainer::Undo()
{
  if (m_undo.empty())
    return;
  RemoveAll();
  CUndoItem* undo = m_undo.back().get();
  for (const auto& obj : undo->arr)
    Add(CloneWithGroup(obj.get()));
  SetVirtualSize(undo->pt);
  m_undo.pop_back();
}

void CDiagramEntityContainer::Snapshot()
{
  // At or over the limit (it may have been lowered), the oldest go first.
  if (m_maxstacksize > 0) {
    while (static_cast<int>(m_undo.size()) >= m_maxstacksize)
      m_undo.erase(m_undo.begin());
  }

  std::unique_ptr<CUndoItem> undo;
  while (!undo) {
    try {
      undo = std::make_unique<CUndoItem>();
    } catch (const std::bad_alloc&) {
      if (m_undo.empty())
        return;
      m_undo.erase(m_undo.begin());
    }
  }

  undo->pt = m_virtualSize;
  for (const auto& obj : m_objs)
    undo->arr.push_back(CloneWithGroup(obj.get()));
  m_undo.push_back(std::move(undo));
}

void CDiagramEntityContainer::ClearUndo()
{
  while (!m_undo.empty())
    m_undo.pop_back();
}

void CDiagramEntityContainer::PopUndo()
{
  if (!m_undo.empty())
    m_undo.pop_back();
}

void CDiagramEntityContainer::Group()
{
  const int group = CGroupFactory::GetNewGroup();
  for (const auto& obj : m_objs) {
    if (obj->IsSelected())
      obj->SetGroup(group);
  }
}

void CDiagramEntityContainer::Ungroup()
{
  for (const auto& obj : m_objs) {
    if (obj->IsSelected())
      obj->SetGroup(0);
  }
}

void CDiagramEntityContainer::Duplicate(CDiagramEntity* obj)
{
  if (Find(obj) == -1)
    return;
  auto clone = obj->Clone();
  clone->SetRect(clone->GetLeft() + 10, clone->GetTop() + 10, clone->GetRight() + 10, clone->GetBottom() + 10);
  Add(std::move(clone));
}

void CDiagramEntityContainer::Cut(CDiagramEntity* obj)
{
  if (!obj)
    return;
  if (!obj->IsSelected() && obj->GetGroup() == 0) {
    Copy(obj);
    Remove(obj);
    return;
  }
  if (Find(obj) == -1)
    return;
  // Selecting a grouped object selects its group; the cut takes every
  // selected object into one clipboard copy, so one snapshot undoes it.
  obj->Select(TRUE);
  std::vector<CDiagramEntity*> grouped;
  for (const auto& other : m_objs) {
    if (other->IsSelected() && other->GetGroup() != 0)
      grouped.push_back(other.get());
  }
  for (CDiagramEntity* other : grouped)
    other->Select(TRUE);
  CopyAllSelected();
  RemoveAllSelected();
}

void CDiagramEntityContainer::Copy(CDiagramEntity* obj)
{
  if (obj)
    CurrentClipboardHandler()->Copy(obj);
}

void CDiagramEntityContainer::Up(CDiagramEntity* obj)
{
  const int index = Find(obj);
  if (GetAt(index) && GetAt(index + 1))
    Swap(index, index + 1);
}

void CDiagramEntityContainer::Down(CDiagramEntity* obj)
{
  const int index = Find(obj);
  if (GetAt(index) && GetAt(index - 1))
    Swap(index, index - 1);
}

void CDiagramEntityContainer::Front(CDiagramEntity* obj)
{
  const int index = Find(obj);
  if (index == -1)
    return;
  auto moved = std::move(m_objs[static_cast<std::size_t>(index)]);
  m_objs.erase(m_objs.begin() + index);
  m_objs.push_back(std::move(moved));
  SetModified(TRUE);
}

void CDiagramEntityContainer::Bottom(CDiagramEntity* obj)
{
  const int index = Find(obj);
  if (index == -1)
    return;
  auto moved = std::move(m_objs[static_cast<std::size_t>(index)]);
  m_objs.erase(m_objs.begin() + index);
  m_objs.insert(m_objs.begin(), std::move(moved));
  SetModified(TRUE);
}

void CDiagramEntityContainer::Paste() { CurrentClipboardHandler()->Paste(this); }

void CDiagramEntityContainer::CopyAllSelected() { CurrentClipboardHandler()->CopyAllSelected(this); }

int CDiagramEntityContainer::ObjectsInPaste() { return CurrentClipboardHandler()->ObjectsInPaste(); }

void CDiagramEntityContainer::ClearPaste() { CurrentClipboardHandler()->ClearPaste(); }

CDiagramClipboardHandler::Buffer* CDiagramEntityContainer::GetPaste() { return m_clip ? m_clip->GetData() : nullptr; }

void CDiagramEntityContainer::SendMessageToObjects(int command, BOOL selected, CDiagramEntity* sender, QWidget* from)
{
  BOOL stop = FALSE;
  const int count = GetSize();
  for (int i = 0; i < count; ++i) {
    // A handler may remove objects (a cut): later indices then give null.
    CDiagramEntity* obj = GetAt(i);
    if (obj && !stop && (!selected || obj->IsSelected())) {
      stop = obj->DoMessage(static_cast<UINT>(command), sender, from);
      SetModified(TRUE);
    }
  }
}

void CDiagramEntityContainer::Clear()
{
  RemoveAll();
  ClearUndo();
  SetModified(FALSE);
}

int CDiagramEntityContainer::GetSelectCount() const
{
  return static_cast<int>(
    std::count_if(m_objs.begin(), m_objs.end(), [](const auto& obj) { return obj->IsSelected() != FALSE; }));
}

QPoint CDiagramEntityContainer::GetStartPoint() const
{
  double x = 2000.0;
  double y = 2000.0;
  for (const auto& obj : m_objs) {
    x = std::min({x, obj->GetLeft(), obj->GetRight()});
    y = std::min({y, obj->GetTop(), obj->GetBottom()});
  }
  return QPoint(ToCoordinate(x + 0.5), ToCoordinate(y + 0.5));
}

QSize CDiagramEntityContainer::GetTotalSize() const
{
  double x = 0.0;
  double y = 0.0;
  for (const auto& obj : m_objs) {
    x = std::max({x, obj->GetLeft(), obj->GetRight()});
    y = std::max({y, obj->GetTop(), obj->GetBottom()});
  }
  const QPoint start = GetStartPoint();
  return QSize(ToCoordinate(x - start.x() + 0.5), ToCoordinate(y - start.y() + 0.5));
}

int CDiagramEntityContainer::Find(CDiagramEntity* obj) const
{
  int result = -1;
  for (int i = 0; i < GetSize(); ++i) {
    if (GetAt(i) == obj)
      result = i;
  }
  return result;
}

std::unique_ptr<CDiagramEntity> CDiagramEntityContainer::SetAt(int index, std::unique_ptr<CDiagramEntity> obj)
{
  auto old = std::move(m_objs[static_cast<std::size_t>(index)]);
  m_objs[static_cast<std::size_t>(index)] = std::move(obj);
  SetModified(TRUE);
  return old;
}

void CDiagramEntityContainer::Swap(int index1, int index2)
{
  if (!GetAt(index1) || !GetAt(index2))
    return;
  auto first = SetAt(index1, nullptr);
  auto second = SetAt(index2, std::move(first));
  SetAt(index1, std::move(second));
}
