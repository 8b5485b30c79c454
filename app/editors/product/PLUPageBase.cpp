/*
 * Connects a property page with the product record it edits. OnSetActive loads the current record
 * and OnKillActive stores it. Both the storing and the change mark go through LoadedRecord, which
 * compares the current record's key with the one LoadPage remembered.
 */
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

CPLUItem* CPLUPageBase::LoadedRecord() const
{
  CPLUItem* record = CurrentRecord();
  // Also null when the record has been given another number since it was loaded; the page then
  // writes nothing.
  return record && m_loadedKey != 0 && record->values.PLUNumber == m_loadedKey ? record : nullptr;
}

void CPLUPageBase::LoadPage(const CPLUItem& record)
{
  // Set before the controls are filled, so LoadedRecord already recognises the record while
  // LoadRecord runs.
  m_loadedKey = record.values.PLUNumber;
  LoadRecord(record);
}

BOOL CPLUPageBase::OnSetActive()
{
  if (m_pView)
    m_pView->UpdateVersionText();
  // With no current record the controls and the remembered key stay as they were.
  if (const CPLUItem* record = CurrentRecord()) {
    LoadPage(*record);
    UpdateData(FALSE);
  }
  return CManagedPropertyPage::OnSetActive();
}

BOOL CPLUPageBase::OnKillActive()
{
  // The controls are checked first; a failed check writes nothing.
  if (!CManagedPropertyPage::OnKillActive())
    return FALSE;
  CPLUItem* record = LoadedRecord();
  if (record && m_pView) {
    // Stored first, so that the view commits the record with the page's values in it.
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
  if (CPLUItem* record = LoadedRecord()) {
    record->SetModified(1);
    // A loaded record came from m_pDocument, so the pointer is not null here.
    m_pDocument->SetModifiedFlag(TRUE);
  }
}
