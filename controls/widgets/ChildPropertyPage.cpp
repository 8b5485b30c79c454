/*
 * Embeds a property sheet with its own tabs in a property page. Pages are first listed by pointer;
 * OnInitDialog puts the listed ones into the sheet, places it and creates it. After that, AddPage
 * and RemovePage by index add or take away tabs while the list keeps its entries, so an index
 * stays valid. Saving, OK, Cancel and sibling queries are passed on to the sheet or its active
 * page.
 */
#include "controls/widgets/ChildPropertyPage.h"

#include "platform/ddx/DataExchange.h"
#include "platform/exceptions/InvalidArgException.h"
#include "platform/pages/PropertySheet.h"

#include <QFrame>
#include <QGroupBox>
#include <QTabWidget>

TZ_IMPLEMENT_DYNCREATE(CChildPropertyPage, CPropertyPage)

CChildPropertyPage::CChildPropertyPage() : CChildPropertyPage(0, 0, 0, 0) {}

CChildPropertyPage::CChildPropertyPage(UINT templateId, UINT captionId, UINT startPage, UINT placeholderId)
  : CPropertyPage(templateId, captionId), m_sheet(new CPropertySheet(this)), m_startPage(startPage),
    m_placeholderId(placeholderId)
{
  m_sheet->hide();
}

CChildPropertyPage::~CChildPropertyPage() = default;

// Only lists the page; once OnInitDialog has run, it also needs AddPage with its index to get a
// tab. A null page is ignored and takes no index.
void CChildPropertyPage::AddPage(CPropertyPage* page)
{
  if (page)
    m_pages.emplace_back(page);
}

CPropertyPage* CChildPropertyPage::ListedPage(int index) const
{
  // Null for an index out of range and also for a page destroyed since it was listed, as the list
  // holds QPointers. Both cases throw.
  CPropertyPage* page = GetPage(index);
  if (!page)
    AfxThrowInvalidArgException();
  return page;
}

void CChildPropertyPage::AddPage(int index) { m_sheet->AddPage(ListedPage(index)); }

void CChildPropertyPage::RemovePage(int index) { m_sheet->RemovePage(ListedPage(index)); }

// Empties the sheet but not the list, so AddPage by index can bring a page back.
void CChildPropertyPage::RemoveAll()
{
  for (const QPointer<CPropertyPage>& page : m_pages)
    m_sheet->RemovePage(page.data());
}

CPropertyPage* CChildPropertyPage::GetPage(int index) const
{
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].data() : nullptr;
}

CPropertyPage* CChildPropertyPage::GetActivePage() const { return m_sheet->GetActivePage(); }

BOOL CChildPropertyPage::SetActivePage(CPropertyPage* page) { return m_sheet->SetActivePage(page); }

BOOL CChildPropertyPage::OnInitDialog()
{
  const BOOL result = CPropertyPage::OnInitDialog();
  // With nothing listed the sheet is not created and stays hidden, as the constructor left it.
  if (m_pages.empty())
    return result;
  for (const QPointer<CPropertyPage>& page : m_pages)
    m_sheet->AddPage(page.data());
  m_sheet->GetTabControl()->setUsesScrollButtons(true); // one row of tabs, never stacked rows
  m_sheet->setGeometry(SheetRect());
  // A start page that is not there leaves the first page in front.
  m_sheet->SetActivePage(static_cast<int>(m_startPage));
  m_sheet->Create(this);
  return result;
}

// Tries the placeholder first, then the control in the parent, then the whole page. Only the last
// sets m_fillsPage, which makes resizeEvent keep the sheet at the page's size; in the other cases
// it stays where it was put.
QRect CChildPropertyPage::SheetRect()
{
  m_fillsPage = false;
  if (m_placeholderId != 0) {
    if (const QWidget* placeholder = findChild<QWidget*>(DialogControlName(static_cast<int>(m_placeholderId)))) {
      QRect rect = placeholder->geometry();
      // geometry() is relative to the placeholder's own parent, so a nested placeholder is mapped
      // to this page.
      if (placeholder->parentWidget() != this)
        rect.moveTopLeft(placeholder->parentWidget()->mapTo(this, rect.topLeft()));
      // Below a group box's title, then inside its frame.
      if (qobject_cast<const QGroupBox*>(placeholder))
        rect.setTop(rect.top() + PLACEHOLDER_MARGIN);
      return rect.adjusted(PLACEHOLDER_MARGIN, PLACEHOLDER_MARGIN, -PLACEHOLDER_MARGIN, -PLACEHOLDER_MARGIN);
    }
  }
  if (m_parentControlId != -1 && parentWidget()) {
    if (const QWidget* control = parentWidget()->findChild<QWidget*>(DialogControlName(m_parentControlId))) {
      const auto* frame = qobject_cast<const QFrame*>(control);
      const int border = frame ? frame->frameWidth() : 0;
      // Takes only the control's size, less its frame; the sheet starts at the page's own corner.
      return QRect(QPoint(0, 0), control->size()).adjusted(border, border, -border, -border);
    }
  }
  m_fillsPage = true;
  return rect();
}

void CChildPropertyPage::resizeEvent(QResizeEvent* event)
{
  CPropertyPage::resizeEvent(event);
  if (m_fillsPage)
    m_sheet->setGeometry(rect());
}

void CChildPropertyPage::DoDataExchange(CDataExchange* pDX)
{
  // The active page saves before this page's own exchange, and its refusal fails the whole save. A
  // page not yet initialised is not asked.
  if (pDX->m_bSaveAndValidate) {
    CPropertyPage* active = m_sheet->GetActivePage();
    if (active && active->IsInitialized() && !active->UpdateData(TRUE))
      pDX->Fail();
  }
  CPropertyPage::DoDataExchange(pDX);
}

void CChildPropertyPage::OnOK()
{
  // The inner sheet handles the button before this page does; OnCancel keeps the same order.
  m_sheet->PressButton(PSBTN_OK);
  CPropertyPage::OnOK();
}

void CChildPropertyPage::OnCancel()
{
  m_sheet->PressButton(PSBTN_CANCEL);
  CPropertyPage::OnCancel();
}

LRESULT CChildPropertyPage::OnQuerySiblings(WPARAM wParam, LPARAM lParam)
{
  CPropertyPage* active = m_sheet->GetActivePage();
  // Answers 0 when no initialised page is active.
  return active && active->IsInitialized() ? active->OnQuerySiblings(wParam, lParam) : 0;
}
