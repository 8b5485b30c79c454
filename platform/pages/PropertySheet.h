// The framework's property sheet: pages on tabs, of which one is active. A
// page may refuse to be left (OnKillActive); PressButton runs the pages' OK
// or Cancel handling as the sheet's buttons would. The sheet never owns its
// pages: a page removed, or left when the sheet dies, goes back to its owner
// without a parent.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPointer>
#include <QWidget>

class CPropertyPage;
class QTabWidget;

// The sheet's buttons, as the system numbers them.
enum : int { PSBTN_OK = 3, PSBTN_CANCEL = 5 };

class TZ418L1_EXPORT CPropertySheet : public QWidget {
  Q_OBJECT
public:
  explicit CPropertySheet(QWidget* parent = nullptr);
  ~CPropertySheet() override;

  // Puts the sheet into parent (if given) and shows it; the active page is
  // initialised and activated. Showing the sheet does the same.
  void Create(QWidget* parent = nullptr);
  bool IsCreated() const { return m_created; }

  // Appends page (taken off any other sheet first); null is ignored.
  void AddPage(CPropertyPage* page);
  // Takes page off the sheet; a page not on it is ignored.
  void RemovePage(CPropertyPage* page);
  // The same by index; an index outside the pages throws CInvalidArgException.
  void RemovePage(int index);

  int GetPageCount() const;
  // Null outside 0..GetPageCount() - 1.
  CPropertyPage* GetPage(int index) const;
  // -1 for a page not on the sheet.
  int GetPageIndex(const CPropertyPage* page) const;
  // Null without pages.
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // FALSE for an index outside the pages, or when the active page refused to
  // be left.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);

  // PSBTN_OK: the active page checks its fields (FALSE when it refuses), then
  // every initialised page gets OnOK. PSBTN_CANCEL: every initialised page
  // gets OnCancel. Other buttons do nothing and give FALSE.
  BOOL PressButton(int button);
  // Asks the initialised pages in turn; the first nonzero answer, else 0.
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  QTabWidget* GetTabControl() const { return m_tabs; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  friend class CPropertyPage;

  void OnCurrentChanged(int index);
  void Activate(CPropertyPage* page);
  // Drops page from the tabs without asking it anything.
  void DetachPage(CPropertyPage* page);

  QTabWidget* m_tabs;
  QPointer<CPropertyPage> m_active;
  bool m_created = false;
  bool m_switching = false;
};
