// A static drawn as a caption bar: a title at the left and a text at the
// right, over a solid or graded background.
#pragma once
#include "tz418L1_export.h"

#include <QColor>
#include <QWidget>

class TZ418L1_EXPORT CPrefsStatic : public QWidget {
  Q_OBJECT
public:
  explicit CPrefsStatic(QWidget* parent = nullptr);
  ~CPrefsStatic() override;

  int m_fontHeight = 12;  // pixels
  int m_fontWeight = 400; // 400 normal, 600 semi-bold

  void SetRightText(const QString& text);
  void SetTitleText(const QString& text);
  const QString& GetRightText() const { return m_rightText; }
  const QString& GetTitleText() const { return m_title; }
  void SetGradient(bool gradient);

  // Text margin at either side.
  static constexpr int kTextInset = 5;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont CaptionFont() const;

  QColor m_gradientEnd;
  QColor m_caption;
  QColor m_captionText;
  QColor m_shadow;
  QColor m_highlight;
  QString m_rightText;
  QString m_title;
  bool m_gradient = false;
};
