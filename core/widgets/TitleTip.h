// A small borderless pop-up that shows the whole text of a control too narrow
// for it. The owner calls Show while the mouse rests on the control; the tip
// appears just below the control, as wide as the text needs within the screen,
// and goes as soon as the mouse leaves the hover area, a key is pressed or a
// button clicked, handing that input on to the window beneath.
#pragma once
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class TZ418L1_EXPORT CTitleTip : public QWidget {
  Q_OBJECT
public:
  CTitleTip();
  ~CTitleTip() override;

  // Makes the tip a hidden pop-up of parent, whose client coordinates the
  // owner uses and which receives the keys the tip hands on.
  virtual BOOL Create(QWidget* parent);

  // Shows the tip for control when point (parent client coordinates) lies on
  // it and its text does not fit. offset: the text's indent inside the
  // control; maxChars above 0 limits the width to that many average
  // characters; hoverRect (parent client coordinates, null: the control) is
  // where the mouse may move without hiding the tip; font (null: the
  // parent's) is the font the text is measured and drawn in. Nothing happens
  // while the tip shows or when no window of the program has the focus.
  void Show(QWidget* control, QPoint point, int offset, int maxChars, const CRect* hoverRect = nullptr,
            const QFont* font = nullptr);

  // The text shown: the control's text with a blank at each end.
  QString GetText() const { return m_strText; }
  // Where the text lies on the screen, and the hover area on the screen.
  CRect GetTipRect() const { return m_rectTip; }
  CRect GetHoverRect() const { return m_rectHover; }

  // The window class name of the tip.
  static constexpr const char* kClassName = "KVDTitleTip";

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Hide();
  void StopWatching();
  QWidget* WindowBeneath(const QPoint& global) const;

  QPointer<QWidget> m_pParentWnd;
  CRect m_rectText;   // the text inside the tip (client coordinates)
  CRect m_rectHover;  // screen coordinates
  CRect m_rectTip;    // screen coordinates
  QString m_strText;
  QFont m_font;
  int m_nEdge;
  bool m_watching = false;
  // A click that began on the tip: its release goes to the same window.
  QPointer<QWidget> m_clickTarget;
};
