#include "app/designers/LabelFrame.h"

TZ_IMPLEMENT_DYNCREATE(CLabelFrame, CChildTabWnd)

CLabelFrame::CLabelFrame() = default;

CLabelFrame::~CLabelFrame() = default;
