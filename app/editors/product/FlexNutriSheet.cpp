/*
 * Runs a property sheet nested inside one page of the product editor, with pages for the nutrition
 * texts, the set-up and the nutrient amounts. OnPageCreated starts the initialisation, which looks
 * up the view and its document, makes the text pages and adds the pages in display order. From
 * then on the sheet acts as a relay: activation and deactivation go to the page in front, new
 * limits to the pages already initialised. The page objects belong to the sheet through
 * unique_ptr, while the view and the document are only borrowed.
 */
#include "app/editors/product/FlexNutriSheet.h"

#include "app/editors/product/FlexNutriNutrient.h"
#include "app/editors/product/FlexNutriSetup.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/TextEditor.h"
#include "app/editors/product/TextRules.h"
#include "core/app/AppCore.h"

#include <cstdio>

TZ_IMPLEMENT_DYNCREATE(CFlexNutriSheet, CChildPropertyPage)

CFlexNutriSheet::CFlexNutriSheet()
  : CChildPropertyPage(IDD, 0, 0, 0), m_setup(std::make_unique<CFlexNutriSetup>()),
    m_nutrients(std::make_unique<CFlexNutriNutrient>())
{
}

CFlexNutriSheet::~CFlexNutriSheet()
{
  // The pages leave the sheet before they go, the page in front last, so
  // that no other page is brought forward meanwhile.
  CPropertyPage* active = GetActivePage();
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i) != active)
      RemovePage(i);
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i) == active)
      RemovePage(i);
}

// Gives null for an index out of range, and for any index before OnInitDialog, since m_textPages
// is empty until then.
CTextEditor* CFlexNutriSheet::TextPage(int index) const
{
  return index >= 0 && index < static_cast<int>(m_textPages.size()) ? m_textPages[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

// A cross cast at run time: a page without the contract yields null, and the callers then use the
// page's own functions or skip it.
CPageContract* CFlexNutriSheet::ContractOf(CPropertyPage* page)
{
  return dynamic_cast<CPageContract*>(page);
}

// ---- Creation ---------------------------------------------------------------------------

void CFlexNutriSheet::OnPageCreated()
{
  InitDialog();
}

BOOL CFlexNutriSheet::OnInitDialog()
{
  // Climbs from the direct parent until a CProductFormView turns up. Without one both pointers
  // stay null and PrepareTextPages returns at once.
  for (QWidget* parent = parentWidget(); parent && !m_pView; parent = parent->parentWidget())
    m_pView = dynamic_cast<CProductFormView*>(parent);
  m_pDocument = m_pView ? m_pView->GetProductDoc() : nullptr;
  for (int i = 0; i < kNutriTexts; ++i)
    m_textPages.push_back(std::make_unique<CTextEditor>());
  // Indexes m_textPages, so the loop above has to fill it first.
  AddNutriTextPages();
  PrepareTextPages();
  AddPage(m_setup.get());
  AddPage(m_nutrients.get());
  return CChildPropertyPage::OnInitDialog();
}

void CFlexNutriSheet::AddNutriTextPages()
{
  const std::string title = GetLangString(18, "nutriText", 7745);
  for (int i = 0; i < kNutriTexts; ++i) {
    CTextEditor* page = m_textPages[static_cast<std::size_t>(i)].get();
    char caption[128];
    std::snprintf(caption, sizeof caption, "%s %d", title.c_str(), i + 1);
    page->SetCaption(std::string(caption));
    // Pages 0, 1 and 2 edit the record's texts 4, 5 and 6, while their captions count from 1.
    page->SetTextIndex(kFirstNutriText + i);
    AddPage(page);
  }
}

void CFlexNutriSheet::PrepareTextPages()
{
  if (!m_pDocument)
    return;
  const EDIT_LIMITS& limits = m_pDocument->GetEditLimits();
  const plutext::TextLimits texts = plutext::ReadTextLimits(limits);
  for (int i = 0; i < static_cast<int>(m_textPages.size()); ++i) {
    CTextEditor* page = m_textPages[static_cast<std::size_t>(i)].get();
    // With a nutriTextCount of 2, pages 0 and 1 are editable and page 2 is not, though it stays in
    // the sheet.
    page->SetEditable(i < texts.nutriTextCount ? 1 : 0);
    page->ResetLastLength();
    page->SetHighestSpecialChar(static_cast<BYTE>(texts.maxSpecialChar[0]));
    // Every nutrition text takes the length of the first.
    page->SetMaxLength(texts.lengths[kFirstNutriText]);
    page->EnableFormatting(texts.textEffectsAllowed ? TRUE : FALSE);
    page->SetCharacterSet(m_pDocument->m_nDefaultLanguage);
  }
}

// ---- Page contract ------------------------------------------------------------------------

BOOL CFlexNutriSheet::OnSetActive()
{
  PrepareTextPages();
  if (m_pView)
    m_pView->UpdateVersionText();
  CPropertyPage* active = GetActivePage();
  if (!active || !active->IsInitialized())
    return TRUE;
  CPageContract* contract = ContractOf(active);
  return contract ? contract->OnSetActive() : active->OnSetActive();
}

BOOL CFlexNutriSheet::OnKillActive()
{
  CPropertyPage* active = GetActivePage();
  // No initialised page in front means there is nobody to ask, so TRUE lets the sheet be left.
  if (!active || !active->IsInitialized())
    return TRUE;
  CPageContract* contract = ContractOf(active);
  return contract ? contract->OnKillActive() : active->OnKillActive();
}

LRESULT CFlexNutriSheet::OnWizardNext()
{
  // Every page with a window takes the new limits, not only the one in front.
  for (int i = 0; i < GetPageCount(); ++i)
    if (CPropertyPage* page = GetPage(i); page && page->IsInitialized())
      if (CPageContract* contract = ContractOf(page))
        contract->OnWizardNext();
  return 0;
}

BOOL CFlexNutriSheet::UpdatePageData(BOOL saveAndValidate)
{
  return UpdateData(saveAndValidate);
}
