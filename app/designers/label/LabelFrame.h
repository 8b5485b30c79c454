// The child frame of the label format tab: the drawing view, the format
// and field form and the preview side by side, their widths kept in the
// settings.
#pragma once
#include "app/gui/ChildTabWnd.h"

class CSplitWndSave;

class CLabelFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLabelFrame)
public:
  static constexpr const char* kSettingsSection = "Editors Settings";
  static constexpr const char* kSplitterEntry = "Label Window";
  // The panes' widths before any are remembered.
  static constexpr int kViewWidth = 216;
  static constexpr int kFormWidth = 315;
  static constexpr int kPreviewWidth = 216;
  static constexpr int kPaneHeight = 550;

  CLabelFrame();
  ~CLabelFrame() override;

  BOOL OnCreateClient(CCreateContext* context) override;
  // The frame is closing: the splitter remembers its position.
  void PreCloseFrame();
  CSplitWndSave* Splitter() const { return m_wndSplitter; }
  QWidget* Pane(int column) const;

private:
  // The view's hooks into the form and back.
  static void ConnectPanes(QWidget* view, QWidget* form);

  CSplitWndSave* m_wndSplitter = nullptr;
};
