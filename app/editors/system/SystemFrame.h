// The child frame of the system-data tab. Its menu follows the tab as every
// editor frame's does (the main window's menu translated for its template).
#pragma once
#include "app/gui/ChildTabWnd.h"

class CSystemFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CSystemFrame)
public:
  CSystemFrame();
  ~CSystemFrame() override;

protected:
  // -1 when the frame's status area could not be made, else 0.
  int OnCreate(CCreateContext* context) override;
};
