// The XML codec's field walkers, shared with the collection codec (not part
// of the library's interface).
#pragma once
#include "convert/layout/XmlCodec.h"

#include <optional>

namespace reclayout::detail {

// With a container's start element written: its attributes, then the child
// and item elements of the generation's fields.
void WriteXmlFields(CXmlWriter& writer, const Layout& layout, const void* values, int generation,
                    const XmlStep& afterElement);
// The reader stands on a container's start element: reads its attributes and
// child elements and leaves the reader on its end node.
void ReadXmlFields(CXmlReader& reader, const Layout& layout, void* values, int generation, const Limits& limits,
                   const XmlStep& step);
// The number of a key attribute: a missing one gives lowest, an unreadable
// one nothing.
std::optional<LONGLONG> ReadXmlKey(const CXmlReader& reader, const char* name, LONGLONG lowest);

} // namespace reclayout::detail
