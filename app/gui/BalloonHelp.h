// A small self-closing note that points at a place on the screen, and the
// two notes the support tool shows with it: a scale being reached and a file
// saved.
#pragma once
#include "platform/types/WinTypes.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <string>

class QLabel;

class CBalloonHelp : public QWidget {
  Q_OBJECT
public:
  // Options of LaunchBalloon.
  static constexpr unsigned unSHOW_TOPMOST = 0x0001;
  // Icons, by the system's icon numbers.
  static constexpr UINT kIconError = 32513;
  static constexpr UINT kIconQuestion = 32514;
  static constexpr UINT kIconWarning = 32515;
  static constexpr UINT kIconInformation = 32516;

  // Shows a balloon whose tip is at anchor (screen co-ordinates); it closes
  // itself after timeoutMs (0: only when closed or its parent goes) and
  // deletes itself when closed. url is kept for a link the balloon may show.
  static CBalloonHelp* LaunchBalloon(const std::string& title, const std::string& text, QPoint anchor,
                                     UINT iconId, unsigned options, QWidget* parent, const std::string& url,
                                     int timeoutMs);

  QString Title() const;
  QString Text() const;
  QPoint Anchor() const { return m_anchor; }
  UINT IconId() const { return m_iconId; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  CBalloonHelp(QWidget* parent, unsigned options);
  void Place(QPoint anchor);

  QLabel* m_title = nullptr;
  QLabel* m_text = nullptr;
  QPoint m_anchor;
  UINT m_iconId = 0;
  std::string m_url;
};

// The bottom-right corner of the window's client area on the screen, or of
// the screen's available area when the window is null or minimised; where
// the program's notes point.
QPoint BalloonAnchorFor(QWidget* window);

// A balloon telling that the scale at scaleAddress is being reached; it stays
// until balloon is closed (or its parent goes). A balloon already in balloon
// is closed first.
void WaitForConnectBalloonMsg(QPointer<CBalloonHelp>& balloon, const std::string& scaleAddress, QWidget* parent);

// A balloon telling that path was saved, closing itself after timeoutMs.
CBalloonHelp* GoodSaveBalloonMsg(QWidget* parent, const std::string& path, int timeoutMs);
