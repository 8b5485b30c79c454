// The child frame of the keyboard tab: its own tool bar and two panes, the
// key layout above and the key form below, whose split is remembered under
// "Editors Settings" "Keyboard Window".
#pragma once
#include "app/gui/ChildTabWnd.h"

class CSplitWndSave;
class CToolBar24;

class CKeyFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CKeyFrame)
public:
  CKeyFrame();
  ~CKeyFrame() override;

  CSplitWndSave* GetSplitter() const { return m_wndSplitter; }
  CToolBar24* GetToolBar() const { return m_wndToolBar; }

protected:
  int OnCreate(CCreateContext* context) override;
  BOOL OnCreateClient(CCreateContext* context) override;

private:
  CSplitWndSave* m_wndSplitter = nullptr;
  CToolBar24* m_wndToolBar = nullptr;
};
