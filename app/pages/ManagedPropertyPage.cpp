#include "app/pages/ManagedPropertyPage.h"

TZ_IMPLEMENT_DYNAMIC(CManagedPropertyPage, CPropertyPage)

CManagedPropertyPage::CManagedPropertyPage(UINT templateId, UINT captionId, QWidget* parent)
  : CPropertyPage(templateId, captionId, parent)
{
}

CManagedPropertyPage::~CManagedPropertyPage() = default;

BOOL CManagedPropertyPage::OnSetActive() { return CPropertyPage::OnSetActive(); }
BOOL CManagedPropertyPage::OnKillActive() { return CPropertyPage::OnKillActive(); }
LRESULT CManagedPropertyPage::OnWizardNext() { return 0; }
BOOL CManagedPropertyPage::UpdatePageData(BOOL saveAndValidate) { return UpdateData(saveAndValidate); }
void CManagedPropertyPage::OnPageCreated() { InitDialog(); }
