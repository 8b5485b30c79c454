// The keyboard tab's the key layout drawing (upper pane). Stands in until the key-layout
// editor arrives: it names its document.
#pragma once
#include "controls/docview/View.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <QWidget>

class QLabel;

class CKeyboardView : public QWidget, public CObject, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CKeyboardView)
public:
  CKeyboardView();
  ~CKeyboardView() override;

  void OnInitialUpdate() override;

private:
  QLabel* m_label = nullptr;
};
