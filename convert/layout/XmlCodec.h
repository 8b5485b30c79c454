// The XML form of a layout: one section element holding child elements with
// the fields as attributes, in XML order; array elements (or single bound
// elements) as repeated item elements, keyed by an attribute or in document
// order; nested records as item elements with their own fields. Numbers are
// read with default and bounds as CXmlReader applies them. See RecordLayout.h
// for the tables and XmlItems.h for many records or texts in one element.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"

#include <functional>

class CXmlReader;
class CXmlWriter;

namespace reclayout {

// The value of a named limit (XmlSpec::MaxLimit); nullopt keeps the table's max.
using XmlLimits = Limits;
// Moves the reader to the next node, throwing CXmlException when there is none.
using XmlStep = std::function<void()>;

// Writes the section element: its own attributes, its comment, the child
// elements of the generation's fields in XML order, then closes it. An array
// counted from another field (FieldDef::CountFrom) writes as many items as
// that field holds.
// afterElement (may be empty) runs after each child or item element.
TZ418CNV_EXPORT void WriteXmlSection(CXmlWriter& writer, const Layout& layout, const void* values,
                                     std::size_t valuesSize, int generation, const XmlStep& afterElement = {});

// The reader stands on the section's start element: reads its fields and
// leaves the reader on the section's end node. Elements the layout does not
// name are passed over. A field whose element is missing keeps its value; an
// attribute that is missing or unreadable gives its default. A keyed item
// without its key takes the lowest key; one whose key is unreadable or names
// no element changes nothing, unless its rows clamp their keys
// (XmlSpec::ClampKey): then the key is read with the reader's bounds.
TZ418CNV_EXPORT void ReadXmlSection(CXmlReader& reader, const Layout& layout, void* values, std::size_t valuesSize,
                                    int generation, const XmlLimits& limits, const XmlStep& step);

// The reader stands on an element (or before it: nodes that are no element
// start are stepped over first): reads each child element named as the
// layout's section, and leaves the reader on the element's end node.
TZ418CNV_EXPORT void ReadXmlSections(CXmlReader& reader, const Layout& layout, void* values,
                                     std::size_t valuesSize, int generation, const XmlLimits& limits,
                                     const XmlStep& step);

template <class Values>
void WriteXmlSection(CXmlWriter& writer, const Layout& layout, const Values& values, int generation,
                     const XmlStep& afterElement = {})
{
  WriteXmlSection(writer, layout, &values, sizeof values, generation, afterElement);
}
template <class Values>
void ReadXmlSections(CXmlReader& reader, const Layout& layout, Values& values, int generation,
                     const XmlLimits& limits, const XmlStep& step)
{
  ReadXmlSections(reader, layout, &values, sizeof values, generation, limits, step);
}

} // namespace reclayout
