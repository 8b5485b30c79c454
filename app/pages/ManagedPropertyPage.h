// A property page that keeps the whole page contract, OnWizardNext included:
// the base of editor pages that are plain property pages.
#pragma once
#include "app/pages/PageContract.h"
#include "platform/pages/PropertyPage.h"

class CManagedPropertyPage : public CPropertyPage, public CPageContract {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CManagedPropertyPage)
public:
  explicit CManagedPropertyPage(UINT templateId = 0, UINT captionId = 0, QWidget* parent = nullptr);
  ~CManagedPropertyPage() override;

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL UpdatePageData(BOOL saveAndValidate) override;
  void OnPageCreated() override;
};
