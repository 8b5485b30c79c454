// The text an editor holds: one stream of scale characters in editing form,
// broken into full lines of W - 1 characters (cell 0 never holds text), with
// the caret and the counted length that is checked against the limit.
// Right-to-left lines fill from cell W - 1 leftwards; the stream then holds
// each line's characters from its right end, so both directions share it.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

class TZ418L1_EXPORT CAEditLines {
public:
  static constexpr DWORD DEFAULT_LIMIT = 200;

  // width: cells per line (at least 2); rightToLeft: Arabic layout.
  explicit CAEditLines(int width = 10, bool rightToLeft = false);

  void Reset(int width, bool rightToLeft);
  void Clear();
  void SetLimitText(DWORD limit) { m_limit = limit; }
  DWORD GetLimitText() const { return m_limit; }

  // Loads a stored-form text (logical order). Loading stops before the first
  // character whose stored length would pass the limit, so what is read back
  // always fits the field. The caret goes to the end of the text.
  void SetWindowTextA(const std::string& stored);
  std::string GetWindowTextA() const;

  // Characters held plus the token lengths of the effects among them.
  DWORD GetTextLength() const { return static_cast<DWORD>(m_stream.size()) + static_cast<DWORD>(m_extra); }
  // Whether c fits: an effect only while the room left exceeds its token length.
  bool CanInsert(BYTE c) const;
  // Inserts c at the caret; false when refused. advance: the caret moves
  // after it (else it stays, so the next character goes in front of it).
  bool Insert(BYTE c, bool advance = true);
  // Deletes the character at stream position index (and its font-change
  // partner); false when there is none.
  bool DeleteAt(std::size_t index);

  int Width() const { return m_width; }
  bool IsRightToLeft() const { return m_rightToLeft; }
  int LineCount() const;
  // The W + 1 cells of a line: 0xFF where empty, then a terminating 0.
  std::string LineCells(int line) const;
  int CaretIndex() const { return static_cast<int>(m_caret); }
  // atLineEnd: a place between two lines shows at the end of the earlier
  // one, not at the start of the later (the end of the text always does).
  void SetCaretIndex(std::size_t index, bool atLineEnd = false);
  // The caret's cell and line.
  int CaretColumn() const;
  int CaretLine() const;
  const std::string& Stream() const { return m_stream; }
  int Size() const { return static_cast<int>(m_stream.size()); }

  // Stream index of a line's first character and its number of characters.
  int LineStart(int line) const;
  int LineLength(int line) const;
  // The place at cell column of line, clamped to the line's text and never
  // between a font escape and its character; atLineEnd tells SetCaretIndex
  // where it shows.
  int IndexAt(int column, int line, bool* atLineEnd = nullptr) const;
  // index is the escape of a complete font change.
  bool IsFontChangeAt(int index) const;
  // One place on (direction +1) or back (-1) in the stream; a font change
  // is one unit.
  int StepIndex(int index, int direction) const;
  // The first place after the run of number characters and font changes
  // that starts at index.
  int NumberRunEnd(int index) const;

  // Selection: the stream between anchor and end; none when they meet.
  void SetSelection(int anchor, int end);
  void ClearSelection() { m_anchor = m_selEnd = -1; }
  bool HasSelection() const { return m_anchor >= 0 && m_anchor != m_selEnd; }
  int SelectionAnchor() const { return m_anchor; }
  // Ordered range [first, last) of the selection; (-1, -1) without one.
  int SelectionFirst() const;
  int SelectionLast() const;
  bool IsSelected(int index) const { return HasSelection() && index >= SelectionFirst() && index < SelectionLast(); }
  void SelectAll() { SetSelection(0, Size()); }
  // The selected characters in editing form, right-to-left text in its
  // visual (left-to-right) order.
  std::string SelectedText() const;
  // Removes the selected characters; the caret goes to where they began.
  bool DeleteSelection();

private:
  int PerLine() const { return m_width - 1; }

  std::string m_stream;
  std::size_t m_caret = 0;
  bool m_caretAtLineEnd = false;
  int m_anchor = -1;
  int m_selEnd = -1;
  int m_extra = 0; // token lengths of the effects held
  int m_width = 10;
  bool m_rightToLeft = false;
  DWORD m_limit = DEFAULT_LIMIT;
};
