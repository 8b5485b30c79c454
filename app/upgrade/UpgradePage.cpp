#include "app/upgrade/UpgradePage.h"

CUpgradePage::CUpgradePage(UINT templateId, CUpdateWizSheet* sheet) : CPropertyPage(templateId), m_wizSheet(sheet)
{
}
