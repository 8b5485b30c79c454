// Reading a totals reply as parts one after the other (a head, the record,
// its date and time), each by its layout in the reply's byte order. A reply
// shorter than its parts is refused whole: nothing of it is used, and the
// receive fails with a short reply.
#pragma once
#include "convert/layout/BinaryCodec.h"
#include "convert/totals/TotalsFamily.h"

#include <cstddef>
#include <span>
#include <string>

namespace totals {

class ReplyParts {
public:
  explicit ReplyParts(CTOT_P5000& family)
    : m_family(family), m_cursor(family.ReplyData(), family.ReplyOrder())
  {
  }

  template <class Values>
  ReplyParts& Part(const reclayout::Layout& layout, Values& values)
  {
    if (m_whole)
      m_whole = m_cursor.Read(layout, values, m_family.GetDataGeneration());
    return *this;
  }

  // True when every part was there; otherwise the read is broken.
  bool Whole();

private:
  CTOT_P5000& m_family;
  reclayout::RecordCursor m_cursor;
  bool m_whole = true;
};

// The text at offset of a reply's data: up to its first NUL, at most
// maxChars characters, never past the data.
std::string TextAt(std::span<const BYTE> data, std::size_t offset, std::size_t maxChars);

} // namespace totals
