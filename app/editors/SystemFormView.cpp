#include "app/editors/SystemFormView.h"
#include "app/gui/Document.h"

TZ_IMPLEMENT_DYNCREATE(CSystemFormView, CPageManager)

CSystemFormView::CSystemFormView() = default;

CSystemFormView::~CSystemFormView() = default;

void CSystemFormView::OnInitialUpdate()
{
  if (GetDocument())
    m_strTitle = GetDocument()->GetTitle();
  CPageManager::OnInitialUpdate();
  SetHeaderText(m_strTitle);
}
