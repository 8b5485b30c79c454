// What a view of an editor tab adds to its window: the document it shows and
// its first update. A view class derives from a widget, from CObject (so a
// template creates it by its runtime class) and from this.
#pragma once
#include "tz418L1_export.h"

class CDocument;

class TZ418L1_EXPORT CView {
public:
  CView();
  virtual ~CView();
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }
  // The framework's first update, once the frame and the view exist.
  virtual void OnInitialUpdate();

private:
  friend class CChildTabWnd;
  CDocument* m_pDocument = nullptr;
};
