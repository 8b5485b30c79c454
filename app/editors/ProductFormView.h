// The view of the product (PLU) tab: the page manager that will host the
// editor's pages. The pages come with the editor; until then it is empty.
#pragma once
#include "app/gui/View.h"
#include "app/pages/PageManager.h"

class CProductFormView : public CPageManager, public CView {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CProductFormView)
public:
  CProductFormView();
  ~CProductFormView() override;

  void OnInitialUpdate() override;
};
