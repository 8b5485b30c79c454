// The child frame of the product (PLU) tab: a splitter with the product view
// on the left and the label preview pane on the right; the splitter's
// position is kept in the settings.
#pragma once
#include "app/gui/ChildTabWnd.h"

class CSplitWndSave;

class CProductFrame : public CChildTabWnd {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CProductFrame)
public:
  static constexpr const char* kSettingsSection = "Editors Settings";
  static constexpr const char* kSplitterEntry = "Product Label Window";

  CProductFrame();
  ~CProductFrame() override;

  BOOL OnCreateClient(CCreateContext* context) override;
  // The document's frame is closing: the splitter remembers its position.
  void RememberSplitter();
  CSplitWndSave* Splitter() const { return m_wndSplitter; }
  QWidget* PreviewPane() const { return m_preview; }

private:
  CSplitWndSave* m_wndSplitter = nullptr;
  QWidget* m_preview = nullptr;
};
