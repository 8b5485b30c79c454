// The modeless progress window shown while a scale fetches or stores a
// firmware file. It carries the transfer's time limit: every 30-second tick
// counts down, and when none are left it says the transfer failed and
// closes. A status reply from the scale closes it earlier (stopVideo);
// however it closes, its timer and animation stop.
#pragma once

#include <QDialog>
#include <QTimer>

class FileCopyAnimation;
class QLabel;

class animform : public QDialog
{
  Q_OBJECT

public:
  static constexpr int tickMs = 30000;
  // Ticks for programming and for recalls, over the network and the modem.
  static constexpr int programTicks = 10;
  static constexpr int programTicksModem = 120;
  static constexpr int recallTicks = 5;
  static constexpr int recallTicksModem = 60;

  // mainWindow: the window it is centred over and stays above.
  explicit animform(QWidget* mainWindow);

  // Opens (or refreshes) the window for the operation: its texts, its tick
  // count and its timer.
  void startVideo(int softwareOperation, bool modemEnabled);
  void stopVideo();

  // The length of one tick; tests shorten it.
  void setTickInterval(int milliseconds) { m_tickMs = milliseconds; }
  int ticksLeft() const { return m_ticksLeft; }
  bool timerActive() const { return m_Timer1.isActive(); }
  FileCopyAnimation& animation() const { return *m_Anim1; }

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void Timer1_Timer();
  void halt();

  QWidget* m_mainWindow;
  FileCopyAnimation* m_Anim1;
  QLabel* m_lblProgOrRecall;
  QTimer m_Timer1;
  int m_tickMs = tickMs;
  qint16 m_ticksLeft = 0;
};
