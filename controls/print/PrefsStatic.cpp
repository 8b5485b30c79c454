/*
 * Paints a caption bar from stored texts and colours. The setters only store a value and ask for a
 * repaint, so several changes in a row can end in one paint. The colours are taken from the
 * palette once, at construction, while the font is built anew from the public height and weight at
 * each paint.
 */
#include "controls/print/PrefsStatic.h"

#include <QLinearGradient>
#include <QPainter>

CPrefsStatic::CPrefsStatic(QWidget* parent) : QWidget(parent)
{
  const QPalette& p = palette();
  m_gradientEnd = p.color(QPalette::Button);
  m_caption = p.color(QPalette::Active, QPalette::Highlight);
  m_captionText = p.color(QPalette::Active, QPalette::HighlightedText);
  m_shadow = p.color(QPalette::Dark);
  m_highlight = p.color(QPalette::Light);
  // Painting covers the whole control.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CPrefsStatic::~CPrefsStatic() = default;

void CPrefsStatic::SetRightText(const QString& text)
{
  m_rightText = text;
  update();
}

void CPrefsStatic::SetTitleText(const QString& text)
{
  m_title = text;
  update();
}

void CPrefsStatic::SetGradient(bool gradient)
{
  m_gradient = gradient;
  update();
}

QFont CPrefsStatic::CaptionFont() const
{
  QFont font(QStringLiteral("Tahoma"));
  // Qt refuses a pixel size below 1. The weight is held the same way: 0 gives 100 and 1000 gives
  // 900.
  font.setPixelSize(std::max(1, m_fontHeight));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(m_fontWeight, 100, 900)));
  return font;
}

void CPrefsStatic::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRect r = rect();
  if (m_gradient) {
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(0, m_caption);
    gradient.setColorAt(1, m_gradientEnd);
    painter.fillRect(r, gradient);
  } else {
    painter.fillRect(r, m_caption);
  }
  painter.setFont(CaptionFont());

  const QRect right = r.adjusted(0, 0, -kTextInset, 0);
  const int rightFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
  if (m_gradient) {
    painter.setPen(m_highlight);
    // A light copy one pixel right and down goes first; the dark text drawn over it then looks
    // embossed.
    painter.drawText(right.translated(1, 1), rightFlags, m_rightText);
    painter.setPen(m_shadow);
  } else {
    painter.setPen(m_captionText);
  }
  painter.drawText(right, rightFlags, m_rightText);

  // Drawn last, so a long title covers the right text where they meet.
  painter.setPen(m_gradient ? m_gradientEnd : m_captionText);
  painter.drawText(r.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}
