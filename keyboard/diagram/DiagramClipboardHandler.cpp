#include "keyboard/diagram/DiagramClipboardHandler.h"

#include "keyboard/diagram/DiagramEntityContainer.h"

#include <algorithm>

namespace {

// A buffered clone belongs to no page: the page it came from may be gone
// before the paste, and a grouped clone must not select on that page.
std::unique_ptr<CDiagramEntity> BufferedClone(CDiagramEntity* obj)
{
  auto clone = obj->Clone();
  clone->SetParent(nullptr);
  clone->Select(TRUE);
  clone->MoveRect(10.0, 10.0);
  return clone;
}

} // namespace

CDiagramClipboardHandler::CDiagramClipboardHandler() = default;

CDiagramClipboardHandler::~CDiagramClipboardHandler() { ClearPaste(); }

void CDiagramClipboardHandler::Copy(CDiagramEntity* obj)
{
  ClearPaste();
  if (obj)
    m_paste.push_back(BufferedClone(obj));
}

void CDiagramClipboardHandler::CopyAllSelected(CDiagramEntityContainer* container)
{
  ClearPaste();
  for (const auto& obj : container->GetData()) {
    if (!obj->IsSelected())
      continue;
    auto clone = BufferedClone(obj.get());
    clone->SetGroup(obj->GetGroup());
    m_paste.push_back(std::move(clone));
  }
}

void CDiagramClipboardHandler::Paste(CDiagramEntityContainer* container)
{
  // Each paste makes groups of its own, so pasted groups never merge with
  // the originals or with an earlier paste.
  std::vector<int> oldGroups;
  std::vector<int> newGroups;
  for (const auto& obj : m_paste) {
    const int group = obj->GetGroup();
    if (group != 0 && std::find(oldGroups.begin(), oldGroups.end(), group) == oldGroups.end()) {
      oldGroups.push_back(group);
      newGroups.push_back(CGroupFactory::GetNewGroup());
    }
  }
  for (const auto& obj : m_paste) {
    auto clone = obj->Clone();
    const int group = obj->GetGroup();
    int newGroup = 0;
    if (group != 0)
      newGroup = newGroups[static_cast<std::size_t>(std::find(oldGroups.begin(), oldGroups.end(), group) - oldGroups.begin())];
    clone->SetGroup(newGroup);
    container->Add(std::move(clone));
  }
}

int CDiagramClipboardHandler::ObjectsInPaste() { return static_cast<int>(m_paste.size()); }

void CDiagramClipboardHandler::ClearPaste()
{
  while (!m_paste.empty())
    m_paste.pop_back();
}

CDiagramClipboardHandler::Buffer* CDiagramClipboardHandler::GetData() { return &m_paste; }
