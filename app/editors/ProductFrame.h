// The child frame of the product (PLU) tab.
#pragma once
#include "app/gui/ChildTabWnd.h"

class CProductFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CProductFrame)
public:
  CProductFrame();
  ~CProductFrame() override;
};
