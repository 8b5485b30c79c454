// The editor's line chain as one stream: inserting pushes the far-end
// character of every full line on to the near end of the next, deleting
// pulls them back, exactly as the scale lays a text out in fixed-width lines.
#include "controls/textedit/AEditLines.h"

#include "core/text/AEdit.h"

#include <algorithm>
#include <utility>

// Keeps the text as one unbroken string and works out lines, columns and cells from stream indices
// by dividing by the characters per line, so an edit never has to move text between lines.
// Right-to-left text is reversed on loading and again on reading back, which lets both directions
// share the index arithmetic. The extra token length is adjusted with each insertion and removal,
// so the counted length needs no rescan. Selection bounds and caret steps treat a two-byte font
// change as one unit.
CAEditLines::CAEditLines(int width, bool rightToLeft) { Reset(width, rightToLeft); }

void CAEditLines::Reset(int width, bool rightToLeft)
{
  // PerLine() is a divisor below, so it must not fall under 1.
  m_width = std::max(width, 2);
  m_rightToLeft = rightToLeft;
  Clear();
}

void CAEditLines::Clear()
{
  m_stream.clear();
  m_caret = 0;
  m_caretAtLineEnd = false;
  m_extra = 0;
  ClearSelection();
}

bool CAEditLines::CanInsert(BYTE c) const
{
  const DWORD counted = GetTextLength();
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (counted >= m_limit)
    return false;
  const int growth = CAEdit::effects[CAEdit::GetEffectIndex(c)].growth;
  // The strict comparison leaves room for the character itself: with a limit of 200 and a growth
  // of 3, a count of 196 is accepted and becomes exactly 200, while 197 is refused.
  return growth == 0 || m_limit - counted > static_cast<DWORD>(growth);
}

bool CAEditLines::Insert(BYTE c, bool advance)
{
  if (!CanInsert(c))
    return false;
  m_stream.insert(m_caret, 1, static_cast<char>(c));
  if (advance) {
    // Typing to the end of a full line leaves the caret at that line's end.
    ++m_caret;
    m_caretAtLineEnd = true;
  }
  m_extra += CAEdit::effects[CAEdit::GetEffectIndex(c)].growth;
  return true;
}

bool CAEditLines::DeleteAt(std::size_t index)
{
  if (index >= m_stream.size())
    return false;
  std::size_t first = index, count = 1;
  // Either byte of a font change takes the other with it.
  const int at = static_cast<int>(index);
  if (IsFontChangeAt(at))
    count = 2;
  else if (IsFontChangeAt(at - 1)) {
    first = index - 1;
    count = 2;
  }
  // Measured before the erase, while the bytes are still there.
  m_extra -= CAEdit::GetTokenLength(std::string_view(m_stream).substr(first, count));
  m_stream.erase(first, count);
  // With a pair removed at 4 and 5, a caret at 7 moves to 5 and one between the two bytes, at 5,
  // moves to 4.
  if (m_caret > first)
    m_caret = m_caret >= first + count ? m_caret - count : first;
  m_caretAtLineEnd = false;
  // The stored selection indices would no longer match the shifted text.
  ClearSelection();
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
    // Loading ends at the first character that does not fit, even if a later, shorter one would.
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
  // The loading steps are undone in the opposite order, with tokens expanded last.
  if (m_rightToLeft) {
    std::reverse(text.begin(), text.end());
    CAEdit::ArabicReverse(text);
  }
  CAEdit::ExpandTokens(text);
  return text;
}

int CAEditLines::LineCount() const
{
  // Rounds up, so a full last line opens no new one: at 9 per line, 9 characters give 1 line and
  // 10 give 2. Empty text still counts as one line.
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
    // At width 10 the first character goes to cell 9 right to left, or to cell 1 left to right.
    const std::size_t cell = m_rightToLeft ? static_cast<std::size_t>(m_width - 1) - i : i + 1;
    cells[cell] = part[i];
  }
  return cells;
}

void CAEditLines::SetCaretIndex(std::size_t index, bool atLineEnd)
{
  m_caret = std::min(index, m_stream.size());
  m_caretAtLineEnd = atLineEnd;
}

namespace {
// The caret's line and its offset in that line's text.
std::pair<int, int> CaretPlace(std::size_t caret, std::size_t size, bool atLineEnd, int perLine)
{
  const int index = static_cast<int>(caret);
  if (index > 0 && index % perLine == 0 && (atLineEnd || caret == size))
    return {index / perLine - 1, perLine};
  return {index / perLine, index % perLine};
}
} // namespace

int CAEditLines::CaretLine() const { return CaretPlace(m_caret, m_stream.size(), m_caretAtLineEnd, PerLine()).first; }

int CAEditLines::CaretColumn() const
{
  const int offset = CaretPlace(m_caret, m_stream.size(), m_caretAtLineEnd, PerLine()).second;
  // After a full line of width 10 this gives cell 0 right to left, but 10 left to right, one past
  // the last cell.
  return m_rightToLeft ? m_width - 1 - offset : offset + 1;
}

int CAEditLines::LineStart(int line) const { return std::clamp(line, 0, LineCount() - 1) * PerLine(); }

int CAEditLines::LineLength(int line) const
{
  if (line < 0 || line >= LineCount())
    return 0;
  // Only the last line can be shorter; for empty text this gives 0.
  return std::min(PerLine(), Size() - line * PerLine());
}

bool CAEditLines::IsFontChangeAt(int index) const
{
  // Read in typing order (a right-to-left stream holds ESC after its font
  // character); an ESC that is the font character of the ESC before it
  // starts nothing.
  const int size = Size();
  if (index < 0 || index + 1 >= size)
    return false;
  const auto escapeAt = [this, size](int typed) {
    const std::size_t at = static_cast<std::size_t>(m_rightToLeft ? size - 1 - typed : typed);
    return static_cast<BYTE>(m_stream[at]) == CAEdit::FONT_ESCAPE;
  };
  // Right to left the escape is the pair's second byte in the stream: with size 5 and index 1 it
  // sits at 2, which is typed position 2.
  int typed = m_rightToLeft ? size - 2 - index : index;
  if (!escapeAt(typed))
    return false;
  int escapes = 0;
  while (typed - 1 - escapes >= 0 && escapeAt(typed - 1 - escapes))
    ++escapes;
  // An even number of escapes directly before means they pair off among themselves. In a run of
  // three, the first and third can start a change and the second cannot.
  return escapes % 2 == 0;
}

int CAEditLines::IndexAt(int column, int line, bool* atLineEnd) const
{
  line = std::clamp(line, 0, LineCount() - 1);
  const int length = LineLength(line);
  // The inverse of the mapping in CaretColumn().
  int offset = m_rightToLeft ? m_width - 1 - column : column - 1;
  offset = std::clamp(offset, 0, length);
  int index = LineStart(line) + offset;
  if (index > 0 && IsFontChangeAt(index - 1))
    --index;
  // Tested after the step back, so an index moved off the line's end is not reported as one.
  if (atLineEnd)
    *atLineEnd = index > LineStart(line) && index == LineStart(line) + PerLine();
  return index;
}

int CAEditLines::StepIndex(int index, int direction) const
{
  if (direction > 0) {
    if (index >= Size())
      return Size();
    return std::min(Size(), index + (IsFontChangeAt(index) ? 2 : 1));
  }
  if (index <= 0)
    return 0;
  return index >= 2 && IsFontChangeAt(index - 2) ? index - 2 : index - 1;
}

int CAEditLines::NumberRunEnd(int index) const
{
  while (index < Size()) {
    // Tested first, so the font character need not be a number character.
    if (IsFontChangeAt(index))
      index += 2;
    else if (CAEdit::IsArabicScaleNumAndSep(static_cast<BYTE>(m_stream[static_cast<std::size_t>(index)])))
      ++index;
    else
      break;
  }
  return index;
}

void CAEditLines::SetSelection(int anchor, int end)
{
  // The anchor may lie after the end; the order is settled when the range is read.
  m_anchor = std::clamp(anchor, 0, Size());
  m_selEnd = std::clamp(end, 0, Size());
}

int CAEditLines::SelectionFirst() const
{
  if (!HasSelection())
    return -1;
  // A font change is selected whole or not at all.
  const int first = std::min(m_anchor, m_selEnd);
  return first > 0 && IsFontChangeAt(first - 1) ? first - 1 : first;
}

int CAEditLines::SelectionLast() const
{
  if (!HasSelection())
    return -1;
  const int last = std::max(m_anchor, m_selEnd);
  // With a pair at 4 and 5, a selection from 2 to 5 reads as 2 to 6, and one from 5 to 8 as 4 to
  // 8.
  return last > 0 && IsFontChangeAt(last - 1) ? last + 1 : last;
}

std::string CAEditLines::SelectedText() const
{
  if (!HasSelection())
    return {};
  std::string text = m_stream.substr(static_cast<std::size_t>(SelectionFirst()),
                                     static_cast<std::size_t>(SelectionLast() - SelectionFirst()));
  if (m_rightToLeft)
    std::reverse(text.begin(), text.end());
  return text;
}

bool CAEditLines::DeleteSelection()
{
  if (!HasSelection())
    return false;
  // Both bounds are taken before the erase, since they are derived from the stream and the
  // selection.
  const std::size_t first = static_cast<std::size_t>(SelectionFirst());
  const std::size_t count = static_cast<std::size_t>(SelectionLast()) - first;
  m_extra -= CAEdit::GetTokenLength(std::string_view(m_stream).substr(first, count));
  m_stream.erase(first, count);
  m_caret = first;
  m_caretAtLineEnd = false;
  ClearSelection();
  if (m_stream.empty())
    Clear();
  return true;
}
