// The view of the label format tab. The editor's pages come with the editor; until
// then the view names its document.
#pragma once
#include "app/gui/View.h"
#include "controls/print/PrintViews.h"
#include "platform/runtimeclass/RuntimeClass.h"

class CLabelView : public CPrintScrollView, public CObject, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CLabelView)
public:
  CLabelView();
  ~CLabelView() override;

  void OnInitialUpdate() override;
};
