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
  // Inserts c at the caret and moves the caret after it; false when refused.
  bool Insert(BYTE c);
  // Deletes the character at stream position index (and its font-change
  // partner); false when there is none.
  bool DeleteAt(std::size_t index);

  int Width() const { return m_width; }
  bool IsRightToLeft() const { return m_rightToLeft; }
  int LineCount() const;
  // The W + 1 cells of a line: 0xFF where empty, then a terminating 0.
  std::string LineCells(int line) const;
  int CaretIndex() const { return static_cast<int>(m_caret); }
  void SetCaretIndex(std::size_t index) { m_caret = index > m_stream.size() ? m_stream.size() : index; }
  // The caret's cell and line.
  int CaretColumn() const;
  int CaretLine() const;
  const std::string& Stream() const { return m_stream; }

private:
  int PerLine() const { return m_width - 1; }

  std::string m_stream;
  std::size_t m_caret = 0;
  int m_extra = 0; // token lengths of the effects held
  int m_width = 10;
  bool m_rightToLeft = false;
  DWORD m_limit = DEFAULT_LIMIT;
};
