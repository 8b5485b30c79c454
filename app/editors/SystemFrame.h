// The child frame of the system-data tab.
#pragma once
#include "app/gui/ChildTabWnd.h"

class CSystemFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CSystemFrame)
public:
  CSystemFrame();
  ~CSystemFrame() override;
};
