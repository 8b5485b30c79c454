#include "controls/docview/Document.h"

#include <algorithm>

TZ_IMPLEMENT_DYNAMIC(CDocument, CObject)

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

std::vector<QWidget*> CDocument::GetViews() const
{
  std::vector<QWidget*> views;
  for (const QPointer<QWidget>& view : m_views)
    if (view)
      views.push_back(view.data());
  return views;
}

void CDocument::AddView(QWidget* view)
{
  if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
    m_views.emplace_back(view);
}

void CDocument::RemoveView(QWidget* view)
{
  m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                               [view](const QPointer<QWidget>& v) { return !v || v.data() == view; }),
                m_views.end());
}

BOOL CDocument::OnNewDocument()
{
  m_bModified = FALSE;
  return TRUE;
}
