// What the page manager asks of the pages it hosts. A CPropertyPage is asked
// through its own virtuals; any other page (a printable page, a view) takes
// part by deriving from CPageContract as well, and a page with neither simply
// accepts every change.
#pragma once
#include "platform/types/WinTypes.h"

class CPageContract {
public:
  virtual ~CPageContract() = default;

  // The page is about to be shown; FALSE refuses.
  virtual BOOL OnSetActive() { return TRUE; }
  // The page is about to be left; FALSE keeps the user on it (the page has
  // said why).
  virtual BOOL OnKillActive() { return TRUE; }
  // Re-applies the editor limits to the controls; the result is not read.
  virtual LRESULT OnWizardNext() { return 0; }
  // TRUE takes the controls into the data; FALSE when a check failed.
  virtual BOOL UpdatePageData(BOOL saveAndValidate)
  {
    (void)saveAndValidate;
    return TRUE;
  }
  // The page's window was made and placed for the first time (a dialog's
  // initialisation, a view's initial update).
  virtual void OnPageCreated() {}
  // A view is placed by CPageManager::CreatePageView; a dialog page is not.
  virtual bool IsViewPage() const { return false; }
};
