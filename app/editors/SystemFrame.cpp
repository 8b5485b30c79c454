#include "app/editors/SystemFrame.h"

TZ_IMPLEMENT_DYNCREATE(CSystemFrame, CChildTabWnd)

CSystemFrame::CSystemFrame() = default;

CSystemFrame::~CSystemFrame() = default;
