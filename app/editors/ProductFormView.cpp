#include "app/editors/ProductFormView.h"
#include "app/gui/Document.h"

TZ_IMPLEMENT_DYNCREATE(CProductFormView, CPageManager)

CProductFormView::CProductFormView() = default;

CProductFormView::~CProductFormView() = default;

void CProductFormView::OnInitialUpdate()
{
  if (GetDocument())
    m_strTitle = GetDocument()->GetTitle();
  CPageManager::OnInitialUpdate();
  SetHeaderText(m_strTitle);
}
