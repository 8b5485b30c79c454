/*
 * Supplies the system tab's frame; a creation result other than -1 becomes 0.
 */
#include "app/editors/system/SystemFrame.h"

TZ_IMPLEMENT_DYNCREATE(CSystemFrame, CChildTabWnd)

CSystemFrame::CSystemFrame() = default;

CSystemFrame::~CSystemFrame() = default;

int CSystemFrame::OnCreate(CCreateContext* context)
{
  return CChildTabWnd::OnCreate(context) == -1 ? -1 : 0;
}
