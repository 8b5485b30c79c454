// A property page that carries a sheet of further pages inside itself, so a
// page of an editor can have tabs of its own. The sheet takes the place of a
// placeholder control on the page, or fills a control of the parent window,
// or else the page. The child pages are listed here but owned by the caller.
#pragma once
#include "platform/pages/PropertyPage.h"
#include "tz418L1_export.h"

#include <QPointer>

#include <vector>

class CPropertySheet;

class TZ418L1_EXPORT CChildPropertyPage : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CChildPropertyPage)
public:
  // How far the sheet keeps inside the placeholder, and how much lower it
  // starts below a group box's title.
  static constexpr int PLACEHOLDER_MARGIN = 12;

  CChildPropertyPage();
  // placeholderId: the control on the page whose place the sheet takes (0 none).
  CChildPropertyPage(UINT templateId, UINT captionId, UINT startPage, UINT placeholderId);
  ~CChildPropertyPage() override;

  // Lists page; it goes onto the sheet when this page is initialised.
  void AddPage(CPropertyPage* page);
  // Puts listed page index onto the sheet, or takes it off; an index outside
  // the list throws CInvalidArgException.
  void AddPage(int index);
  void RemovePage(int index);
  // Takes every listed page off the sheet; the list stays.
  void RemoveAll();
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Null past the end of the list.
  CPropertyPage* GetPage(int index) const;
  // The sheet's active page; null without pages.
  CPropertyPage* GetActivePage() const;
  BOOL SetActivePage(CPropertyPage* page);
  // Without a placeholder, the sheet fills the parent window's control id
  // (-1: the page itself).
  void SizeToParentControl(int id) { m_parentControlId = id; }

  CPropertySheet* GetSheet() const { return m_sheet; }
  UINT GetStartPage() const { return m_startPage; }

  BOOL OnInitDialog() override;
  // Saving: the active child page's fields first; its failure fails the exchange.
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam) override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  CPropertyPage* ListedPage(int index) const;
  QRect SheetRect();

  CPropertySheet* m_sheet;
  std::vector<QPointer<CPropertyPage>> m_pages;
  UINT m_startPage = 0;
  UINT m_placeholderId = 0;
  int m_parentControlId = -1;
  bool m_fillsPage = false;
};
