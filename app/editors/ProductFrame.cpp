#include "app/editors/ProductFrame.h"

TZ_IMPLEMENT_DYNCREATE(CProductFrame, CChildTabWnd)

CProductFrame::CProductFrame() = default;

CProductFrame::~CProductFrame() = default;
