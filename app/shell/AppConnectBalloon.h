// The note over the main window while a worker connects to a scale. Workers
// call it from their threads; the balloon itself lives on the main thread.
#pragma once
#include "app/gui/BalloonHelp.h"
#include "comms/workers/ConnectBalloon.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CAppConnectBalloon : public QObject, public IConnectBalloon {
  Q_OBJECT
public:
  // window: where the note points (null: the screen's corner). Lives on the
  // main thread.
  explicit CAppConnectBalloon(std::function<QWidget*()> window);
  ~CAppConnectBalloon() override;

  void Show(const std::string& scaleAddress) override;
  void Close() override;

  // The note on show, for tests; main thread only.
  CBalloonHelp* Current() const { return m_balloon.data(); }

private:
  std::function<QWidget*()> m_window;
  QPointer<CBalloonHelp> m_balloon;
};
