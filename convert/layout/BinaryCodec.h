// The binary form of a layout: the record of a database row or host command,
// its fields one after the other in table order, multi-byte numbers in the
// record's byte order ('N' big-endian, any other letter little-endian, unless
// a field fixes its own), bit fields in their storage units. See
// RecordLayout.h for the tables and BinaryItems.h for many records or texts
// in one row.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <span>
#include <vector>

namespace reclayout {

constexpr bool IsBigEndianLetter(char order)
{
  return order == 'N';
}

// Writes the fields of a generation into out (bytes no field covers, gaps
// among them, are left as they are). False, and out untouched, when out is
// shorter than the record.
TZ418CNV_EXPORT bool PackRecord(const Layout& layout, const void* values, std::size_t valuesSize, int generation,
                                char order, std::span<BYTE> out);
// The record of a generation: RecordSize bytes, or more where texts and
// counts make it longer; zero where no field is.
TZ418CNV_EXPORT std::vector<BYTE> PackRecord(const Layout& layout, const void* values, std::size_t valuesSize,
                                             int generation, char order);
// Appends the record of a generation to out, for a row of several parts.
TZ418CNV_EXPORT void AppendRecord(std::vector<BYTE>& out, const Layout& layout, const void* values,
                                  std::size_t valuesSize, int generation, char order);

// A row or reply read part after part: a record, then another record or a
// collection (BinaryItems.h), each from where the one before ended.
class TZ418CNV_EXPORT RecordCursor {
public:
  RecordCursor(std::span<const BYTE> in, char order) : m_in(in), m_order(order) {}

  // Takes the fields of a generation from the bytes at the cursor and moves
  // past the record (its RecordVersion's size, or further where texts and
  // counts reach). Bytes that end first (a short record, a text without its
  // NUL, a count beyond the bytes or beyond the array) are refused: false,
  // and neither the values nor the cursor change. Texts end at their first
  // NUL and keep their own.
  bool Read(const Layout& layout, void* values, std::size_t valuesSize, int generation);
  template <class Values>
  bool Read(const Layout& layout, Values& values, int generation)
  {
    return Read(layout, &values, sizeof values, generation);
  }

  std::span<const BYTE> Bytes() const { return m_in; }
  char Order() const { return m_order; }
  std::size_t Offset() const { return m_offset; }
  std::size_t Left() const { return m_in.size() - m_offset; }
  bool AtEnd() const { return m_offset == m_in.size(); }
  // Moves the cursor to offset (at most to the end).
  void MoveTo(std::size_t offset) { m_offset = offset < m_in.size() ? offset : m_in.size(); }

private:
  std::span<const BYTE> m_in;
  char m_order;
  std::size_t m_offset = 0;
};

// Reads a record from the start of in, as RecordCursor::Read does. Longer
// records are accepted (the rest is not looked at).
TZ418CNV_EXPORT bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, void* values,
                                  std::size_t valuesSize, int generation, char order);
// Whether a record packed from values in a generation's binary form reads
// back into every member the form holds as it is: each number fits its
// place, each bit field its bits, raw bytes their place, each text the
// characters its place keeps with zeros after them in its member. False as
// well where the values alone do not tell: a form without a fixed place for
// every field, or with fields that share a byte of the record or of the
// values.
TZ418CNV_EXPORT bool RecordComesBack(const Layout& layout, const void* values, std::size_t valuesSize,
                                     int generation);
// Copies from from to to the members a generation's binary form reads, which
// is what reading a record packed from from does to to where RecordComesBack
// holds. False, nothing copied, where RecordComesBack never holds.
TZ418CNV_EXPORT bool CopyRecordMembers(const Layout& layout, const void* from, void* to, std::size_t valuesSize,
                                       int generation);
// The same two for the many records of a pass: the table's plan looked up
// once.
class TZ418CNV_EXPORT RecordComeBack {
public:
  RecordComeBack(const Layout& layout, int generation);
  bool Holds(const void* values, std::size_t valuesSize) const;
  bool CopyMembers(const void* from, void* to, std::size_t valuesSize) const;
  // Leaves values, in place, as CopyMembers leaves a value-initialised
  // record it copies them onto: every byte outside the members zero.
  bool ClearAllButMembers(void* values, std::size_t valuesSize) const;

private:
  const Layout* m_layout;
  const void* m_plan; // the table's come-back plan
};
// Reverses, in place, the byte order of every multi-byte number that follows
// the record's order (each storage unit once): turns a record between 'N' and
// little-endian. from is the record's present order, which only a record
// whose counts size later fields needs. False, and nothing changed, when the
// record is short.
TZ418CNV_EXPORT bool ReverseRecordByteOrder(const Layout& layout, std::span<BYTE> record, int generation,
                                            char from = 'N');

template <class Values>
bool PackRecord(const Layout& layout, const Values& values, int generation, char order, std::span<BYTE> out)
{
  return PackRecord(layout, &values, sizeof values, generation, order, out);
}
template <class Values>
std::vector<BYTE> PackRecord(const Layout& layout, const Values& values, int generation, char order)
{
  return PackRecord(layout, &values, sizeof values, generation, order);
}
template <class Values>
void AppendRecord(std::vector<BYTE>& out, const Layout& layout, const Values& values, int generation, char order)
{
  AppendRecord(out, layout, &values, sizeof values, generation, order);
}
template <class Values>
bool UnpackRecord(const Layout& layout, std::span<const BYTE> in, Values& values, int generation, char order)
{
  return UnpackRecord(layout, in, &values, sizeof values, generation, order);
}

} // namespace reclayout
