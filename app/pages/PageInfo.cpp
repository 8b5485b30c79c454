#include "app/pages/PageInfo.h"

#include "app/pages/PageContract.h"
#include "platform/pages/PropertyPage.h"

#include <QWidget>

CPageInfo::CPageInfo() = default;
CPageInfo::~CPageInfo() = default;

QWidget* CPageInfo::Window() const
{
  return dynamic_cast<QWidget*>(pPage);
}

CPageContract* CPageInfo::Contract() const
{
  return dynamic_cast<CPageContract*>(pPage);
}

namespace {
CPropertyPage* AsPropertyPage(CObject* page)
{
  return page && page->IsKindOf(TZ_RUNTIME_CLASS(CPropertyPage)) ? static_cast<CPropertyPage*>(page) : nullptr;
}
} // namespace

BOOL CPageInfo::CallSetActive() const
{
  if (CPageContract* contract = Contract())
    return contract->OnSetActive();
  if (CPropertyPage* page = AsPropertyPage(pPage))
    return page->OnSetActive();
  return TRUE;
}

BOOL CPageInfo::CallKillActive() const
{
  if (CPageContract* contract = Contract())
    return contract->OnKillActive();
  if (CPropertyPage* page = AsPropertyPage(pPage))
    return page->OnKillActive();
  return TRUE;
}

void CPageInfo::CallWizardNext() const
{
  if (CPageContract* contract = Contract())
    contract->OnWizardNext();
}

BOOL CPageInfo::CallUpdateData(BOOL saveAndValidate) const
{
  if (CPageContract* contract = Contract())
    return contract->UpdatePageData(saveAndValidate);
  if (CPropertyPage* page = AsPropertyPage(pPage))
    return page->UpdateData(saveAndValidate);
  return TRUE;
}

void CPageInfo::CallPageCreated() const
{
  if (CPageContract* contract = Contract())
    contract->OnPageCreated();
  else if (CPropertyPage* page = AsPropertyPage(pPage))
    page->InitDialog();
}
