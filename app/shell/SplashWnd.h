// The start-up picture, shown from the splash step until the main frame is
// ready.
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QSplashScreen>

class CPRXXSplashWnd : public QSplashScreen, public CObject {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPRXXSplashWnd)
public:
  CPRXXSplashWnd();
  ~CPRXXSplashWnd() override;

  // The picture to show (our own, whatever the number); false when it could
  // not be made.
  bool SetBitmapToUse(UINT bitmapId);
  void SetDropShadow(bool on) { m_dropShadow = on; }
  bool HasPicture() const { return !pixmap().isNull(); }

private:
  bool m_dropShadow = false;
};
