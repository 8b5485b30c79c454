/*
 * The base behaviour of a sheet's page: it fills its fields once when first activated and checks
 * them when it is about to be left. Both go through UpdateData, which hands the page's
 * DoDataExchange to the global function of the same name; derived pages override the handlers that
 * are empty here.
 */
#include "platform/pages/PropertyPage.h"

#include "platform/ddx/DataExchange.h"
#include "platform/pages/PropertySheet.h"

TZ_IMPLEMENT_DYNAMIC(CPropertyPage, CObject)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId, QWidget* parent)
  : QWidget(parent), m_templateId(templateId), m_captionId(captionId)
{
}

CPropertyPage::~CPropertyPage()
{
  // Off the sheet while still a page, so the sheet never meets a half-destroyed one.
  if (m_sheet)
    m_sheet->RemovePage(this);
}

void CPropertyPage::InitDialog()
{
  if (m_initialized)
    return;
  // Set before the handler runs, so that a call to InitDialog from within OnInitDialog does not
  // start it again.
  m_initialized = true;
  OnInitDialog();
}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate)
{
  return ::UpdateData(this, saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

BOOL CPropertyPage::OnInitDialog()
{
  UpdateData(FALSE);
  return TRUE;
}

void CPropertyPage::DoDataExchange(CDataExchange*) {}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

LRESULT CPropertyPage::OnQuerySiblings(WPARAM, LPARAM) { return 0; }
