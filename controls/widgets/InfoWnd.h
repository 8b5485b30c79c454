// The small popup that shows an entry error beside its field for two seconds
// and follows the field while it is visible.
#pragma once
#include "tz418L1_export.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

class TZ418L1_EXPORT CInfoWnd : public QWidget {
  Q_OBJECT
public:
  // Placement codes: vertical 0 above, 1 below; horizontal bits.
  static constexpr int kBelow = 0x01;
  static constexpr int kLeft = 0x02;
  static constexpr int kRight = 0x08;
  static constexpr int kTicksShown = 20;

  explicit CInfoWnd(QWidget* owner);

  // The window is built with the owner's parent; kept for the system's call.
  virtual bool Create(QWidget* parent);

  // Shows text beside the owner; nothing while visible or when no window
  // of the application has the focus.
  void ShowInfo(const QString& text);
  void HideInfo();

  QString Text() const { return m_text; }
  void SetPlacement(int code) { m_placement = code; }
  void SetGaps(int horizontal, int vertical)
  {
    m_hGap = horizontal;
    m_vGap = vertical;
  }
  // The tick is 100 ms; tests shorten it.
  void SetTickInterval(int ms) { m_timer.setInterval(ms); }

  // Top-left of a popup of size beside owner (global coordinates), kept
  // inside a screen of screenWidth.
  static QPoint PlaceBeside(const QRect& owner, const QSize& size, int code, int hGap, int vGap,
                            int screenWidth);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void OnTick();
  void Reposition();

  // A popup can outlive its owner (it lives with the top-level window): it then stays put.
  QPointer<QWidget> m_owner;
  QString m_text = QStringLiteral(" Dummy Info ");
  int m_placement = 0;
  int m_hGap = 2;
  int m_vGap = 2;
  int m_ticks = 0;
  QTimer m_timer;
};
