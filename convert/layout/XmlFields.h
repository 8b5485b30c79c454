// The XML codec's field walkers, shared with the collection codec (not part
// of the library's interface).
#pragma once
#include "convert/layout/XmlCodec.h"

#include <cstring>
#include <optional>
#include <vector>

namespace reclayout::detail {

// With a container's start element written: its attributes, then the child
// and item elements of the generation's fields.
void WriteXmlFields(CXmlWriter& writer, const Layout& layout, const void* values, int generation,
                    const XmlStep& afterElement);
// The reader stands on a container's start element: reads its attributes and
// child elements and leaves the reader on its end node.
void ReadXmlFields(CXmlReader& reader, const Layout& layout, void* values, int generation, const Limits& limits,
                   const XmlStep& step);
// Two element or attribute names alike (both null alike too).
inline bool SameXmlName(const char* a, const char* b)
{
  if (!a || !b)
    return a == b;
  return std::strcmp(a, b) == 0;
}
// A field written on the container's own element (no child element, no item).
inline bool OnXmlContainer(const FieldDef& field)
{
  return !field.xml.element && !field.xml.item;
}
// The fields of a generation that the XML form has, in XML order.
std::vector<const FieldDef*> XmlFieldsInOrder(const Layout& layout, int generation);

// Default and bounds the reader applies to a number field, as the member
// type's bits: the row's, else the type's range; a named limit of the
// caller's replaces the highest.
struct XmlNumberBounds {
  ULONGLONG def;
  ULONGLONG min;
  ULONGLONG max;
};
XmlNumberBounds XmlBoundsOf(const FieldDef& field, const Limits& limits);
// The number of a key attribute: a missing one gives lowest, an unreadable
// one nothing.
std::optional<LONGLONG> ReadXmlKey(const CXmlReader& reader, const char* name, LONGLONG lowest);

} // namespace reclayout::detail
