// The block-file form of a layout: fields of a block's data, one after the
// other in table order, written through the codec's field writers and read
// back from a block's bytes. See RecordLayout.h for the tables and
// BlockItems.h for many records or texts in one block.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

class CDCUFile;

namespace reclayout {

// Writes the fields that generation has, in table order, at the current
// place of the block that out has open (CDCUFile::OpenBlock). Fixed texts
// are written up to their NUL and zero-filled to their width; terminated
// texts as their characters and a NUL; a number that counts a text's
// characters as that text's length.
TZ418CNV_EXPORT void WriteBlock(CDCUFile& out, const Layout& layout, const void* values, std::size_t valuesSize,
                                int generation);

// The number a Decimal field of width characters reads back for the number
// bits written into it (as the member type's bits, before any Bits mask).
TZ418CNV_EXPORT ULONGLONG DecimalThroughBlock(ULONGLONG bits, std::size_t width, ValueType type);

// A block's data, read part after part: a record, then another record or a
// collection (BlockItems.h), each from where the one before ended. Nothing
// beyond the data's length is read.
class TZ418CNV_EXPORT BlockCursor {
public:
  BlockCursor(const BYTE* data, std::size_t length);

  // Takes the fields that generation has from the data at the cursor and
  // moves past them. Data that ends first (a short block, a text without its
  // NUL, a count beyond the data or beyond the array) is refused: false, and
  // neither the values nor the cursor change. Numbers follow the codec's
  // readers (leading blanks and a sign accepted, stopping at the first other
  // character); unsigned 32- and 64-bit fields are read unsigned, so every
  // value a 10- or 19-digit field can hold comes back as written.
  bool Read(const Layout& layout, void* values, std::size_t valuesSize, int generation);
  template <class Values>
  bool Read(const Layout& layout, Values& values, int generation)
  {
    return Read(layout, &values, sizeof values, generation);
  }

  const BYTE* Data() const { return m_data; }
  std::size_t Length() const { return m_length; }
  std::size_t Offset() const { return m_offset; }
  std::size_t Left() const { return m_length - m_offset; }
  bool AtEnd() const { return m_offset == m_length; }
  // Moves the cursor to offset (at most to the end).
  void MoveTo(std::size_t offset) { m_offset = offset < m_length ? offset : m_length; }

private:
  const BYTE* m_data;
  std::size_t m_length;
  std::size_t m_offset = 0;
};

// Reads a record from the start of length bytes of block data, as
// BlockCursor::Read does; false for null data.
TZ418CNV_EXPORT bool ReadBlock(const Layout& layout, const BYTE* data, std::size_t length, void* values,
                               std::size_t valuesSize, int generation);

template <class Values>
void WriteBlock(CDCUFile& out, const Layout& layout, const Values& values, int generation)
{
  WriteBlock(out, layout, &values, sizeof values, generation);
}

template <class Values>
bool ReadBlock(const Layout& layout, const BYTE* data, std::size_t length, Values& values, int generation)
{
  return ReadBlock(layout, data, length, &values, sizeof values, generation);
}

} // namespace reclayout
