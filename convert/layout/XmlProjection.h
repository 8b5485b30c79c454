// What writing a record in the XML form and reading it back leaves of its
// values, worked out without the text: a conversion that steps its records
// through several XML generations in memory gets what a file between the
// steps would have given it (as BlockProjection.h does for block files).
//
// A section is written as XmlCodec.h writes it (its attributes, the child
// elements of its fields, the items of its arrays, counted ones as many as
// their count says) and read as XmlCodec.h reads it: numbers within their
// bounds (a named limit of the reader's), codes passed as written, texts
// through their encoding and cut to what the reader keeps, Base64 bytes as
// they were. Fields the section does not carry keep what the reader starts
// from. Tables whose text would read back in ways the values alone cannot
// tell (an element written in two runs, items of document order several to
// a name, keys of one item name that overlap) are not projected: Usable()
// says so, and such data go through the text.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace reclayout {

class TZ418CNV_EXPORT XmlProjection {
public:
  // No section: usable, projects nothing (sections are joined to it).
  XmlProjection();
  // The section of layout in generation, read with the reader's named limits.
  XmlProjection(const Layout& layout, int generation, const Limits& limits);
  ~XmlProjection();
  XmlProjection(XmlProjection&&) noexcept;
  XmlProjection& operator=(XmlProjection&&) noexcept;

  // The projection of layout (one that lives as long as the program) in
  // generation with limits, made once for the layout, the generation and
  // the values of the named limits it reads, and shared: for the passes that
  // project a few records each, where making the plan is most of the work.
  static const XmlProjection& Shared(const Layout& layout, int generation, const Limits& limits);

  // other's section taken in after this one's, both on the same values:
  // one projection, usable when both were. other is left empty.
  void Join(XmlProjection&& other);

  bool Usable() const;
  // What the projection does, written out: two projections of one form
  // project every record alike.
  std::string Form() const;
  // to holds what the reader starts from; the members the section carries
  // take what reading the section written from from gives. Nothing is done
  // when the table is not usable.
  void Project(const void* from, void* to, std::size_t valuesSize) const;
  template <class Values>
  void Project(const Values& from, Values& to) const
  {
    Project(&from, &to, sizeof from);
  }

  struct Plan;

private:
  std::unique_ptr<Plan> m_plan;
};

// A whole number written as its decimal and read back within lo..hi by the
// reader's bound rule (bounds the wrong way round are swapped).
template <class T, class Written>
T NumberThroughFile(Written written, T lo, T hi)
{
  if (hi < lo)
    std::swap(lo, hi);
  if (std::cmp_less(written, lo))
    return lo;
  if (std::cmp_greater(written, hi))
    return hi;
  return static_cast<T>(written);
}

// Whether every byte of text is printable ASCII, which every text form
// carries as it is.
TZ418CNV_EXPORT bool PrintableAscii(std::string_view text);

// A text attribute written from text (cut at its first NUL) and read back
// keeping at most keep bytes: through the scale-text encoding when label is
// it, else as plain UTF-8 made fit for XML.
TZ418CNV_EXPORT std::string XmlTextThroughFile(std::string_view text, std::size_t keep, const char* label);
// The same for the one byte of a char attribute, which is mostly printable
// ASCII and read back as itself (NUL as none).
TZ418CNV_EXPORT std::string XmlCharThroughFile(char c, const char* label);
// The same text as read back into a fixed field of size bytes: at most
// size - 1 of them text, the rest zero.
TZ418CNV_EXPORT void XmlFieldThroughFile(std::string_view text, std::size_t keep, const char* label, char* field,
                                         std::size_t size);

} // namespace reclayout
