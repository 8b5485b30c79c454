// The block-file form of a layout: fixed-width fields of a block's data,
// written through the codec's field writers and read back from a block's
// bytes. See RecordLayout.h for the tables.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

class CDCUFile;

namespace reclayout {

// Writes the fields that generation has, in table order, into the block that
// out has open (CDCUFile::OpenBlock). Texts are written up to their NUL and
// zero-filled to their width.
TZ418CNV_EXPORT void WriteBlock(CDCUFile& out, const Layout& layout, const void* values, std::size_t valuesSize,
                                int generation);

// Takes the fields that generation has from length bytes of block data. A
// block shorter than BlockSize(layout, generation) is refused: false, and the
// values are not touched. Nothing beyond length is read. Numbers follow the
// codec's readers (leading blanks and a sign accepted, stopping at the first
// other character); unsigned 32- and 64-bit fields are read unsigned, so every
// value a 10- or 19-digit field can hold comes back as written.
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
