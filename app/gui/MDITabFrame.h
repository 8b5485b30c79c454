// The main frame's base: a window whose client area holds one tab per
// document template, in the order the templates were registered.
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QMainWindow>

class CChildTabWnd;
class QTabWidget;

class CMDITabFrame : public QMainWindow, public CObject {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CMDITabFrame)
public:
  CMDITabFrame();
  ~CMDITabFrame() override;

  // Makes the tabbed client area; false when it cannot be made.
  bool InitTabs(bool create);
  // Shows the tab of that index; false for an index without a tab.
  bool SelectTab(int index);
  int GetActiveTab() const;
  int GetTabCount() const;
  CChildTabWnd* GetTabFrame(int index) const;
  QTabWidget* GetTabWidget() const { return m_tabs; }

  // Takes a template's frame as the next tab.
  void AddTabFrame(CChildTabWnd* frame, const QString& title);

  // The tab frame made last and still alive; templates add their frames there.
  static CMDITabFrame* GetMainTabFrame();

  // The menu of the template with that id becomes the window's menu.
  virtual void UpdateFrameMenu(UINT templateId);

protected:
  // The active tab changed: the tabs' frames are told (their menus follow).
  virtual void OnTabChanged(int index);

private:
  QTabWidget* m_tabs = nullptr;
  int m_lastTab = -1;
};
