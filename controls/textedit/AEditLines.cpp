// The editor's line chain as one stream: inserting pushes the far-end
// character of every full line on to the near end of the next, deleting
// pulls them back, exactly as the scale lays a text out in fixed-width lines.
#include "controls/textedit/AEditLines.h"

#include "core/text/AEdit.h"

#include <algorithm>

CAEditLines::CAEditLines(int width, bool rightToLeft) { Reset(width, rightToLeft); }

void CAEditLines::Reset(int width, bool rightToLeft)
{
  m_width = std::max(width, 2);
  m_rightToLeft = rightToLeft;
  Clear();
}

void CAEditLines::Clear()
{
  m_stream.clear();
  m_caret = 0;
  m_extra = 0;
}

bool CAEditLines::CanInsert(BYTE c) const
{
  const DWORD counted = GetTextLength();
  if (counted >= m_limit)
    return false;
  const int growth = CAEdit::effects[CAEdit::GetEffectIndex(c)].growth;
  return growth == 0 || m_limit - counted > static_cast<DWORD>(growth);
}

bool CAEditLines::Insert(BYTE c)
{
  if (!CanInsert(c))
    return false;
  m_stream.insert(m_caret, 1, static_cast<char>(c));
  ++m_caret;
  m_extra += CAEdit::effects[CAEdit::GetEffectIndex(c)].growth;
  return true;
}

bool CAEditLines::DeleteAt(std::size_t index)
{
  if (index >= m_stream.size())
    return false;
  std::size_t first = index, count = 1;
  const auto at = [this](std::size_t i) { return static_cast<BYTE>(m_stream[i]); };
  // Either byte of a font change takes the other with it.
  if (at(index) == CAEdit::FONT_ESCAPE && index + 1 < m_stream.size())
    count = 2;
  else if (index > 0 && at(index - 1) == CAEdit::FONT_ESCAPE && (index < 2 || at(index - 2) != CAEdit::FONT_ESCAPE)) {
    first = index - 1;
    count = 2;
  }
  m_extra -= CAEdit::GetTokenLength(std::string_view(m_stream).substr(first, count));
  m_stream.erase(first, count);
  if (m_caret > first)
    m_caret = m_caret >= first + count ? m_caret - count : first;
  if (m_stream.empty())
    Clear();
  return true;
}

void CAEditLines::SetWindowTextA(const std::string& stored)
{
  Clear();
  std::string editing = stored;
  CAEdit::CompactTokens(editing);
  if (m_rightToLeft) {
    // Visual order, laid out from the right: the stream is the visual text read from its right end.
    CAEdit::ArabicReverse(editing);
    std::reverse(editing.begin(), editing.end());
  }
  for (const char c : editing) {
    const DWORD need = 1 + static_cast<DWORD>(CAEdit::effects[CAEdit::GetEffectIndex(static_cast<BYTE>(c))].growth);
    if (GetTextLength() + need > m_limit)
      break;
    m_stream += c;
    m_extra += static_cast<int>(need) - 1;
  }
  m_caret = m_stream.size();
}

std::string CAEditLines::GetWindowTextA() const
{
  std::string text = m_stream;
  if (m_rightToLeft) {
    std::reverse(text.begin(), text.end());
    CAEdit::ArabicReverse(text);
  }
  CAEdit::ExpandTokens(text);
  return text;
}

int CAEditLines::LineCount() const
{
  return std::max<int>(1, static_cast<int>((m_stream.size() + PerLine() - 1) / PerLine()));
}

std::string CAEditLines::LineCells(int line) const
{
  std::string cells(static_cast<std::size_t>(m_width), '\xFF');
  cells += '\0';
  const std::size_t start = static_cast<std::size_t>(line) * static_cast<std::size_t>(PerLine());
  if (line < 0 || start >= m_stream.size())
    return cells;
  const std::string part = m_stream.substr(start, static_cast<std::size_t>(PerLine()));
  for (std::size_t i = 0; i < part.size(); ++i) {
    const std::size_t cell = m_rightToLeft ? static_cast<std::size_t>(m_width - 1) - i : i + 1;
    cells[cell] = part[i];
  }
  return cells;
}

int CAEditLines::CaretLine() const { return static_cast<int>(m_caret / static_cast<std::size_t>(PerLine())); }

int CAEditLines::CaretColumn() const
{
  const int offset = static_cast<int>(m_caret % static_cast<std::size_t>(PerLine()));
  return m_rightToLeft ? m_width - 1 - offset : offset + 1;
}
