// What the three pages of the upgrade wizard share: the wizard's page steps
// (Next, Back, Finish) and the sheet they fill.
#pragma once
#include "platform/pages/PropertyPage.h"

class CUpdateWizSheet;

class CUpgradePage : public CPropertyPage {
  Q_OBJECT
public:
  CUpgradePage(UINT templateId, CUpdateWizSheet* sheet);

  // 0 goes on, -1 keeps the page.
  virtual LRESULT OnWizardNext() { return 0; }
  virtual LRESULT OnWizardBack() { return 0; }
  // FALSE keeps the wizard open.
  virtual BOOL OnWizardFinish() { return TRUE; }

  CUpdateWizSheet* GetWizSheet() const { return m_wizSheet; }

protected:
  CUpdateWizSheet* m_wizSheet;
};
