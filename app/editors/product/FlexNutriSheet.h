// The flexible nutrition page of the product editor: a sheet of its own
// inside the page with the three nutrition texts, the panel's set-up and the
// nutrient amounts of the current record. The view offers it instead of the
// fixed nutrition pages for generations with flexible nutrition.
#pragma once
#include "app/pages/PageContract.h"
#include "controls/widgets/ChildPropertyPage.h"

#include <memory>
#include <vector>

class CFlexNutriNutrient;
class CFlexNutriSetup;
class CProductDoc;
class CProductFormView;
class CTextEditor;

class CFlexNutriSheet : public CChildPropertyPage, public CPageContract {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CFlexNutriSheet)
public:
  static constexpr int IDD = 1000;
  static constexpr int kNutriTexts = 3;
  // The record's first nutrition text.
  static constexpr int kFirstNutriText = 4;

  CFlexNutriSheet();
  ~CFlexNutriSheet() override;

  BOOL OnInitDialog() override;
  // The page contract, passed on to the sheet's active page.
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL UpdatePageData(BOOL saveAndValidate) override;
  void OnPageCreated() override;

  // The text pages follow the limits: only the generation's nutrition texts
  // can be edited.
  void PrepareTextPages();

  CFlexNutriSetup* SetupPage() const { return m_setup.get(); }
  CFlexNutriNutrient* NutrientPage() const { return m_nutrients.get(); }
  CTextEditor* TextPage(int index) const;

private:
  void AddNutriTextPages();
  // The pages' contract as the page manager would call it.
  static CPageContract* ContractOf(CPropertyPage* page);

  std::unique_ptr<CFlexNutriSetup> m_setup;
  std::unique_ptr<CFlexNutriNutrient> m_nutrients;
  std::vector<std::unique_ptr<CTextEditor>> m_textPages;
  CProductFormView* m_pView = nullptr;
  CProductDoc* m_pDocument = nullptr;
};
