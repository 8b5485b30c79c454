#include "app/editors/product/PLUPageBase.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"

TZ_IMPLEMENT_DYNCREATE(CPLUPageBase, CManagedPropertyPage)

CPLUPageBase::CPLUPageBase(UINT templateId, UINT captionId, QWidget* parent)
  : CManagedPropertyPage(templateId, captionId, parent)
{
}

CPLUPageBase::~CPLUPageBase() = default;

BOOL CPLUPageBase::OnInitDialog()
{
  // Shown outside the product editor the page simply has no view.
  for (QWidget* parent = parentWidget(); parent && !m_pView; parent = parent->parentWidget())
    m_pView = dynamic_cast<CProductFormView*>(parent);
  m_pDocument = m_pView ? m_pView->GetProductDoc() : nullptr;
  CManagedPropertyPage::OnInitDialog();
  return TRUE;
}

CPLUItem* CPLUPageBase::CurrentRecord() const
{
  return m_pDocument ? m_pDocument->GetCurrentPLU() : nullptr;
}

BOOL CPLUPageBase::OnSetActive()
{
  if (m_pView)
    m_pView->UpdateVersionText();
  if (const CPLUItem* record = CurrentRecord()) {
    LoadRecord(*record);
    UpdateData(FALSE);
  }
  return CManagedPropertyPage::OnSetActive();
}

BOOL CPLUPageBase::OnKillActive()
{
  // The controls are checked first; a failed check writes nothing.
  if (!CManagedPropertyPage::OnKillActive())
    return FALSE;
  CPLUItem* record = CurrentRecord();
  if (record && m_pView) {
    StoreRecord(*record);
    m_pView->CommitRecord(this, *record);
  }
  return TRUE;
}

void CPLUPageBase::LoadRecord(const CPLUItem& record)
{
  (void)record;
}

void CPLUPageBase::StoreRecord(CPLUItem& record)
{
  (void)record;
}

void CPLUPageBase::MarkRecordChanged()
{
  if (CPLUItem* record = CurrentRecord()) {
    record->SetModified(1);
    m_pDocument->SetModifiedFlag(TRUE);
  }
}
