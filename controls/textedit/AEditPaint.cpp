// Drawing of the scale-text editor: one fixed cell per scale byte in the
// language's scale font, special codes in blue, Arabic shaped across the
// visible lines; the caret, scroll sizes and keeping the caret in view.
#include "core/text/AEdit.h"

#include "controls/textedit/AEditLines.h"
#include "controls/textedit/ScaleFonts.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSpecialCode(0, 0, 255);
const QColor kFontMissing(255, 0, 0);

// What a code shows when the scale font has no glyph for it.
QString CodeSymbol(BYTE code)
{
  switch (code) {
  case 0x0A: return QStringLiteral("\u21B5");
  case 0x0C: return QStringLiteral("\u21A1");
  case CAEdit::FONT_ESCAPE: return QStringLiteral("\u00A4");
  default: break;
  }
  const int effect = CAEdit::GetEffectIndex(code);
  // HINDI, INVERSE, STRIKE OUT on in capitals, off in small letters.
  static const char kEffectLetters[] = " HhIiSs";
  if (effect > 0)
    return QString(QLatin1Char(kEffectLetters[effect]));
  return QString();
}

} // namespace

const QString& CAEdit::Glyph(BYTE code)
{
  if (m_glyphs.isEmpty()) {
    for (int c = 0; c < 256; ++c) {
      QString glyph = CScaleFonts::GlyphText(static_cast<BYTE>(c), m_mode);
      if (glyph.isEmpty() || glyph.at(0).unicode() < 0x20)
        glyph = CodeSymbol(static_cast<BYTE>(c));
      m_glyphs.append(glyph);
    }
  }
  return m_glyphs[code];
}

void CAEdit::paintEvent(QPaintEvent*)
{
  QPainter painter(viewport());
  OnDraw(painter);
  if (m_caretShown && hasFocus() && isEnabled())
    painter.fillRect(CaretRect(), palette().color(QPalette::Text));
}

void CAEdit::OnDraw(QPainter& painter)
{
  const QRect client = viewport()->rect();
  painter.fillRect(client, isEnabled() ? kWhite : palette().color(QPalette::Button));
  if (!isEnabled() && m_fontMissing) {
    painter.setPen(kFontMissing);
    painter.setFont(QApplication::font(this));
    painter.drawText(client, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(FONT_MISSING_TEXT));
    return;
  }
  const int scrollY = verticalScrollBar()->value();
  const int first = scrollY / m_cellHeight;
  const int last = std::min(m_lines->LineCount(), first + (client.height() + 1) / m_cellHeight + 2);
  if (first >= last)
    return;
  const std::string& stream = m_lines->Stream();
  const int width = m_lines->Width();

  // Right to left, the visible lines are shaped together, in front of them
  // the last character read on the line above, so words join across lines.
  std::string shaped;
  int contextLength = 0;
  if (IsRightToLeft()) {
    std::string visual;
    for (int line = last - 1; line >= first; --line) {
      std::string part = stream.substr(static_cast<std::size_t>(m_lines->LineStart(line)),
                                       static_cast<std::size_t>(m_lines->LineLength(line)));
      std::reverse(part.begin(), part.end());
      visual += part;
    }
    if (first > 0) {
      visual += stream[static_cast<std::size_t>(m_lines->LineStart(first) - 1)];
      contextLength = 1;
    }
    shaped = ArabNotationLogicRTL(visual);
    shaped.resize(shaped.size() - static_cast<std::size_t>(contextLength));
  }

  painter.setFont(m_font);
  std::size_t shapedEnd = shaped.size();
  for (int line = first; line < last; ++line) {
    std::string cells = m_lines->LineCells(line);
    if (IsRightToLeft()) {
      const std::size_t length = static_cast<std::size_t>(m_lines->LineLength(line));
      cells.replace(static_cast<std::size_t>(width) - length, length, shaped.substr(shapedEnd - length, length));
      shapedEnd -= length;
    }
    DrawLine(painter, line, cells, line * m_cellHeight - scrollY + m_borderOffset);
  }
}

void CAEdit::DrawLine(QPainter& painter, int line, const std::string& cells, int y)
{
  const QPalette& colours = palette();
  const int width = m_lines->Width();
  const int start = m_lines->LineStart(line);
  const int scrollX = horizontalScrollBar()->value();
  for (int cell = 0; cell < width; ++cell) {
    const BYTE code = static_cast<BYTE>(cells[static_cast<std::size_t>(cell)]);
    const QRect box(cell * m_cellWidth - scrollX, y, m_cellWidth, m_cellHeight);
    const int length = m_lines->LineLength(line);
    const bool holdsText = IsRightToLeft() ? cell >= width - length && cell < width : cell >= 1 && cell <= length;
    if (!holdsText)
      continue; // an empty cell: the background shows
    const int index = start + (IsRightToLeft() ? width - 1 - cell : cell - 1);
    // Shaping may move an effect code within a Latin run: its colour goes with it.
    const bool special = code == 0x0A || code == 0x0C || IsEditEffectCode(code) || m_lines->IsFontChangeAt(index)
                         || m_lines->IsFontChangeAt(index - 1);
    QColor back = kWhite, fore = kBlack;
    if (m_lines->IsSelected(index)) {
      back = colours.color(QPalette::Highlight);
      fore = colours.color(QPalette::HighlightedText);
    } else if (special)
      fore = kSpecialCode;
    else if (!isEnabled()) {
      back = colours.color(QPalette::Button);
      fore = colours.color(QPalette::Disabled, QPalette::Text);
    }
    painter.fillRect(box, back);
    painter.setPen(fore);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, Glyph(code));
  }
}

int CAEdit::CaretColumn() const { return m_lines->CaretColumn(); }

int CAEdit::CaretLine() const { return m_lines->CaretLine(); }

QRect CAEdit::CaretRect() const
{
  const int x = CaretColumn() * m_cellWidth - horizontalScrollBar()->value();
  const int y = CaretLine() * m_cellHeight - verticalScrollBar()->value() + m_borderOffset;
  if (m_inputMode == CHARSET_LATIN) {
    // A bar; typing left to right at a fixed caret it stands after the cell.
    const int barX = IsRightToLeft() ? x + m_cellWidth - 2 : x;
    return {barX, y, 2, m_cellHeight};
  }
  return {x, y + m_cellHeight - m_cellHeight / 2, m_cellWidth, m_cellHeight / 2};
}

void CAEdit::PlaceCaret() { viewport()->update(); }

void CAEdit::UpdateScrollSizes()
{
  const int totalWidth = m_lines->Width() * m_cellWidth;
  const int totalHeight = (m_lines->LineCount() + 1) * m_cellHeight;
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, totalHeight - viewport()->height()));
  vertical->setPageStep(std::max(1, viewport()->height()));
  vertical->setSingleStep(m_cellHeight);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, totalWidth - viewport()->width()));
  horizontal->setPageStep(std::max(1, viewport()->width()));
  horizontal->setSingleStep(m_cellWidth);
}

void CAEdit::EnsureCaretVisible()
{
  const int clientWidth = viewport()->width();
  const int clientHeight = viewport()->height();
  const int x = CaretColumn() * m_cellWidth;
  QScrollBar* horizontal = horizontalScrollBar();
  if (IsRightToLeft()) {
    // Right to left: the caret at the right edge while the text on its right is wider than the window.
    const int rightOfCaret = m_lines->Width() * m_cellWidth - x;
    horizontal->setValue(rightOfCaret > clientWidth ? x + m_cellWidth - clientWidth : 0);
  } else if (x < horizontal->value() || x + m_cellWidth > horizontal->value() + clientWidth) {
    horizontal->setValue(x < clientWidth / 2 ? 0 : x - clientWidth / 2);
  }
  const int y = CaretLine() * m_cellHeight;
  QScrollBar* vertical = verticalScrollBar();
  if (y < vertical->value())
    vertical->setValue(y);
  else if (y + m_cellHeight + m_borderOffset > vertical->value() + clientHeight)
    vertical->setValue(y + m_cellHeight + m_borderOffset - clientHeight);
}

void CAEdit::scrollContentsBy(int, int)
{
  viewport()->update();
  PlaceCaret();
}
