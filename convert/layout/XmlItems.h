// The XML form of a collection (Collection.h): one item element per record
// or text inside the collection's element, keyed by the collection's key
// attribute when it names one, else by the record's own field (Field keys) or
// by document order. A record's fields are attributes and child elements of
// its item as the record's layout names them; a text is one attribute.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/Collection.h"
#include "convert/layout/XmlCodec.h"

namespace reclayout {

// Writes the collection's element (when it names one) with an item element
// per item written. afterElement (may be empty) runs after each element.
TZ418CNV_EXPORT void WriteXmlItems(CXmlWriter& writer, const Collection& collection, const ItemStore& items,
                                   int generation, const Limits& limits = {}, const XmlStep& afterElement = {});

// The reader stands on the element that holds the items (or before it:
// nodes that are no element start are stepped over first): reads each child
// item element and leaves the reader on the element's end node. Other
// elements are passed over; an item whose key is unreadable, or beyond the
// items a fixed count, a limit or the collection's most allows, is passed
// over; an item without its key takes the number of its position. The items
// are filed when the element has been read whole (a CXmlException on the way
// files nothing).
TZ418CNV_EXPORT void ReadXmlItems(CXmlReader& reader, const Collection& collection, const ItemStore& items,
                                  int generation, const Limits& limits, const XmlStep& step);

} // namespace reclayout
