/*
 * Builds the splash window with its picture already set, so that ShowSplash can test HasPicture
 * right after creating it.
 */
#include "app/shell/SplashWnd.h"
#include "app/shell/ShellImages.h"

TZ_IMPLEMENT_DYNCREATE(CPRXXSplashWnd, CObject)

CPRXXSplashWnd::CPRXXSplashWnd()
{
  setObjectName(QStringLiteral("SplashWnd"));
  SetBitmapToUse(6);
  SetDropShadow(true);
}

CPRXXSplashWnd::~CPRXXSplashWnd() = default;

bool CPRXXSplashWnd::SetBitmapToUse(UINT)
{
  setPixmap(MakeSplashPicture());
  return !pixmap().isNull();
}
