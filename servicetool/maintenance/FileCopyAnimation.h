// The progress window's small animation: a sheet of paper that travels from
// one folder to the other, over and over, drawn with QPainter on a timer.
#pragma once

#include <QTimer>
#include <QWidget>

class FileCopyAnimation : public QWidget
{
  Q_OBJECT

public:
  static constexpr int framesPerTrip = 24;
  static constexpr int frameMs = 60;

  explicit FileCopyAnimation(QWidget* parent = nullptr);

  void play();
  void stop();
  bool isPlaying() const { return m_timer.isActive(); }
  int frame() const { return m_frame; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void advance();

  QTimer m_timer;
  int m_frame = 0;
};
