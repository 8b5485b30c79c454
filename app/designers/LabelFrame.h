// The child frame of the label format tab.
#pragma once
#include "app/gui/ChildTabWnd.h"

class CLabelFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLabelFrame)
public:
  CLabelFrame();
  ~CLabelFrame() override;
};
