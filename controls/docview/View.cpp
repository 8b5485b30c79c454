#include "controls/docview/View.h"

CView::CView() = default;

CView::~CView() = default;

void CView::OnInitialUpdate() {}
