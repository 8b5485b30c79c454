// The busy sign of the network utilities page: a red square that runs to and
// fro along a line between the two computer icons while a ping or a trace
// route goes on.
#pragma once
#include <QTimer>
#include <QWidget>

// The square's way: from the left end to the right end and back, 20 pixels
// a step, turning 5 pixels inside an end it passed.
struct CPingMarker {
  static constexpr int kStep = 20;
  static constexpr int kTurnInset = 5;

  int left = 0;
  int right = 0;
  int position = 0;
  int step = kStep;

  void Start()
  {
    position = left;
    step = kStep;
  }
  void Advance()
  {
    position += step;
    if (position > right) {
      step = -kStep;
      position = right - kTurnInset;
    } else if (position < left) {
      step = kStep;
      position = left + kTurnInset;
    }
  }
};

class CPingAnimation : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTickMs = 100;
  static constexpr int kSquareSize = 6;
  // The line starts this far right of the left icon.
  static constexpr int kLeftGap = 5;

  explicit CPingAnimation(QWidget* parent = nullptr);

  void Start();
  // Stops the square and repaints the bare line.
  void Stop();
  bool IsRunning() const { return m_running; }
  const CPingMarker& Marker() const { return m_marker; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnTimer();
  void MeasureEnds();
  int LineY() const;

  CPingMarker m_marker;
  QTimer m_timer;
  bool m_running = false;
};
