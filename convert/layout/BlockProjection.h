// What writing a record in the block form and reading the block back leaves
// of its values, worked out without the bytes: a conversion that steps its
// records through several generations in memory gets what a file between
// the steps would have given it.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <vector>

namespace reclayout {

// The block form of a layout in one generation, flattened once for many records.
class TZ418CNV_EXPORT BlockProjection {
public:
  // numericBlock: the block takes numbers only (a Raw or Text field cannot be
  // projected then).
  BlockProjection(const Layout& layout, int generation, bool numericBlock);
  // The same, worked out once for the layout (one that lives as long as the
  // program), the generation and the kind of block, and kept: every pass of
  // a conversion projects a few records in the same forms.
  static const BlockProjection& Shared(const Layout& layout, int generation, bool numericBlock);

  // False when no record of the layout can be projected: counted or trailing
  // parts, whose lengths come from the bytes.
  bool Usable() const { return m_usable; }
  // The most characters a block of the form weighs as the framing counts
  // them: every byte of a Raw or Text part escaped, a Text as long as its place.
  std::size_t MostWeight() const { return m_mostWeight; }
  // Whether a read in this form of a block written in other's takes the
  // parts it holds where the writer put them: its parts are other's first.
  bool Leads(const BlockProjection& other) const;
  // Sets the members that the form holds in to as a block written from from
  // would read them back; members the form lacks keep what to holds. False
  // (to as it may then be) when the block could not be written or read as
  // the codec would: a byte the framing refuses, or Usable() is false.
  bool Project(const void* from, void* to, std::size_t valuesSize) const;
  template <class Values>
  bool Project(const Values& from, Values& to) const
  {
    return Project(&from, &to, sizeof from);
  }

  // One member element of the form.
  struct Part {
    BlockEncoding encoding;
    ValueRef value;      // offset from the start of the values, count 1
    std::size_t width;   // characters (Decimal) or bytes (Raw, ByteDigits)
    ULONGLONG held;       // Decimal: the bits its row keeps
    ULONGLONG plainBelow; // Decimal: numbers below this come back as written
  };

private:
  const Layout* m_layout;
  std::vector<Part> m_parts;
  std::size_t m_mostWeight = 0;
  bool m_usable = true;
};

// The same for one record, without keeping the flattened form.
TZ418CNV_EXPORT bool ProjectBlock(const Layout& layout, const void* from, void* to, std::size_t valuesSize,
                                  int generation, bool numericBlock);

template <class Values>
bool ProjectBlock(const Layout& layout, const Values& from, Values& to, int generation, bool numericBlock)
{
  return ProjectBlock(layout, &from, &to, sizeof from, generation, numericBlock);
}

} // namespace reclayout
