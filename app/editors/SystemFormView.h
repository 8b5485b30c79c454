// The view of the system-data tab: the page manager that will host the
// editor's pages. The pages come with the editor; until then it is empty.
#pragma once
#include "app/gui/View.h"
#include "app/pages/PageManager.h"

class CSystemFormView : public CPageManager, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CSystemFormView)
public:
  CSystemFormView();
  ~CSystemFormView() override;

  void OnInitialUpdate() override;
};
