// One page of a page manager: what it is, where its folder-bar item goes and
// whether it was entered.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>

class CObject;
class QWidget;
class CPageContract;

class CPageInfo {
public:
  CPageInfo();
  ~CPageInfo();
  CPageInfo(const CPageInfo&) = delete;
  CPageInfo& operator=(const CPageInfo&) = delete;

  // The page as a window; null when the object is none.
  QWidget* Window() const;
  // The page's contract, or null for a page that is not a CPageContract.
  CPageContract* Contract() const;

  // The page contract, asked of whatever the page is: its CPageContract,
  // else a CPropertyPage's own virtuals, else a page that accepts everything.
  BOOL CallSetActive() const;
  BOOL CallKillActive() const;
  void CallWizardNext() const;
  BOOL CallUpdateData(BOOL saveAndValidate) const;
  void CallPageCreated() const;

  BOOL bIsView = TRUE;
  UINT nID = 0;
  CObject* pPage = nullptr; // owned by the page manager
  std::string strCaption;
  std::string strSpare;
  BOOL bActivated = FALSE;
  int nFolder = -1;
  int nItem = -1;
  int nImage = -1;
  // The page's window was made and placed (it is made on first show).
  bool bCreated = false;
};
