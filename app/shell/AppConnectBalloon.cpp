#include "app/shell/AppConnectBalloon.h"

#include <QMetaObject>

CAppConnectBalloon::CAppConnectBalloon(std::function<QWidget*()> window) : m_window(std::move(window)) {}

CAppConnectBalloon::~CAppConnectBalloon()
{
  if (m_balloon)
    delete m_balloon.data();
}

void CAppConnectBalloon::Show(const std::string& scaleAddress)
{
  // Queued even on the main thread, so a worker never waits for the window.
  QMetaObject::invokeMethod(
    this, [this, scaleAddress] { WaitForConnectBalloonMsg(m_balloon, scaleAddress, m_window ? m_window() : nullptr); },
    Qt::QueuedConnection);
}

void CAppConnectBalloon::Close()
{
  QMetaObject::invokeMethod(
    this,
    [this] {
      if (m_balloon)
        m_balloon->close();
    },
    Qt::QueuedConnection);
}
