/*
 * Keeps the tab widget's current tab and the sheet's active page in step, and lets a page veto
 * being left. A tab change arrives in OnCurrentChanged, which asks the old page and then either
 * puts it back in front or has Activate initialise and notify the new one. Nothing is activated
 * until the sheet has been created or first shown. While m_switching is set, the sheet is changing
 * tabs itself and OnCurrentChanged ignores the signal.
 */
#include "platform/pages/PropertySheet.h"

#include "platform/exceptions/InvalidArgException.h"
#include "platform/pages/PropertyPage.h"

#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(QWidget* parent) : QWidget(parent), m_tabs(new QTabWidget(this))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
  connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnCurrentChanged);
}

CPropertySheet::~CPropertySheet()
{
  // The pages belong to their owner: keep Qt from deleting them with the tabs.
  m_switching = true;
  while (CPropertyPage* page = GetPage(0))
    DetachPage(page);
}

void CPropertySheet::Create(QWidget* parent)
{
  if (parent && parent != parentWidget())
    setParent(parent);
  // Set before show(), so showEvent leaves the activation to the call below.
  m_created = true;
  show();
  Activate(GetActivePage());
}

void CPropertySheet::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (!m_created) {
    m_created = true;
    Activate(GetActivePage());
  }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
  if (!page || page->m_sheet == this)
    return;
  if (page->m_sheet)
    page->m_sheet->RemovePage(page);
  // Set before addTab, which can activate the page at once; its OnInitDialog can then already use
  // GetSheet().
  page->m_sheet = this;
  const QString caption = page->GetCaption().isEmpty() ? page->windowTitle() : page->GetCaption();
  // The first page becomes current here, which activates it on a created sheet.
  m_tabs->addTab(page, caption);
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
  if (!page || page->m_sheet != this)
    return;
  const bool wasActive = page == m_active;
  // Removing the current tab makes Qt select another one. That signal is held back until the page
  // is fully detached, and the newly current page is then activated below. The removed page is not
  // asked through OnKillActive.
  m_switching = true;
  DetachPage(page);
  m_switching = false;
  if (wasActive) {
    m_active = nullptr;
    Activate(GetActivePage());
  }
}

void CPropertySheet::RemovePage(int index)
{
  CPropertyPage* page = GetPage(index);
  if (!page)
    AfxThrowInvalidArgException();
  RemovePage(page);
}

void CPropertySheet::DetachPage(CPropertyPage* page)
{
  m_tabs->removeTab(m_tabs->indexOf(page));
  page->m_sheet = nullptr;
  // Removing a tab does not delete its widget; clearing the parent keeps the page from being
  // deleted along with the sheet.
  page->setParent(nullptr);
  if (page == m_active)
    m_active = nullptr;
}

int CPropertySheet::GetPageCount() const { return m_tabs->count(); }

CPropertyPage* CPropertySheet::GetPage(int index) const
{
  // The cast needs every tab to hold a CPropertyPage, so tabs must be added through AddPage.
  return index >= 0 && index < m_tabs->count() ? static_cast<CPropertyPage*>(m_tabs->widget(index)) : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
  return page && page->m_sheet == this ? m_tabs->indexOf(const_cast<CPropertyPage*>(page)) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_tabs->currentIndex()); }

int CPropertySheet::GetActiveIndex() const { return m_tabs->currentIndex(); }

BOOL CPropertySheet::SetActivePage(int index)
{
  if (!GetPage(index))
    return FALSE;
  m_tabs->setCurrentIndex(index);
  // A refusal has already been handled when setCurrentIndex returns. With page 0 active and
  // refusing, SetActivePage(2) moves to tab 2, OnCurrentChanged moves back to 0, and 0 == 2 gives
  // FALSE.
  return m_tabs->currentIndex() == index;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::OnCurrentChanged(int index)
{
  if (m_switching || !m_created)
    return;
  CPropertyPage* next = GetPage(index);
  if (next == m_active)
    return;
  if (m_active && m_active->IsInitialized() && !m_active->OnKillActive()) {
    // The page's fields are not right: it stays in front.
    m_switching = true;
    m_tabs->setCurrentWidget(m_active);
    m_switching = false;
    return;
  }
  Activate(next);
}

void CPropertySheet::Activate(CPropertyPage* page)
{
  if (!m_created || !page || page == m_active)
    return;
  // Recorded before the handlers run, so a nested Activate of the same page returns at once.
  m_active = page;
  page->InitDialog();
  page->OnSetActive();
}

BOOL CPropertySheet::PressButton(int button)
{
  if (button != PSBTN_OK && button != PSBTN_CANCEL)
    return FALSE;
  if (button == PSBTN_OK) {
    // A page never initialised holds no fields of the user's to check or keep.
    CPropertyPage* active = GetActivePage();
    // Only the active page is checked here; a page the user switched away from went through
    // OnKillActive at that time.
    if (active && active->IsInitialized() && !active->OnKillActive())
      return FALSE;
  }
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (!page->IsInitialized())
      continue;
    if (button == PSBTN_OK)
      page->OnOK();
    else
      page->OnCancel();
  }
  return TRUE;
}

LRESULT CPropertySheet::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
  // Pages are asked in tab order, and those behind the first nonzero answer are not asked at all.
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (!page->IsInitialized())
      continue;
    if (const LRESULT answer = page->OnQuerySiblings(wParam, lParam))
      return answer;
  }
  return 0;
}
